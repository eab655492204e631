// The travelling trader's menu (4022): his words, buy and sell, and the talk
// of a task character who waits by his stall; back leads to the tavern.
#pragma once
#include "game/layout_ids/trader_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_trader_screens.h"

class CAppTraderForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormTrader;
  enum Gadget : uint16_t {
    kToBuy = layout_ids::trader::kToBuy,
    kToSell = layout_ids::trader::kToSell,
    kTaskOffer = layout_ids::trader::kTaskOffer
  };

  CAppTraderForm();
  ~CAppTraderForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  void onDraw() override;

 protected:
  const char* sourceName() const override { return "app_form_game_trader"; }
};
