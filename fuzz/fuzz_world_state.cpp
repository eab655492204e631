// Saved world objects on arbitrary bytes: the first byte picks the calendar,
// the log, a character, a portrait, a good, a port's goods, the market, the
// warehouse or the travelling trader, the rest is its saved block. Each must
// refuse or read, never overrun; a refused block leaves the object as it
// was, and whatever it read must save and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_stream.h"
#include "fuzz/fuzz_stream.h"
#include "game/model/economy/app_object_good.h"
#include "game/model/economy/app_object_good_list.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"

namespace {

using fuzzstream::move;

// Without an application the goods lists and the market hold nothing to
// write until a block is read into them; such an object saves as empty.
std::vector<uint8_t> saved(CKVFObject& object, bool mustWrite) {
  KVFStream count;
  if (object.serialize(count) < 0) {
    if (mustWrite) abort();
    return {};
  }
  std::vector<uint8_t> bytes(count.position);
  if (move(object, kKVFStreamWriteMemory, bytes.data(), bytes.size()) < 0) abort();
  return bytes;
}

std::unique_ptr<CKVFObject> make(uint8_t kind, CKVFForm* form) {
  switch (kind % 9) {
    case 0: return std::make_unique<COBJDate>(form);
    case 1: return std::make_unique<COBJLog>(form);
    case 2: return std::make_unique<COBJNpc>(form);
    case 3: return std::make_unique<COBJPortrait>(form);
    case 4: return std::make_unique<COBJGood>(form);
    case 5: return std::make_unique<COBJGoodList>(form);
    case 6: return std::make_unique<COBJMarket>(form);
    case 7: return std::make_unique<COBJWarehouse>(form);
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
  const std::vector<uint8_t> before = saved(*object, false);
  std::vector<uint8_t> body(data + 1, data + size);
  if (move(*object, kKVFStreamReadMemory, body.data(), body.size()) < 0) {
    if (saved(*object, false) != before) abort();  // a refused block takes nothing over
    return 0;
  }
  const std::vector<uint8_t> first = saved(*object, true);
  std::unique_ptr<CKVFObject> again = make(data[0], &form);
  std::vector<uint8_t> copy = first;
  if (move(*again, kKVFStreamReadMemory, copy.data(), copy.size()) < 0) abort();
  if (saved(*again, true) != first) abort();
  return 0;
}
