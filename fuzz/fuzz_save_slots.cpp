// The save slots over arbitrary bytes, read by the game's own user form: the
// input is cut into up to ten kpSV records (each a 16-bit length and its
// bytes; a record's checksum is made right unless its first byte is odd),
// the stack is restored from the user database, and every slot that was read
// is loaded into a game form and saved back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/kvf_form.h"
#include "fuzz/fuzz_form_world.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_ids.h"
#include "game/screens/front_door/app_form_user.h"

namespace {

fuzzworld::World& world() {
  static fuzzworld::World w([](KVFFactoryMap& map) { AppRegisterFormFactories(map); });
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzworld::World& w = world();
  CKVFFormHandler* handler = w.forms();
  std::vector<fuzzworld::Record> records;
  // The user form's own state is its bonus flag.
  records.push_back({fuzzworld::kKfrm, 0, fuzzworld::formRecord(handler, kAppFormUser, "frmuser", {0})});
  size_t at = 0;
  for (uint16_t slot = 0; slot < CAppUserForm::kSlotCount && at + 2 <= size; ++slot) {
    size_t n = size_t(data[at]) << 8 | data[at + 1];
    at += 2;
    if (n > size - at) n = size - at;
    std::vector<uint8_t> record(data + at, data + at + n);
    at += n;
    if (record.size() >= 4 && (record[0] & 1) == 0) fuzzworld::putChecksum(record);
    records.push_back({CAppUserForm::kTypeSlot, slot, record});
  }
  if (!fuzzworld::writeUserDatabase(records)) return 0;
  if (handler->restoreForms(fuzzworld::kCreator, u"Fuzz-ML2User", true, kAppFormUser) >= 0) {
    if (auto* user = dynamic_cast<CAppUserForm*>(handler->findForm(kAppFormUser))) {
      for (int32_t slot = 0; slot < CAppUserForm::kSlotCount; ++slot) {
        CKVFObject* made = CreateGameOkForm();
        auto* game = dynamic_cast<CKVFForm*>(made);
        if (!game) std::abort();
        // What a slot gave back must save into a slot again.
        if (user->loadGameFromSlot(slot, game, false) >= 0 && user->saveGameToSlot(slot, game) < 0) std::abort();
        delete made;
      }
    }
  }
  handler->closeAllForms();
  handler->tickForms();
  return 0;
}
