// The market of a port (2200, 2221-2224 by the goods unlocked): the ten
// goods with this port's prices, what the hold or the warehouse holds of
// each, the load, the warehouse stock and the purse. Buying and selling
// happen in the quantity dialog; the market reads the world only and
// replaces itself with a fresh copy when a quantity it shows has changed.
#pragma once
#include "game/layout_ids/market_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppMarketForm : public CAppTradeForm {
 public:
  enum View : uint16_t { kHoldView = 0, kWarehouseView = 1 };
  static constexpr uint8_t kBuildingKind = 2;
  enum Gadget : uint16_t {
    kBack = layout_ids::market::kBack,
    kHoldLine = layout_ids::market::kHoldLine,
    kWarehouseLine = layout_ids::market::kWarehouseLine,
    kMoneyLine = layout_ids::market::kMoneyLine,
    kBuy = layout_ids::market::kBuy,
    kSell = layout_ids::market::kSell,
    kCaption = layout_ids::market::kCaption,
    kPrice = layout_ids::market::kPrice,
    kQuantity = layout_ids::market::kQuantity,
    kInfo = layout_ids::market::kInfo,
    kHoldTab = layout_ids::market::kHoldTab,
    kWarehouseTab = layout_ids::market::kWarehouseTab,
    kTaskOffer = layout_ids::market::kTaskOffer,
    // A decoration a layout may draw beside the warehouse tab; it goes with
    // the tab. Our layouts carry none, so it has no generated name.
    kWarehouseDecoration = 2608,
  };

  CAppMarketForm();
  ~CAppMarketForm() override;

  // Keeps the argument as the view and the form id as the layout.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // While active: a shown quantity that differs from the store reopens the market.
  [[nodiscard]] KVStatus onUpdate() override;

  uint16_t view() const { return m_view; }
  uint16_t layoutId() const { return m_layoutId; }
  // The store the view shows; none without a game.
  CargoHold* store(uint16_t goodsIndex) const;

 protected:
  const char* sourceName() const override { return "app_form_game_market"; }

 private:
  void fill();
  void reopen(uint16_t view);
  bool figuresChanged() const;

  uint16_t m_view = kHoldView;
  uint16_t m_layoutId = 0;
};
