// The shipyard's guns and ammunition (3700): the captain's cannons, fire
// pots, chain shots and voodoo dolls with their fixed prices, the load and
// the purse; buying and selling go through the quantity dialog, and the
// counts stay current while it trades.
#pragma once
#include "game/layout_ids/guns_and_ammo_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppGunsAndAmmoForm : public CAppTradeForm {
 public:
  static constexpr uint16_t kFormId = kAppFormGuns;
  enum Gadget : uint16_t {
    kBack = layout_ids::guns_and_ammo::kBack,
    kHoldLine = layout_ids::guns_and_ammo::kHoldLine,
    kMoneyLine = layout_ids::guns_and_ammo::kMoneyLine,
    kFirstBuyPrice = layout_ids::guns_and_ammo::kFirstBuyPrice,
    kFirstSellPrice = layout_ids::guns_and_ammo::kFirstSellPrice,
    kFirstInfo = layout_ids::guns_and_ammo::kFirstInfo,
    kFirstCount = layout_ids::guns_and_ammo::kFirstCount,
    kFirstBuy = layout_ids::guns_and_ammo::kFirstBuy,
    kFirstSell = layout_ids::guns_and_ammo::kFirstSell,
    // The shipyard's tab, shown as selected where a layout draws one; ours
    // draw none, so it has no generated name.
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
