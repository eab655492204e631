// A text page whose whole content comes from its layout; one class serves
// the saving notice, the application's alerts, the load-failed page and the
// text pages of the menus. Buttons 1 and 2 close it; 4170 and 4171 open the
// pages 1907 and 1908 above it.
#pragma once
#include "framework/kvf_form.h"

class CAppAlertForm : public CKVFForm {
 public:
  CAppAlertForm();
  ~CAppAlertForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
};
