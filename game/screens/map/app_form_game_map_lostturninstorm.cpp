/*
 * Ends the turn before releasing the map's storm wait, so the log list the map refills on resuming
 * is read after the week has passed.
 */
#include "game/screens/map/app_form_game_map_lostturninstorm.h"

#include "game/model/app_form_game.h"
#include "game/screens/map/app_map_voyage.h"
#include "game/screens/tasks/app_task_screens.h"

CAppMapLostTurnInStormForm::CAppMapLostTurnInStormForm() : CAppMapStormForm(kObjectName, kTitleString, '5') {}
CAppMapLostTurnInStormForm::~CAppMapLostTurnInStormForm() = default;

void CAppMapLostTurnInStormForm::onOk(CAppMapVoyage* map) {
  if (CAppGameForm* game = AppGameOf(this)) game->endTurn();
  if (map) map->resumeAfterStorm();
  markClosing();
}
