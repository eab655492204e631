/*
 * Completes the storm notice with the destination's name and, on OK, closes it and has the map
 * arrive in port.
 */
#include "game/screens/map/app_form_game_map_lostinstorm.h"

#include "framework/kvf_utilities.h"
#include "game/screens/map/app_map_voyage.h"

CAppMapLostInStormForm::CAppMapLostInStormForm() : CAppMapStormForm(kObjectName, kTitleString, '6') {}
CAppMapLostInStormForm::~CAppMapLostInStormForm() = default;

// m_text must already hold the sentence, since only {lostport} is replaced; without a map or name
// it gives way to an empty text.
void CAppMapLostInStormForm::completeText(CAppMapVoyage* map) {
  const char16_t* port = map ? map->getDestinationName() : nullptr;
  // A name that no longer fits leaves the placeholder's sentence as drawn.
  (void)KVFWStrReplace(m_text, kTextSize, u"{lostport}", port ? port : u"");
}

void CAppMapLostInStormForm::onOk(CAppMapVoyage* map) {
  markClosing();
  // Without a map the notice still closes, but no arrival follows.
  if (map) map->arriveInPort();
}
