#include "game/screens/front_door/app_form_load_confirm.h"

#include "game/screens/common/app_screen_support.h"
#include "game/screens/front_door/app_form_saveload_slots.h"

void CAppLoadConfirmForm::confirm() {
  if (!userAndGameOpen()) return;
  // The running game is thrown away first.
  AppCloseAboveUserForm(this);
  (void)AppLoadGameIntoNewRoot(this, slot());  // it reports its own failure to the player
  markClosing();
}
