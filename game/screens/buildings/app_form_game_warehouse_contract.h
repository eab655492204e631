// The warehouse contract (2601): buying the warehouse in the home port and
// enlarging it step by step, each step dearer than the last.
#pragma once
#include "game/layout_ids/warehouse_contract_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_trade_support.h"

class CAppWarehouseContractForm : public CAppTradeForm {
 public:
  static constexpr uint16_t kFormId = kAppFormWarehouseContract;
  enum Gadget : uint16_t {
    kBack = layout_ids::warehouse_contract::kBack,
    kSizeLine = layout_ids::warehouse_contract::kSizeLine,
    kNextLine = layout_ids::warehouse_contract::kNextLine,
    kPriceLine = layout_ids::warehouse_contract::kPriceLine,
    kBuy = layout_ids::warehouse_contract::kBuy,
    kToWarehouse = layout_ids::warehouse_contract::kToWarehouse
  };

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
