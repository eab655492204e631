/*
 * Decides what a deposit, withdrawal, loan or repayment moves and which talk answers it, then
 * applies the result to the running game. The rule functions work on plain numbers and return a
 * Deal. The strike function picks the rule, hands its talk to the callback, and only then changes
 * the purse and the savings or debt. A story task hears last, with the amount that really moved.
 */
#include "game/model/economy/app_bank_deals.h"

#include <algorithm>

#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/economy/app_deals.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"

namespace bank {

namespace {
// What the purse can still take below the cap.
Money room(Money money) { return std::max<Money>(0, kMoneyCap - money); }
// Keeps a figure within what the entry can hold: 1,500,000,000 becomes 999,999,999 and a negative
// one becomes 0.
Money entryOf(Money n) { return std::clamp<Money>(n, 0, kEntryMost); }
// What a task hears of one deal; no deal reaches four billion.
uint32_t taskAmount(Money amount) { return uint32_t(std::clamp<Money>(amount, 0, UINT32_MAX)); }
}  // namespace

Talk bankGreeting(int16_t captain, bool firstVisit, Money money, Money savings) {
  // The first test that fits wins, so the refused captain never gets the first-visit talk. Further
  // down, savings above kRich outrank the purse: 2,000,000 saved with an empty purse is
  // kBankRichSavings.
  if (captain == kRefusedCaptain) return kBankRefused;
  if (firstVisit) return kBankFirstVisit;
  if (money == 0 && savings == 0) return kBankEmpty;
  if (savings <= kRich) return money <= kRich ? kBankModest : kBankRichPurse;
  return kBankRichSavings;
}

Talk lenderGreeting(bool firstVisit, Money money, Money debt) {
  if (firstVisit) return kLenderFirstVisit;
  // Poor means owing nothing as well. A captain with 50 in the purse and a debt of 500 passes both
  // this test and the next and gets kLenderModest.
  if (debt <= 0 && money < kPoorPurse) return kLenderPoor;
  // Only a captain who owes something is asked to pay it off.
  if (debt > 0 && debt < money) return kLenderCanRepay;
  return money <= kRich ? kLenderModest : kLenderRich;
}

Talk governorTalk(bool story, bool taskMarked, int16_t offeredTask) {
  if (!story) return kGovernorFreeTrade;
  if (!taskMarked) return kGovernorNoStory;
  return offeredTask == -1 ? kGovernorNoOffer : kGovernorOffer;
}

Deal deposit(Money money, Money amount) {
  if (amount <= 0) return {};
  if (money < amount) return {0, kDepositShort};
  return {amount, amount <= kSmallAmount ? kDepositSmall : kDepositLarge};
}

Deal withdraw(Money money, Money savings, Money amount) {
  if (amount <= 0 || savings < amount) return {};
  // The cap cuts the withdrawal instead of refusing it: with 1,999,999,000 in the purse and 5,000
  // asked, 1,000 moves and the rest stays in savings.
  const Money moved = std::min(amount, room(money));
  if (moved <= 0) return {};
  // Compares what moves, not what was asked, so a withdrawal of all savings that the cap cuts
  // short gets the small or large talk.
  if (moved == savings) return {moved, kWithdrawAll};
  return {moved, moved <= kSmallAmount ? kWithdrawSmall : kWithdrawLarge};
}

Deal borrow(Money money, Money debt, Money limit, Money amount) {
  if (amount <= 0) return {};
  // Any debt blocks a new loan and has its own talk, while an amount above the limit is refused
  // without one.
  if (debt > 0) return {0, kBorrowInDebt};
  if (amount > limit) return {};
  const Money moved = std::min(amount, room(money));
  if (moved <= 0) return {};
  return {moved, moved <= kSmallLoan ? kBorrowSmall : kBorrowLarge};
}

Deal repay(Money money, Money debt, Money amount) {
  if (amount <= 0 || debt <= 0) return {};
  // The smallest of the three is paid, a negative purse counting as empty. With a debt of 500 and
  // an offer of 800, a purse of 300 pays 300 and a purse of 1,000 pays 500.
  const Money paid = std::min({amount, debt, std::max<Money>(0, money)});
  if (paid <= 0) return {};
  // The answer is for what is paid: an offer above the debt pays the debt
  // only, a purse short of the offer pays what it holds.
  if (paid == debt) return {paid, amount > debt ? kRepayMore : kRepayAll};
  return {paid, kRepayPart};
}

Money depositMost(Money money) { return entryOf(money); }

Money withdrawMost(Money money, Money savings) { return entryOf(std::min(savings, room(money))); }

Money borrowMost(Money money, Money debt, Money limit) {
  return debt > 0 ? 0 : entryOf(std::min(limit, room(money)));
}

Money repayMost(Money money, Money debt) { return entryOf(std::min(debt, money)); }

void formatRate(int64_t modifier, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  const uint16_t r = uint16_t(modifier);
  const unsigned hundredths = r % 100;
  char16_t whole[8] = {};
  char16_t part[4] = {};
  KVFIntToWStr(whole, 8, int32_t(r / 100));
  KVFIntToWStr(part, 4, int32_t(hundredths));
  KVFWStrCopy(out, capacity, whole);
  KVFWStrCat(out, capacity, u".");
  // Without the zero, 105 would read as 1.5. Zero hundredths need no padding, since the part is
  // then a single 0 already.
  if (hundredths >= 1 && hundredths <= 9) KVFWStrCat(out, capacity, u"0");
  KVFWStrCat(out, capacity, part);
}

// The division drops the remainder: a modifier of 12,345 gives a limit of 123.
Money creditLimit(const CAppGameForm& world) { return world.getModifier(kAppModifierCredit) / 100; }

namespace {
enum class Way { kDeposit, kWithdraw, kBorrow, kRepay };

Deal strike(CAppGameForm& world, Way way, Money amount, const Answer& answer) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return {};
  const bool savings = way == Way::kDeposit || way == Way::kWithdraw;
  // A reference to the captain's own field, so the addition further down changes the game itself.
  Money& account = savings ? c->m_savings : c->m_debt;
  const Deal deal = way == Way::kDeposit    ? deposit(c->m_money, amount)
                    : way == Way::kWithdraw ? withdraw(c->m_money, account, amount)
                    : way == Way::kBorrow   ? borrow(c->m_money, account, creditLimit(world), amount)
                                            : repay(c->m_money, account, amount);
  // Called even when nothing moves, and then possibly with kNoTalk, so the callback must cope with
  // that value.
  if (answer) answer(deal.talk);
  if (deal.amount <= 0) return deal;
  const bool intoPurse = way == Way::kWithdraw || way == Way::kBorrow;
  c->setMoney(intoPurse ? c->m_money + deal.amount : c->m_money - deal.amount);
  // The account's sign differs from the purse's: a loan raises both purse and debt, a repayment
  // lowers both, and the savings deals move gold from one to the other.
  account += way == Way::kDeposit || way == Way::kBorrow ? deal.amount : -deal.amount;
  // Both balances are final before a task resumes, so it finds the deal completed.
  COBJTasksManager* tasks = deals::storyTasks(world);
  if (!tasks) return deal;
  // A loan counts for no task.
  if (way == Way::kDeposit) tasks->resumeAfterDeposit(world.getCurrentPort(), taskAmount(deal.amount));
  if (way == Way::kWithdraw) tasks->resumeAfterWithdrawal(world.getCurrentPort(), taskAmount(deal.amount));
  if (way == Way::kRepay) tasks->resumeAfterRepayment(taskAmount(deal.amount));
  return deal;
}
}  // namespace

Deal depositFromPurse(CAppGameForm& world, Money amount, const Answer& answer) {
  return strike(world, Way::kDeposit, amount, answer);
}
Deal withdrawToPurse(CAppGameForm& world, Money amount, const Answer& answer) {
  return strike(world, Way::kWithdraw, amount, answer);
}
Deal borrowIntoPurse(CAppGameForm& world, Money amount, const Answer& answer) {
  return strike(world, Way::kBorrow, amount, answer);
}
Deal repayFromPurse(CAppGameForm& world, Money amount, const Answer& answer) {
  return strike(world, Way::kRepay, amount, answer);
}

}  // namespace bank
