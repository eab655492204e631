// The shipyard's guns and ammunition (3700): the captain's cannons, fire
// pots, chain shots and voodoo dolls with their fixed prices, the load and
// the purse; buying and selling go through the quantity dialog, and the
// counts stay current while it trades.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppGunsAndAmmoForm : public CAppTradeForm {
 public:
  static constexpr uint16_t kFormId = kAppFormGuns;
  enum Gadget : uint16_t {
    kBack = 1,
    kHoldLine = 24,
    kMoneyLine = 25,
    kFirstBuyPrice = 3705,
    kFirstSellPrice = 3709,
    kFirstInfo = 3713,
    kFirstCount = 3717,
    kFirstBuy = 3721,
    kFirstSell = 3725,
    kShipyardTab = 2623,
  };

  CAppGunsAndAmmoForm();
  ~CAppGunsAndAmmoForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // While active: a count that differs is rewritten, with the load and the purse.
  [[nodiscard]] KVStatus onUpdate() override;

 protected:
  const char* sourceName() const override { return "app_form_game_guns_and_ammo"; }

 private:
  int64_t count(int k) const;
};
