/*
 * Finds the running game among the open forms by its form id, and hands out its tasks manager
 * after testing the game mode.
 */
#include "game/screens/app_task_screens.h"

#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/screens/app_screen_support.h"

CAppGameForm* AppGameOf(const CKVFForm* form) {
  CKVFFormHandler* forms = AppFormsOf(form);
  // The cast also gives null when the form found is of another class.
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

COBJTasksManager* AppStoryTasksOf(const CKVFForm* form) {
  const CAppGameForm* game = AppGameOf(form);
  return game && game->getGameMode() == kAppGameModeStory ? game->getTasksManager() : nullptr;
}
