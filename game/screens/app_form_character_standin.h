// Stands in for the character select (1800) until the captains can be
// chosen: it shows the game mode it was handed and goes back to a fresh
// title with its button 2, as the character select's cancel does.
#pragma once
#include "framework/kvf_form.h"

class CAppCharacterStandInForm : public CKVFForm {
 public:
  static constexpr uint16_t kModeLabel = 20;
  static constexpr uint16_t kBack = 2;

  CAppCharacterStandInForm();
  ~CAppCharacterStandInForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  uint32_t gameMode() const { return getArgument(); }
};
