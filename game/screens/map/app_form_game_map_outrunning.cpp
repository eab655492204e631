/*
 * Releases the map from its storm wait and closes, without ending a turn as the lost-turn dialog
 * does.
 */
#include "game/screens/map/app_form_game_map_outrunning.h"

#include "game/screens/map/app_map_voyage.h"

CAppMapOutRunningForm::CAppMapOutRunningForm() : CAppMapStormForm(kObjectName, kTitleString, '4') {}
CAppMapOutRunningForm::~CAppMapOutRunningForm() = default;

void CAppMapOutRunningForm::onOk(CAppMapVoyage* map) {
  if (map) map->resumeAfterStorm();
  markClosing();
}
