// The transfer screen (2612): the goods of one store with a row button per
// good to carry it to the other store. The hold tab (1) carries from the
// hold into the warehouse, the warehouse tab (0) the other way.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/trade/app_stock_screen.h"

class CAppTransferForm : public CAppStockForm {
 public:
  static constexpr uint16_t kFormId = kAppFormTransfer;
  enum Tab : uint8_t { kFromWarehouse = 0, kFromHold = 1 };
  enum : uint16_t { kRow = 2613 };

  CAppTransferForm();
  ~CAppTransferForm() override;
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

  uint8_t tab() const { return m_tab; }

 protected:
  const char* sourceName() const override { return "app_form_game_transfer"; }
  void fill() override;

 private:
  uint8_t m_tab = kFromHold;
};
