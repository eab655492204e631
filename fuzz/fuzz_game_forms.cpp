// The saved states of the game's forms over arbitrary bytes: the first byte
// picks one of the forms a user's saved screens can name, the rest is its
// state. The form must refuse or read, never overrun; a state it read must
// save and restore again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_stream.h"
#include "game/app/app_form_registry.h"

namespace {

KVStatus move(CKVFForm* form, uint32_t mode, uint8_t* data, size_t size) {
  KVFStream s;
  s.mode = mode;
  s.buffer = data;
  s.size = uint32_t(size > kKVFStreamLimit ? kKVFStreamLimit : size);
  return mode == kKVFStreamReadMemory ? form->restoreState(s, nullptr) : form->saveState(s, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t count = 0;
  const AppFormRegistration* forms = AppFormRegistrations(&count);
  if (count == 0) std::abort();
  CKVFObject* made = forms[data[0] % count].factory();
  auto* form = dynamic_cast<CKVFForm*>(made);
  if (!form) std::abort();
  std::vector<uint8_t> input(data + 1, data + size);
  if (move(form, kKVFStreamReadMemory, input.data(), input.size()) >= 0) {
    std::vector<uint8_t> saved(form->serializedSize());
    if (move(form, kKVFStreamWriteMemory, saved.data(), saved.size()) < 0) std::abort();
    if (move(form, kKVFStreamReadMemory, saved.data(), saved.size()) < 0) std::abort();
  }
  delete made;
  return 0;
}
