// A whole user database file over arbitrary bytes, as a player's disk may
// hold it: its table read as far as it goes, the stack restored by the
// game's own forms (the user form re-reading its slots when its own record
// failed), and the profile saved back, so the held records of another
// display mode, the kept copy and the unreadable slots carried over are all
// written. A save must never leave the folder without the user's file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/kv_database.h"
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
  const std::string path = w.dir + "/Fuzz-ML2User.pdb";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const KVStatus st = handler->restoreForms(fuzzworld::kCreator, u"Fuzz-ML2User", false, kAppFormUser);
  if (st >= 0) {
    handler->tickForms();
    auto* user = dynamic_cast<CAppUserForm*>(handler->getFormFromBottom(0));
    if (user && handler->lastRestore().failed && handler->lastRestore().failedRecord == 0)
      (void)user->readSlotsFrom(u"Fuzz-ML2User");
    if (handler->saveForms(fuzzworld::kCreator, u"Fuzz-ML2User") >= 0 && ::access(path.c_str(), F_OK) != 0)
      std::abort();
  }
  handler->closeAllForms();
  handler->tickForms();
  handler->dropHeldStack();
  // The copies a save keeps go with the input.
  for (const char* suffix : {".damaged", ".damaged-1", ".damaged-2"}) std::remove((path + suffix).c_str());
  std::remove(path.c_str());
  return 0;
}
