// The hold and warehouse views and the transfer screen share their rows of goods (quantity, average
// paid and what this port's market pays), the hold and warehouse lines, the
// tabs between the two views, the goods' information buttons and Back.
#pragma once
#include "game/layout_ids/stock_ids.h"
#include "game/screens/trade/app_trade_support.h"

struct CargoHold;

class CAppStockForm : public CAppTradeForm {
 public:
  enum Gadget : uint16_t {
    kBack = layout_ids::stock::kBack,
    kHoldLine = layout_ids::stock::kHoldLine,
    kWarehouseLine = layout_ids::stock::kWarehouseLine,
    kCaption = layout_ids::stock::kCaption,
    kQuantity = layout_ids::stock::kQuantity,
    kAverage = layout_ids::stock::kAverage,
    kPrice = layout_ids::stock::kPrice,
    kInfo = layout_ids::stock::kInfo,
    kShipName = layout_ids::stock::kShipName,
    kHoldTab = layout_ids::stock::kHoldTab,
    kWarehouseTab = layout_ids::stock::kWarehouseTab,
    kTransfer = layout_ids::stock::kTransfer,
    // A decoration a layout may draw beside the warehouse tab; it goes with
    // the tab. Our layouts carry none, so it has no generated name.
    kWarehouseDecoration = 2608,
  };

  CAppStockForm();
  ~CAppStockForm() override;
  int32_t onFormEvent(const FormEvent& event) override;

 protected:
  static constexpr uint16_t kGems = 9;

  // The screen's rows and lines, when it opens.
  virtual void fill() = 0;
  // One good's row: the stock, what was paid on average and this port's
  // price, marked against what was paid when there is any (unless unmarked).
  void showStockRow(uint16_t good, const CargoHold& stock, bool marked = true);
  // A good's information button; false for any other gadget.
  bool handleInfoGadget(uint16_t gadgetId);
  // A good's information button or Back, which closes the view; false for
  // any other gadget.
  bool handleSharedGadget(uint16_t gadgetId);
};
