// The travelling trader's three dolls on offer (4023): a row per place of
// his stock, bought at the doll's price; a sold place stays empty until he
// brings new stock.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_trader_screens.h"

class CAppTraderBuyForm : public CAppTraderScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormTraderBuy;
  static constexpr int32_t kSoundBought = 4003;
  static constexpr uint16_t kShortTitle = 3183, kShortText = 3182;
  static constexpr uint16_t kNoRoomTitle = 2420, kNoRoomText = 2421;

  CAppTraderBuyForm();
  ~CAppTraderBuyForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The doll of the trader's place 0..2: paid for, taken aboard and gone
  // from his stock; refused without enough money (or a free item slot).
  void buy(int row);

 protected:
  const char* sourceName() const override { return "app_form_game_trader_buy"; }

 private:
  void fill();
};
