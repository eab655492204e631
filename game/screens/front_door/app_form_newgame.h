// The new-game screen (1700): story mode or free trade, each leading to the
// character select with the game mode; 2 goes back.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/new_game_ids.h"

class CAppNewGameForm : public CKVFForm {
 public:
  static constexpr uint16_t kStory = layout_ids::new_game::kStory;
  static constexpr uint16_t kFreeTrade = layout_ids::new_game::kFreeTrade;
  static constexpr uint16_t kBack = layout_ids::new_game::kBack;

  CAppNewGameForm();
  ~CAppNewGameForm() override;

  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
};
