/*
 * Carries out the menu commands that reach the application and adds the game's screens to the
 * framework's factories. A command opens a screen through openScreen() or asks to quit; other
 * events and unknown items go back as not handled.
 */
#include "game/app/app_application.h"

#include "framework/kvf_events.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"

int32_t CAppApplication::handleCommand(const MenuEvent& event) {
  if (event.kind != kMenuEventItemChosen) return kKVNotHandled;
  switch (event.itemId) {
    // The result is dropped because openScreen() reports its own failure; the command counts as
    // handled even then.
    case kAppCommandNewGame: openScreen(kAppFormNewGame, 0); return kKVHandled;
    case kAppCommandQuit: requestQuit(); return kKVHandled;
    case kAppCommandAbout: openScreen(kAppFormAbout, 0); return kKVHandled;
    case kAppCommandHelpPage: openScreen(kAppFormHelpPage, 0); return kKVHandled;
    case kAppCommandTipsPage: openScreen(kAppFormTipsPage, 0); return kKVHandled;
    case kAppCommandLoadGame: openScreen(kAppFormSlots, 0); return kKVHandled;
    case kAppCommandOptions: openScreen(kAppFormOptions, 0); return kKVHandled;
    // Saving opens the same form id as loading; the argument, 1 against 0, tells them apart.
    case kAppCommandSaveGame: openScreen(kAppFormSlots, 1); return kKVHandled;
    case kAppCommandUsers: openScreen(kAppFormSelectUser, 0); return kKVHandled;
    case kAppCommandSaveConfirm: openScreen(kAppFormSaveConfirmSlot0, 0); return kKVHandled;
    default: return kKVNotHandled;
  }
}

KVStatus CAppApplication::registerFactories() {
  const KVStatus status = CKVFApplication::registerFactories();
  if (status < 0) return KVF_FAIL(kSourceApplication, status);
  AppRegisterFormFactories(factoryMap);
  return kKVOk;
}

