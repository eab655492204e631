#include "game/screens/front_door/app_form_load_confirm.h"

#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/ui/app_screen_support.h"

void CAppLoadConfirmForm::confirm() {
  if (!userAndGameOpen()) return;
  // The running game is thrown away first.
  AppCloseAboveUserForm(this);
  (void)AppLoadGameIntoNewRoot(this, slot());  // it reports its own failure to the player
  markClosing();
}
