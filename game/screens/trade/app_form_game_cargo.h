// The hold view (2760-2764 by the goods unlocked): what the ship carries,
// with the average paid for each good and what this port's market pays,
// the load and, in the home port, the warehouse stock with the way to the
// warehouse view and the transfer screen.
#pragma once
#include "game/screens/trade/app_stock_screen.h"

class CAppCargoForm : public CAppStockForm {
 public:
  enum : uint16_t { kWarehouseDecoration = 2608 };

  CAppCargoForm();
  ~CAppCargoForm() override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 protected:
  const char* sourceName() const override { return "app_form_game_cargo"; }
  void fill() override;
};
