/*
 * Looks up the in-game root form through the caller's form handler, giving null if either is
 * missing.
 */
#include "game/screens/port/app_running_game.h"

#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/ui/app_screen_support.h"

CAppGameForm* AppRunningGame(const CKVFForm* from) {
  CKVFFormHandler* forms = AppFormsOf(from);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(kAppFormGameRoot)) : nullptr;
}
