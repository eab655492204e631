// The game menu (3000), opened during a voyage or a battle: the title menu's
// items less load and select user, plus back to the title. It never closes
// itself from a button.
#pragma once
#include "framework/kvf_form.h"

class CAppGameMenuForm : public CKVFForm {
 public:
  CAppGameMenuForm();
  ~CAppGameMenuForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
};
