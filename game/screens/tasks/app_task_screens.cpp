/*
 * Leads from a form to the running game and its tasks manager, and serves the task button of the
 * buildings. The lookups build on one another, from form handler to game form to manager, and a
 * null at one step comes out as null or false at the end.
 */
#include "game/screens/tasks/app_task_screens.h"

#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/ui/app_screen_support.h"

CAppGameForm* AppGameOf(const CKVFForm* form) {
  CKVFFormHandler* forms = AppFormsOf(form);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

COBJTasksManager* AppStoryTasksOf(const CKVFForm* form) {
  const CAppGameForm* game = AppGameOf(form);
  // The mode is tested here so that callers need only a null check to stay out of free trade.
  return game && game->getGameMode() == kAppGameModeStory ? game->getTasksManager() : nullptr;
}

bool AppHasTaskConversation(const CKVFForm* building, uint8_t buildingKind) {
  COBJTasksManager* tasks = AppStoryTasksOf(building);
  const CAppGameForm* game = AppGameOf(building);
  if (!tasks || !game) return false;
  // Scratch space the call needs; just its yes or no is passed on.
  COBJTasksManager::DialogueEntry entries[COBJTasksManager::kDialogueEntries];
  return tasks->getDialoguesAt(game->getCurrentPort(), int8_t(buildingKind), entries);
}

void AppOpenTaskOffer(CKVFForm* building, uint8_t buildingKind) {
  if (!building) return;
  building->markClosing();
  // An offer that cannot open has reported why; the building is left either way.
  (void)AppOpenScreen(building, kAppFormTaskOffer, buildingKind);
}
