// The import screen (1197): a database of the new user's name is already there; keep it or start afresh.
#pragma once
#include "game/screens/common/app_escape_answer.h"
#include "game/screens/front_door/app_form_user_setup.h"

class CAppImportUserForm : public CAppUserSetupForm, public CAppEscapeAnswer {
 public:
  // Escape: Keep old.
  uint16_t escapeAnswer() const override { return kAppGadgetKeepUser; }
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 private:
  int16_t m_user = -1;
};
