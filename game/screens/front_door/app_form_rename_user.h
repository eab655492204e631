// The rename-user screen (1192): a new name for one user.
#pragma once
#include "game/screens/front_door/app_form_user_setup.h"

class CAppRenameUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kName = kAppGadgetRenameName;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  [[nodiscard]] KVStatus renameUser();
  int16_t userIndex() const { return m_user; }

 private:
  int16_t m_user = -1;
};
