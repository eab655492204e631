// The end of a turn and the saved game body: until they are in, a turn only
// moves the calendar on and the body is empty.
#include "game/model/app_form_game.h"

#include "game/model/world/app_object_date.h"

void CAppGameForm::endTurn() {
  if (m_calendar) m_calendar->advanceWeek();
}

void CAppGameForm::countDownItemTimers() {}

KVStatus CAppGameForm::serialize(KVFStream&) { return kKVOk; }
