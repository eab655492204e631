// The hold and warehouse views and the transfer screen share their rows of goods (quantity, average
// paid and what this port's market pays), the hold and warehouse lines, the
// tabs between the two views, the goods' information buttons and Back.
#pragma once
#include "game/screens/trade/app_trade_support.h"

struct CargoHold;

class CAppStockForm : public CAppTradeForm {
 public:
  enum Gadget : uint16_t {
    kBack = 1,
    kHoldLine = 24,
    kWarehouseLine = 26,
    kCaption = 3560,
    kQuantity = 3580,
    kAverage = 3590,
    kPrice = 3600,
    kInfo = 3612,
    kShipName = 3610,
    kHoldTab = 2623,
    kWarehouseTab = 2624,
    kTransfer = 2606,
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
