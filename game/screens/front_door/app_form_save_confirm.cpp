#include "game/screens/front_door/app_form_save_confirm.h"

#include "game/screens/front_door/app_form_saveload_slots.h"

void CAppSaveConfirmForm::confirm() {
  if (userAndGameOpen()) (void)AppSaveGameSequence(this, slot(), this);  // it reports its own failure to the player
}
