// The select-user screen (1191): the list of users; choose, rename, delete or add one.
#pragma once
#include "game/screens/front_door/app_form_user_setup.h"

class CAppSelectUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kList = kAppGadgetUserList;
  static constexpr uint16_t kNoSelection = kKVNoId;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  [[nodiscard]] KVStatus selectUser();
  uint16_t selectedIndex() const;

 private:
  void fillList();
};
