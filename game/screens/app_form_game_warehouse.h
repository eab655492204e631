// The warehouse view (2600, 2625-2628 by the goods unlocked; 2604 in a port
// other than the home port): the goods stored with their average paid and
// this port's prices, the hold and warehouse lines, and the ways to the
// hold view, the transfer screen and the contract.
#pragma once
#include "game/screens/app_trade_support.h"

class CAppWarehouseForm : public CAppTradeForm {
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
    kContract = 2605,
    kTransfer = 2606,
  };

  CAppWarehouseForm();
  ~CAppWarehouseForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 protected:
  const char* sourceName() const override { return "app_form_game_warehouse"; }

 private:
  void fill();
};
