#include "game/screens/buildings/app_form_game_bank.h"

#include <algorithm>

#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"

namespace {
constexpr uint16_t kStringMoney = 2401, kStringSavings = 2402;
constexpr uint8_t kBuilding = 0;
constexpr int32_t kBanker = 0;
// What a task hears of one deal; no deal reaches four billion.
uint32_t taskAmount(bank::Money amount) { return uint32_t(std::clamp<bank::Money>(amount, 0, UINT32_MAX)); }
}  // namespace

CAppBankForm::CAppBankForm() : CAppMoneyHouseForm(kBuilding, kBanker, kPictureSet, kDeposit, kWithdraw) {}
CAppBankForm::~CAppBankForm() = default;

void CAppBankForm::fill() {
  CAppGameForm* g = game();
  const COBJCharacter* c = captain();
  if (!g || !c) return;
  say(bank::bankGreeting(c->m_characterId, g->m_bankVisited == 0, c->m_money, c->m_savings));
  if (c->m_characterId != bank::kRefusedCaptain) g->m_bankVisited = 1;
  if (c->m_characterId == bank::kRefusedCaptain) {
    removeAll({kDeposit, kWithdraw, kEntry, kKeypad});
    return;
  }
  showRate(kAppModifierSavingsRate);
  showLines();
}

void CAppBankForm::showLines() {
  const COBJCharacter* c = captain();
  if (!c) return;
  showAmount(kMoneyLine, kStringMoney, c->m_money);
  showAmount(kAccountLine, kStringSavings, c->m_savings);
}

bank::Money CAppBankForm::most() const {
  const COBJCharacter* c = captain();
  if (!c) return 0;
  if (firstSelected()) return bank::depositMost(c->m_money);
  return bank::withdrawMost(c->m_money, c->m_savings);
}

void CAppBankForm::commit(bank::Money amount) {
  COBJCharacter* c = captain();
  if (!c || amount <= 0 || !getGadget(kEntry)) return;
  const int16_t here = currentPort();
  COBJTasksManager* tasks = storyTasks();
  if (firstSelected()) {
    const bank::Deal deal = bank::deposit(c->m_money, amount);
    say(deal.talk);
    if (deal.amount > 0) {
      c->setMoney(c->m_money - deal.amount);
      c->m_savings += deal.amount;
      if (tasks) tasks->resumeAfterDeposit(here, taskAmount(deal.amount));
    }
  } else if (secondSelected()) {
    const bank::Deal deal = bank::withdraw(c->m_money, c->m_savings, amount);
    say(deal.talk);
    if (deal.amount > 0) {
      c->m_savings -= deal.amount;
      c->setMoney(c->m_money + deal.amount);
      if (tasks) tasks->resumeAfterWithdrawal(here, taskAmount(deal.amount));
    }
  }
  clearEntry();
  showLines();
}
