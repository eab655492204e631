#include "game/app/app_application.h"

#include "framework/kvf_events.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"

int32_t CAppApplication::handleCommand(const MenuEvent& event) {
  if (event.kind != kMenuEventItemChosen) return kKVNotHandled;
  switch (event.itemId) {
    case kAppCommandNewGame: openForm(kAppFormNewGame, AppNewScreen(kAppFormNewGame), 0); return kKVHandled;
    case kAppCommandQuit: requestQuit(); return kKVHandled;
    case kAppCommandAbout: openForm(kAppFormAbout, AppNewScreen(kAppFormAbout), 0); return kKVHandled;
    case kAppCommandHelpPage: openForm(kAppFormHelpPage, AppNewScreen(kAppFormHelpPage), 0); return kKVHandled;
    case kAppCommandTipsPage: openForm(kAppFormTipsPage, AppNewScreen(kAppFormTipsPage), 0); return kKVHandled;
    case kAppCommandLoadGame: openForm(kAppFormSlots, AppNewScreen(kAppFormSlots), 0); return kKVHandled;
    case kAppCommandOptions: openForm(kAppFormOptions, AppNewScreen(kAppFormOptions), 0); return kKVHandled;
    case kAppCommandSaveGame: openForm(kAppFormSlots, AppNewScreen(kAppFormSlots), 1); return kKVHandled;
    case kAppCommandUsers: openForm(kAppFormSelectUser, AppNewScreen(kAppFormSelectUser), 0); return kKVHandled;
    case kAppCommandSaveConfirm:
      openForm(kAppFormSaveConfirmSlot0, AppNewScreen(kAppFormSaveConfirmSlot0), 0);
      return kKVHandled;
    default: return kKVNotHandled;
  }
}

KVStatus CAppApplication::registerFactories() {
  const KVStatus status = CKVFApplication::registerFactories();
  if (status < 0) return KVF_FAIL(kSourceApplication, status);
  AppRegisterFormFactories(factoryMap);
  return kKVOk;
}

