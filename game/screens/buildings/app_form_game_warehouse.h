// The warehouse view (2600, 2625-2628 by the goods unlocked; 2604 in a port
// other than the home port): the goods stored with their average paid and
// this port's prices, the hold and warehouse lines, and the ways to the
// hold view, the transfer screen and the contract.
#pragma once
#include "game/screens/trade/app_stock_screen.h"

class CAppWarehouseForm : public CAppStockForm {
 public:
  enum : uint16_t { kContract = 2605 };

  CAppWarehouseForm();
  ~CAppWarehouseForm() override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 protected:
  const char* sourceName() const override { return "app_form_game_warehouse"; }
  void fill() override;
};
