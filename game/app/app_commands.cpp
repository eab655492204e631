#include "game/app/app_application.h"

#include "framework/kvf_events.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_ids.h"

int32_t CAppApplication::handleCommand(const MenuEvent& event) {
  if (event.kind != kMenuEventItemChosen) return kKVNotHandled;
  switch (event.itemId) {
    case kAppCommandNewGame: openForm(kAppFormNewGame, AppNewNewGameForm(), 0); return kKVHandled;
    case kAppCommandQuit: requestQuit(); return kKVHandled;
    case kAppCommandAbout: openForm(kAppFormAbout, AppNewAboutForm(), 0); return kKVHandled;
    case kAppCommandHelpPage: openForm(kAppFormHelpPage, AppNewAlertForm(), 0); return kKVHandled;
    case kAppCommandTipsPage: openForm(kAppFormTipsPage, AppNewAlertForm(), 0); return kKVHandled;
    case kAppCommandLoadGame: openForm(kAppFormSlots, AppNewSaveLoadSlotsForm(), 0); return kKVHandled;
    case kAppCommandOptions: openForm(kAppFormOptions, AppNewOptionsForm(), 0); return kKVHandled;
    case kAppCommandSaveGame: openForm(kAppFormSlots, AppNewSaveLoadSlotsForm(), 1); return kKVHandled;
    case kAppCommandUsers: openForm(kAppFormSelectUser, AppNewSelectUserForm(), 0); return kKVHandled;
    case kAppCommandSaveConfirm: openForm(kAppFormSaveConfirmSlot0, AppNewSaveConfirmForm(), 0); return kKVHandled;
    default: return kKVNotHandled;
  }
}

KVStatus CAppApplication::registerFactories() {
  const KVStatus status = CKVFApplication::registerFactories();
  if (status < 0) return fail(__LINE__, status);
  AppRegisterFormFactories(factoryMap);
  return kKVOk;
}

