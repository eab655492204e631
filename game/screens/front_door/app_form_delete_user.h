// The delete-user screen (1193): removes one user and its database.
#pragma once
#include "game/screens/common/app_escape_answer.h"
#include "game/screens/front_door/app_form_user_setup.h"

class CAppDeleteUserForm : public CAppUserSetupForm, public CAppEscapeAnswer {
 public:
  // Escape: Keep.
  uint16_t escapeAnswer() const override { return kAppGadgetCancel; }
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  [[nodiscard]] KVStatus deleteUser();

 private:
  int16_t m_user = -1;
};
