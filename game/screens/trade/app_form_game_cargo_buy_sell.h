// The quantity dialog (3670) of a purchase or a sale: a good at the market,
// or cannons, fire pots, chain shots or voodoo dolls at the guns screen.
// The keypad types the number, "^" fills in the most there is room and
// money for, "*" strikes the deal; the calling screen sees the change when
// the dialog has closed.
#pragma once
#include "game/model/app_ids.h"
#include "game/model/economy/app_market_deals.h"
#include "game/screens/trade/app_trade_support.h"

class COBJTasksManager;

class CAppCargoBuySellForm : public CAppQuantityForm {
 public:
  static constexpr uint16_t kFormId = kAppFormQuantity;
  enum Kind : uint8_t { kGoodsKind = 0, kSuppliesKind = 1 };
  enum Direction : uint8_t { kBuying = 0, kSelling = 1 };
  // The fixed prices of the supplies: cannons, fire pots, chain shots, voodoo dolls.
  static constexpr Money kSupplyBuy[4] = {6000, 1000, 1000, 25000};
  static constexpr Money kSupplySell[4] = {3000, 500, 500, 12500};

  CAppCargoBuySellForm();
  ~CAppCargoBuySellForm() override;

  // The argument is the calling form id + the pressed button's id x 65536.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;

  int64_t maximum() const override;
  void commit(int64_t n) override;

  // The task goes on, and the errand-done box tells the player so.
  void resumeTask(int16_t taskIndex);

  uint8_t direction() const { return m_direction; }
  uint8_t kind() const { return m_kind; }
  Money unitPrice() const { return m_unitPrice; }

 protected:
  const char* sourceName() const override { return "app_form_game_cargo_buy_sell"; }

 private:
  void prepare();
  // The store the calling market shows (warehouse in its warehouse view).
  bool warehouseView() const;
  // What the dialog deals in, as the market's deals take it.
  market::Lot lot() const;
  CargoHold* goodsStore() const;
  uint8_t* supplyCount() const;
  // The tasks waiting for goods; none in free trade.
  COBJTasksManager* storyTasks() const;
  void writeLog(uint16_t stringId, int64_t n);
  void buy(int64_t n);
  void tellTaskDone();
  void sell(int64_t n);

  uint16_t m_gadget = 0;
  uint16_t m_nameString = 0;
  uint16_t m_goodsIndex = 0;
  uint8_t m_direction = kBuying;
  Money m_unitPrice = 0;
  uint8_t m_kind = kGoodsKind;
  uint16_t m_held = 0;
  uint32_t m_callingForm = 0;
};
