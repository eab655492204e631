// A plain screen standing in for a game screen that is not built yet: it
// shows its layout (over the sea-chart background when it fills the screen),
// passes the application commands of its buttons on to the application and
// closes itself with its button 1. It carries the object name of the class it
// stands for, so it is saved and restored under that name.
#pragma once
#include "framework/kvf_form.h"

class CAppStandInForm : public CKVFForm {
 public:
  static constexpr uint16_t kCloseButton = 1;

  explicit CAppStandInForm(const char* objectName = nullptr);
  ~CAppStandInForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  void onDrawBackground() override;
};
