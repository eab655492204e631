// The quantity dialog of a move (3670, the layout of the trade dialog): how
// many units of one good to carry between the hold and the warehouse, in
// the direction of the open transfer screen's tab. A move costs nothing.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppTransferMoveForm : public CAppQuantityForm {
 public:
  static constexpr uint16_t kFormId = kAppFormQuantity;

  CAppTransferMoveForm();
  ~CAppTransferMoveForm() override;
  // The argument is the row button (2613..2622); the direction is the tab of
  // the open transfer screen.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;

  int64_t maximum() const override;
  // Moves n units when they are there and fit, then shows a fresh transfer screen.
  void commit(int64_t n) override;

 protected:
  const char* sourceName() const override { return "app_form_game_transfer_move"; }

 private:
  CargoHold* source() const;
  int64_t destinationFree() const;

  uint8_t m_direction = 0;
  uint16_t m_nameString = 0;
  uint16_t m_goodsIndex = 0;
  uint16_t m_rowGadget = 0;
  uint16_t m_available = 0;
};
