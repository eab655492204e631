// The hold view (2760-2764 by the goods unlocked): what the ship carries,
// with the average paid for each good and what this port's market pays,
// the load and, in the home port, the warehouse stock with the way to the
// warehouse view and the transfer screen.
#pragma once
#include "game/screens/app_trade_support.h"

class CAppCargoForm : public CAppTradeForm {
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
    kWarehouseDecoration = 2608,
  };

  CAppCargoForm();
  ~CAppCargoForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 protected:
  const char* sourceName() const override { return "app_form_game_cargo"; }

 private:
  void fill();
};
