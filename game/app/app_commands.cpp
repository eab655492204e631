#include "game/app/app_application.h"

#include <new>

#include "core/kv_dbfolders.h"
#include "core/kv_draw.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_load_screen.h"
#include "game/model/app_minimise.h"
#include "game/model/app_preferences.h"
#include "game/model/app_ids.h"
#include "game/screens/app_form_user.h"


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

