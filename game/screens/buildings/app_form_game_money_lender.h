// The money lender of a port (form 2100): he lends up to the credit limit
// (game modifier 14, twice the purse unless items say otherwise) while
// nothing is owed, and takes repayments; the debt grows every month by game
// modifier 13. A story task that waits for a repayment hears of each one.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_money_house.h"

class CAppMoneyLenderForm : public CAppMoneyHouseForm {
 public:
  static constexpr uint16_t kFormId = kAppFormMoneyLender;
  static constexpr uint16_t kPictureSet = 2100;
  enum LenderGadget : uint16_t { kBorrow = 2101, kRepay = 2102 };

  CAppMoneyLenderForm();
  ~CAppMoneyLenderForm() override;

  void commit(bank::Money amount) override;
  bank::Money most() const override;
  // The credit limit in gold.
  bank::Money creditLimit() const;

 protected:
  const char* sourceName() const override { return "app_form_game_money_lender"; }
  void fill() override;

 private:
  void showLines();
};
