// The confirmation of replacing the running game by a saved one (1351).
#pragma once
#include "game/screens/front_door/app_form_slot_confirm.h"

class CAppLoadConfirmForm : public CAppSlotConfirmForm {
 protected:
  void confirm() override;
};
