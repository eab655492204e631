#include "game/screens/app_form_load_confirm.h"

#include "game/screens/app_form_saveload_slots.h"
#include "game/screens/app_screen_support.h"

void CAppLoadConfirmForm::confirm() {
  if (!userAndGameOpen()) return;
  // The running game is thrown away first.
  AppCloseAboveUserForm(this);
  AppLoadGameIntoNewRoot(this, slot());
  markClosing();
}
