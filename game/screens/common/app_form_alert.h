// A text page whose whole content comes from its layout; one class serves
// the saving notice, the application's alerts, the load-failed page and the
// text pages of the menus. Buttons 1 and 2 close it; 4170 and 4171 open the
// pages 1907 and 1908 above it.
#pragma once
#include "framework/kvf_form.h"
#include "game/screens/common/app_escape_answer.h"

class CAppAlertForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: the one OK of the alert and of the load-failed page; the fatal
  // alert's OK ends the game and the text pages are screens, so none there.
  uint16_t escapeAnswer() const override;
  CAppAlertForm();
  ~CAppAlertForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
};
