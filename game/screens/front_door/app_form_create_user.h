// The create-user screen (1195): a new user of a checked name.
#pragma once
#include "game/screens/front_door/app_form_user_setup.h"

class CAppCreateUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kName = kAppGadgetCreateName;

  CAppCreateUserForm();
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  [[nodiscard]] KVStatus createUser();
};
