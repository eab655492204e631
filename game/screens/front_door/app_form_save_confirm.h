// The confirmation of overwriting a used slot (1350, and 1125 for slot 0
// from the application's command).
#pragma once
#include "game/screens/front_door/app_form_slot_confirm.h"

class CAppSaveConfirmForm : public CAppSlotConfirmForm {
 protected:
  void confirm() override;
};
