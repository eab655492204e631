/*
 * Runs the save sequence for the chosen slot once confirmed.
 */
#include "game/screens/app_form_save_confirm.h"

#include "game/screens/app_form_saveload_slots.h"

void CAppSaveConfirmForm::confirm() {
  if (userAndGameOpen()) AppSaveGameSequence(this, slot(), this);
}
