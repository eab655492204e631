// The warehouse contract (2601): buying the warehouse in the home port and
// enlarging it step by step, each step dearer than the last.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppWarehouseContractForm : public CAppTradeForm {
 public:
  static constexpr uint16_t kFormId = kAppFormWarehouseContract;
  enum Gadget : uint16_t { kBack = 1, kSizeLine = 20, kNextLine = 21, kPriceLine = 22, kBuy = 2602, kToWarehouse = 2603 };

  CAppWarehouseContractForm();
  ~CAppWarehouseContractForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The present size, and the next size with its price while there is one.
  void showTerms();

 protected:
  const char* sourceName() const override { return "app_form_game_warehouse_contract"; }

 private:
  void termLine(uint16_t gadget, uint16_t stringId, int64_t amount, bool units);
};
