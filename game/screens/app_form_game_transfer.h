// The transfer screen (2612): the goods of one store with a row button per
// good to carry it to the other store. The hold tab (1) carries from the
// hold into the warehouse, the warehouse tab (0) the other way.
#pragma once
#include "game/screens/app_trade_support.h"

class CAppTransferForm : public CAppTradeForm {
 public:
  static constexpr uint16_t kFormId = 2612;
  enum Tab : uint8_t { kFromWarehouse = 0, kFromHold = 1 };
  enum Gadget : uint16_t {
    kBack = 1,
    kHoldLine = 24,
    kWarehouseLine = 26,
    kCaption = 3560,
    kQuantity = 3580,
    kAverage = 3590,
    kPrice = 3600,
    kInfo = 3612,
    kRow = 2613,
    kShipName = 3610,
    kHoldTab = 2623,
    kWarehouseTab = 2624,
  };

  CAppTransferForm();
  ~CAppTransferForm() override;
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

  uint8_t tab() const { return m_tab; }

 protected:
  const char* sourceName() const override { return "app_form_game_transfer"; }

 private:
  void fill();
  uint8_t m_tab = kFromHold;
};
