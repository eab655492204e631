// The bank of a port (form 2000): the banker keeps the captain's savings,
// which earn the monthly interest of game modifier 12. Deposits and
// withdrawals go through the amount entry; the story's tasks that wait for
// a deposit or a withdrawal at this port hear of each one. One captain the
// bank will not serve: the banker talks, and there is nothing to type.
#pragma once
#include "game/model/app_ids.h"
#include "game/screens/buildings/app_money_house.h"

class CAppBankForm : public CAppMoneyHouseForm {
 public:
  static constexpr uint16_t kFormId = kAppFormBank;
  static constexpr uint16_t kPictureSet = 2000;
  enum BankGadget : uint16_t { kDeposit = 2004, kWithdraw = 2005 };

  CAppBankForm();
  ~CAppBankForm() override;

  void commit(bank::Money amount) override;
  bank::Money most() const override;

 protected:
  const char* sourceName() const override { return "app_form_game_bank"; }
  void fill() override;

 private:
  void showLines();
};
