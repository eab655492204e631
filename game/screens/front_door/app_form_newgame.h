// The new-game screen (1700): story mode or free trade, each leading to the
// character select with the game mode; 2 goes back.
#pragma once
#include "framework/kvf_form.h"

class CAppNewGameForm : public CKVFForm {
 public:
  static constexpr uint16_t kStory = 1701;
  static constexpr uint16_t kFreeTrade = 1702;
  static constexpr uint16_t kBack = 2;

  CAppNewGameForm();
  ~CAppNewGameForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
};
