// Saved world objects on arbitrary bytes: the first byte picks the calendar,
// the log, a character, a portrait, the warehouse or the travelling trader,
// the rest is its saved block. Each must
// refuse or read, never overrun; a refused block leaves the object as it
// was, and whatever it read must save and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_stream.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"

namespace {

KVStatus move(CKVFObject& object, uint32_t mode, uint8_t* data, size_t size) {
  KVFStream s;
  s.mode = mode;
  s.buffer = data;
  s.size = uint32_t(size > kKVFStreamLimit ? kKVFStreamLimit : size);
  return object.serialize(s);
}

std::vector<uint8_t> saved(CKVFObject& object) {
  KVFStream count;
  object.serialize(count);
  std::vector<uint8_t> bytes(count.position);
  if (move(object, kKVFStreamWriteMemory, bytes.data(), bytes.size()) < 0) abort();
  return bytes;
}

std::unique_ptr<CKVFObject> make(uint8_t kind, CKVFForm* form) {
  switch (kind % 6) {
    case 0: return std::make_unique<COBJDate>(form);
    case 1: return std::make_unique<COBJLog>(form);
    case 2: return std::make_unique<COBJNpc>(form);
    case 3: return std::make_unique<COBJPortrait>(form);
    case 4: return std::make_unique<COBJWarehouse>(form);
    default: {
      // Without an application the trader makes no character; give him a blank one.
      auto trader = std::make_unique<COBJTrader>(form);
      if (!trader->m_character) trader->m_character = new COBJNpc(trader.get());
      return trader;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CKVFForm form;
  std::unique_ptr<CKVFObject> object = make(data[0], &form);
  const std::vector<uint8_t> before = saved(*object);
  std::vector<uint8_t> body(data + 1, data + size);
  if (move(*object, kKVFStreamReadMemory, body.data(), body.size()) < 0) {
    if (saved(*object) != before) abort();  // a refused block takes nothing over
    return 0;
  }
  const std::vector<uint8_t> first = saved(*object);
  std::unique_ptr<CKVFObject> again = make(data[0], &form);
  std::vector<uint8_t> copy = first;
  if (move(*again, kKVFStreamReadMemory, copy.data(), copy.size()) < 0) abort();
  if (saved(*again) != first) abort();
  return 0;
}
