// The bank, the money lender and the governor's residence: their rules as
// tables (the keepers' talk, the deals, the Most key, the rate's figures),
// then the three screens over a running story game, typed into as the
// player would: deposits and withdrawals that a task counts, repayments,
// the credit limit, the money cap, and a story task taken at the governor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_minimise.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_ids.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_new_screen.h"
#include "game/model/economy/app_bank_deals.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/world/app_object_port.h"
#include "game/screens/buildings/app_form_game_bank.h"
#include "game/screens/buildings/app_form_game_governor.h"
#include "game/screens/buildings/app_form_game_money_lender.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/tasks/app_form_task_ask.h"
#include "game/screens/tasks/app_task_screens.h"
#include "tests/game/story_tasks.h"

namespace {

using bank::Money;

// --- the rules ---

TEST(BankRules, TheRateShowsWholeAndHundredthsOfAPercent) {
  // The modifier counts hundredths of a percent. A whole percent gets a single zero, so 200
  // becomes 2.0, and anything else gets two digits: 105 becomes 1.05 and 150 becomes 1.50, not
  // 1.5.
  const struct {
    int64_t modifier;
    std::u16string shown;
  } cases[] = {{100, u"1.0"},   {105, u"1.05"},  {150, u"1.50"}, {110, u"1.10"}, {0, u"0.0"},
               {9, u"0.09"},    {99, u"0.99"},   {1234, u"12.34"},
               {65536 + 200, u"2.0"},  // only the low 16 bits count
               {65535, u"655.35"}};
  for (const auto& c : cases) {
    char16_t out[16] = {};
    bank::formatRate(c.modifier, out, 16);
    EXPECT_EQ(std::u16string(out), c.shown) << c.modifier;
  }
}

// The rows fix the order in which the keepers look at the captain. At the bank, captain 4 is
// refused before the first visit counts, then a full purse is noticed before full savings. Rich
// starts above 1000000, so exactly 1000000 is still modest.
TEST(BankRules, TheKeepersGreetByTheCaptainsSituation) {
  const struct {
    int16_t captain;
    bool first;
    Money money, savings;
    bank::Talk talk;
  } bankCases[] = {
      {4, true, 0, 0, bank::kBankRefused},          {4, false, 5000, 5000, bank::kBankRefused},
      {0, true, 0, 0, bank::kBankFirstVisit},       {0, false, 0, 0, bank::kBankEmpty},
      {0, false, 1, 0, bank::kBankModest},          {0, false, 1000000, 1000000, bank::kBankModest},
      {0, false, 1000001, 1000000, bank::kBankRichPurse}, {0, false, 0, 1000001, bank::kBankRichSavings},
  };
  for (const auto& c : bankCases)
    EXPECT_EQ(bank::bankGreeting(c.captain, c.first, c.money, c.savings), c.talk)
        << c.captain << " " << c.first << " " << c.money << " " << c.savings;

  // The lender greets a first visitor before looking at a debt, and a purse above 1000000
  // outweighs a larger debt. Poor needs both less than 100 and no debt: 20 with 500 owed is
  // modest. To be able to repay, the purse must exceed the debt, as 500 against 500 is still
  // modest.
  const struct {
    bool first;
    Money money, debt;
    bank::Talk talk;
  } lenderCases[] = {
      {true, 0, 500, bank::kLenderFirstVisit},  {false, 99, 0, bank::kLenderPoor},
      {false, 100, 0, bank::kLenderModest},     {false, 600, 500, bank::kLenderCanRepay},
      {false, 500, 500, bank::kLenderModest},   {false, 20, 500, bank::kLenderModest},
      {false, 1000001, 0, bank::kLenderRich},   {false, 1000001, 2000000, bank::kLenderRich},
  };
  for (const auto& c : lenderCases)
    EXPECT_EQ(bank::lenderGreeting(c.first, c.money, c.debt), c.talk) << c.first << " " << c.money << " " << c.debt;
}

// Free trade is asked about first and hides both the mark and the offer, then comes the mark, then
// the offer. Task 0 is a real offer; -1 stands for none.
TEST(BankRules, TheGovernorsTalkTable) {
  const struct {
    bool story, marked;
    int16_t offer;
    bank::Talk talk;
  } cases[] = {
      {false, true, 5, bank::kGovernorFreeTrade}, {false, false, -1, bank::kGovernorFreeTrade},
      {true, false, 5, bank::kGovernorNoStory},   {true, true, -1, bank::kGovernorNoOffer},
      {true, true, 0, bank::kGovernorOffer},      {true, true, 109, bank::kGovernorOffer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bank::governorTalk(c.story, c.marked, c.offer), c.talk) << c.story << c.marked << c.offer;
}

// A deal returns the amount that moves and the keeper's talk. A request beyond the purse or the
// savings is refused whole, while one that the cap of 2000000000 stops is cut to what fits. The
// request is compared with the savings before the cap is applied: 5000 asked of 1000 moves
// nothing, although 1000 would have fitted. The talk goes by the amount moved, so 100000 cut to
// 10000 counts as small, and 1000 taken of 5000 is not a withdrawal of everything.
TEST(BankRules, DepositsAndWithdrawalsMoveWhatThereIsAndNoMoreThanThePurseTakes) {
  const struct {
    bool deposit;
    Money money, savings, amount, moved;
    bank::Talk talk;
  } cases[] = {
      {true, 10000, 0, 10000, 10000, bank::kDepositSmall},
      {true, 10001, 0, 10001, 10001, bank::kDepositLarge},
      {true, 500, 0, 501, 0, bank::kDepositShort},
      {true, 500, 0, 0, 0, bank::kNoTalk},
      {false, 0, 5000, 5000, 5000, bank::kWithdrawAll},
      {false, 0, 20000, 10000, 10000, bank::kWithdrawSmall},
      {false, 0, 20000, 10001, 10001, bank::kWithdrawLarge},
      {false, 0, 5000, 5001, 0, bank::kNoTalk},
      // Near the cap only what fits leaves the vault; at the cap nothing does.
      {false, 1999999000, 5000, 5000, 1000, bank::kWithdrawSmall},
      {false, 1999999000, 1000, 5000, 0, bank::kNoTalk},
      {false, 1999990000, 100000, 100000, 10000, bank::kWithdrawSmall},
      {false, 2000000000, 5000, 5000, 0, bank::kNoTalk},
  };
  for (const auto& c : cases) {
    // The deposit is given no savings: only the purse limits it.
    const bank::Deal d = c.deposit ? bank::deposit(c.money, c.amount) : bank::withdraw(c.money, c.savings, c.amount);
    EXPECT_EQ(d.amount, c.moved) << c.deposit << " " << c.money << " " << c.savings << " " << c.amount;
    EXPECT_EQ(d.talk, c.talk) << c.deposit << " " << c.money << " " << c.savings << " " << c.amount;
  }
}

// A loan above the limit is refused whole, one above the cap is cut, and any open debt refuses a
// new loan, however small.
TEST(BankRules, LoansStayInTheLimitAndRepaymentsPayOnlyWhatThePurseHolds) {
  const struct {
    Money money, debt, limit, amount, moved;
    bank::Talk talk;
  } loans[] = {
      {50000, 0, 100000, 100000, 100000, bank::kBorrowSmall},
      {60000, 0, 120000, 100001, 100001, bank::kBorrowLarge},
      {50000, 0, 100000, 100001, 0, bank::kNoTalk},
      {50000, 10, 100000, 100, 0, bank::kBorrowInDebt},
      {1999999000, 0, 100000, 5000, 1000, bank::kBorrowSmall},
      {2000000000, 0, 100000, 5000, 0, bank::kNoTalk},
  };
  for (const auto& c : loans) {
    const bank::Deal d = bank::borrow(c.money, c.debt, c.limit, c.amount);
    EXPECT_EQ(d.amount, c.moved) << c.money << " " << c.debt << " " << c.amount;
    EXPECT_EQ(d.talk, c.talk) << c.money << " " << c.debt << " " << c.amount;
  }
  // A repayment is the smallest of the amount typed, the debt and the purse. With 300 in the
  // purse, 3000 typed and 1000 owed, 300 are paid and the talk is that of a part payment. The talk
  // for too much needs the debt to be cleared: 3000 typed with 5000 in the purse pays 1000.
  const struct {
    Money money, debt, amount, paid;
    bank::Talk talk;
  } repayments[] = {
      {5000, 1000, 1000, 1000, bank::kRepayAll},
      {5000, 1000, 400, 400, bank::kRepayPart},
      {5000, 1000, 3000, 1000, bank::kRepayMore},
      {300, 1000, 500, 300, bank::kRepayPart},
      {300, 1000, 3000, 300, bank::kRepayPart},
      // An empty or overdrawn purse pays nothing: the debt neither grows nor is the purse reset.
      {0, 1000, 500, 0, bank::kNoTalk},
      {-200, 1000, 500, 0, bank::kNoTalk},
      {5000, 0, 500, 0, bank::kNoTalk},
  };
  for (const auto& c : repayments) {
    const bank::Deal d = bank::repay(c.money, c.debt, c.amount);
    EXPECT_EQ(d.amount, c.paid) << c.money << " " << c.debt << " " << c.amount;
    EXPECT_EQ(d.talk, c.talk) << c.money << " " << c.debt << " " << c.amount;
  }
}

// The figure written must be one that the matching deal accepts in full, so each function applies
// the limits of its deal and then the largest number the entry takes. Negative purses give 0.
TEST(BankRules, TheMostKeyWritesWhatADealCouldMove) {
  EXPECT_EQ(bank::depositMost(1234), 1234);
  EXPECT_EQ(bank::depositMost(-5), 0);
  EXPECT_EQ(bank::depositMost(2000000000), bank::kEntryMost);
  EXPECT_EQ(bank::withdrawMost(100, 5000), 5000);
  EXPECT_EQ(bank::withdrawMost(1999999000, 5000), 1000);
  // Here neither the savings nor the cap is the limit but the entry: 1500000000 has ten digits.
  EXPECT_EQ(bank::withdrawMost(0, 1500000000), bank::kEntryMost);
  EXPECT_EQ(bank::borrowMost(100, 0, 200), 200);
  EXPECT_EQ(bank::borrowMost(100, 1, 200), 0);
  // The cap leaves room for 100. The limit is larger than a signed 32-bit number holds, so it must
  // not be narrowed before it is compared.
  EXPECT_EQ(bank::borrowMost(1999999900, 0, 3999999800), 100);
  EXPECT_EQ(bank::repayMost(300, 1000), 300);
  EXPECT_EQ(bank::repayMost(3000, 1000), 1000);
  EXPECT_EQ(bank::repayMost(-10, 1000), 0);
}

// --- the screens ---

class BankScreens : public storytest::StoryTasksGame {
 protected:
  // Opens the screen through the same factory the game uses and returns the form then on top. The
  // result is null when that form is of another class, for instance when a box has opened above
  // it, so callers check it before use.
  template <typename Form>
  Form* open(uint16_t formId, uint8_t /*kind*/) {
    EXPECT_EQ(forms->openForm(formId, AppNewScreen(formId), 0), kKVOk);
    return dynamic_cast<Form*>(forms->getTopForm());
  }
  // Fills the entry and presses one key. With the default key the deal is struck; with kMostKey
  // the text only has to be there, as the key replaces it with the largest figure.
  static void type(CAppMoneyHouseForm* form, const char16_t* amount, uint32_t key = CAppMoneyHouseForm::kCommitKey) {
    form->setGadgetText(CAppMoneyHouseForm::kEntry, amount);
    form->handleKey(key, 0, 0);
  }
  // Sets both toggles, since the screen reads each of them and exactly one must be down for a deal
  // to be clear.
  static void choose(CAppMoneyHouseForm* form, uint16_t toggle, uint16_t other) {
    form->setGadgetValue(toggle, 1);
    form->setGadgetValue(other, 0);
  }
};

// A deposit counted at the bank of the start port, then a withdrawal there.
constexpr const char* kBankTask =
    "port startport given\n"
    "deposit startport 10000\n"
    "withdraw startport 30000\n"
    "hold fish 5\n";

// Follows one task through its steps. The port counter holds what is still to be deposited: 10000
// at first, 6000 after a deposit of 4000, and 10000 again once that money is withdrawn. When the
// counter is met the task moves on to the withdrawal and then to the fish.
TEST_F(BankScreens, TheBankCountsRealDepositsAndWithdrawalsForTheWaitingTask) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  addTask(2, kBankTask);
  startAndRun(*game, 2);
  COBJTasksManager& tasks = *game->getTasksManager();
  COBJCharacter& captain = *game->getCaptain();
  const int16_t here = game->getCurrentPort();
  int16_t found = -1;
  ASSERT_EQ(tasks.getPortCounter(here, &found), 10000);
  // Set after the task has started and before the screen opens, because the money lines are
  // written on opening.
  captain.m_money = 200000;
  captain.m_savings = 0;

  auto* screen = open<CAppBankForm>(CAppBankForm::kFormId, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->lastTalk(), bank::kBankFirstVisit);
  EXPECT_EQ(game->m_bankVisited, 1);
  EXPECT_TRUE(screen->firstSelected());
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kRateLine)), u"Rate 1.0% a month")
      << "the savings rate of a new game";

  type(screen, u"4000");
  EXPECT_EQ(captain.m_money, 196000);
  EXPECT_EQ(captain.m_savings, 4000);
  EXPECT_EQ(screen->lastTalk(), bank::kDepositSmall);
  EXPECT_EQ(tasks.getPortCounter(here, &found), 6000);
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kEntry)), u"") << "the entry is emptied";
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kAccountLine)), u"Bank: 4,000");

  choose(screen, CAppBankForm::kWithdraw, CAppBankForm::kDeposit);
  // 9000 against savings of 4000. The talk from the deposit is still the last one, which shows
  // that nothing was said.
  type(screen, u"9000");
  EXPECT_EQ(captain.m_savings, 4000) << "no more than the savings";
  EXPECT_EQ(screen->lastTalk(), bank::kDepositSmall) << "a refused withdrawal says nothing";
  type(screen, u"4000");
  EXPECT_EQ(captain.m_savings, 0);
  EXPECT_EQ(screen->lastTalk(), bank::kWithdrawAll);
  EXPECT_EQ(tasks.getPortCounter(here, &found), 10000) << "raised again, not above its start";

  choose(screen, CAppBankForm::kDeposit, CAppBankForm::kWithdraw);
  // The purse is back at 200000 after the two deals of 4000, so that is the most it can deposit.
  type(screen, u"^", CAppMoneyHouseForm::kMostKey);
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kEntry)), u"200000");
  // More than the 10000 still wanted: the deposit step is met in one deal and what goes beyond it
  // is not carried into the withdrawal step.
  type(screen, u"100000");
  EXPECT_EQ(screen->lastTalk(), bank::kDepositLarge);
  ASSERT_EQ(tasks.getTaskWait(2), 23) << "the deposit was met: the task waits for a withdrawal";
  EXPECT_EQ(tasks.getWaitArg3(2), 30000);

  // A withdrawal above what 16 bits hold counts in full.
  choose(screen, CAppBankForm::kWithdraw, CAppBankForm::kDeposit);
  // Kept to 16 bits, 70000 would count as 4464 and fall short of the 30000 the task waits for.
  type(screen, u"70000");
  EXPECT_EQ(captain.m_savings, 30000);
  EXPECT_EQ(captain.m_money, 170000);
  EXPECT_EQ(tasks.getTaskWait(2), 18) << "the withdrawal was met: the task waits for the fish";
}

// The refusal shows in the gadgets too: without toggles, entry and keypad no deal can be typed,
// but the way back must remain or the player could not leave.
TEST_F(BankScreens, TheBankWillNotServeTheFourthCaptain) {
  CAppGameForm* game = newStoryGame(3, 4);
  ASSERT_NE(game, nullptr);
  auto* screen = open<CAppBankForm>(CAppBankForm::kFormId, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->lastTalk(), bank::kBankRefused);
  for (uint16_t id : {uint16_t(CAppBankForm::kDeposit), uint16_t(CAppBankForm::kWithdraw),
                      uint16_t(CAppMoneyHouseForm::kEntry), uint16_t(CAppMoneyHouseForm::kKeypad)})
    EXPECT_EQ(screen->getGadget(id), nullptr) << id;
  EXPECT_NE(screen->getGadget(CAppMoneyHouseForm::kBack), nullptr);
  EXPECT_EQ(screen->getGadget(kAppGadgetTaskButton), nullptr) << "nobody waits here";
}

// Goes through a loan and its repayment in the order a player would, with each step building on
// the purse and the debt the last one left.
TEST_F(BankScreens, TheLenderLendsWithinTheLimitAndAnEmptyPursePaysNothing) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  addTask(2, "port startport given\nrepay 1000\nhold fish 5\n");
  startAndRun(*game, 2);
  COBJTasksManager& tasks = *game->getTasksManager();
  COBJCharacter& captain = *game->getCaptain();
  // Must be set before the screen opens: the limit checked below is twice these 2000.
  captain.m_money = 2000;
  captain.m_debt = 0;

  auto* screen = open<CAppMoneyLenderForm>(CAppMoneyLenderForm::kFormId, 3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->lastTalk(), bank::kLenderFirstVisit);
  EXPECT_EQ(screen->creditLimit(), 4000) << "twice the purse";
  type(screen, u"^", CAppMoneyHouseForm::kMostKey);
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kEntry)), u"4000");
  type(screen, u"4001");
  EXPECT_EQ(captain.m_debt, 0) << "above the limit nothing is lent";
  // Ten digits are more than the entry takes. It is set to the largest nine-digit number, which is
  // then above the limit as well, so nothing is lent.
  type(screen, u"1000000000");
  EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kEntry)), u"999999999");
  EXPECT_EQ(captain.m_debt, 0) << "ten digits are refused";
  type(screen, u"4000");
  EXPECT_EQ(captain.m_debt, 4000);
  EXPECT_EQ(captain.m_money, 6000);
  EXPECT_EQ(screen->lastTalk(), bank::kBorrowSmall);
  type(screen, u"10");
  EXPECT_EQ(captain.m_debt, 4000) << "no second loan while one is owed";
  EXPECT_EQ(screen->lastTalk(), bank::kBorrowInDebt);

  choose(screen, CAppMoneyLenderForm::kRepay, CAppMoneyLenderForm::kBorrow);
  // Empties the purse by hand, as the loan has just raised it to 6000. The payment must leave the
  // debt, the purse and the task's remaining 1000 as they are.
  captain.m_money = 0;
  type(screen, u"500");
  EXPECT_EQ(captain.m_debt, 4000) << "an empty purse pays nothing";
  EXPECT_EQ(captain.m_money, 0);
  EXPECT_EQ(tasks.runningTask(2)->m_lenderValue, 1000) << "and the task heard of no payment";
  captain.m_money = 300;
  // The purse holds 300, so 300 of the 500 typed are paid: the debt falls from 4000 to 3700 and
  // the task's remainder from 1000 to 700.
  type(screen, u"500");
  EXPECT_EQ(captain.m_debt, 3700);
  EXPECT_EQ(captain.m_money, 0);
  EXPECT_EQ(screen->lastTalk(), bank::kRepayPart);
  EXPECT_EQ(tasks.runningTask(2)->m_lenderValue, 700) << "the amount paid counts, not the amount typed";
  captain.m_money = 10000;
  // Pays the 3700 owed and not the 9000 typed, which leaves 10000 - 3700 = 6300. It also covers
  // the 700 the task still wants, so the task goes on to the fish.
  type(screen, u"9000");
  EXPECT_EQ(captain.m_debt, 0);
  EXPECT_EQ(captain.m_money, 6300);
  EXPECT_EQ(screen->lastTalk(), bank::kRepayMore);
  EXPECT_EQ(tasks.getTaskWait(2), 18) << "the repayment was met";
}

// The bank writes its purse and savings lines as name, separator, amount;
// the lender its purse and debt lines as name and amount with nothing
// between (the names carry their colon); both again after a deal.
TEST_F(BankScreens, TheMoneyLinesJoinNameAndAmountAsEachHouseDoes) {
  // Each row starts from the same purse of 12345 and savings of 1000, then reads the lines either
  // as opened or after one deal. Depositing 345 leaves 12,000 and 1,345; borrowing 2000 gives
  // 14,345 and 2,000 owed.
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJCharacter& captain = *game->getCaptain();
  const struct {
    uint16_t form;
    // Null means that the lines are read as they stand on opening, with no deal.
    const char16_t* typed;
    const char16_t *money, *account;
  } cases[] = {{CAppBankForm::kFormId, nullptr, u"Purse: 12,345", u"Bank: 1,000"},
               {CAppBankForm::kFormId, u"345", u"Purse: 12,000", u"Bank: 1,345"},
               {CAppMoneyLenderForm::kFormId, nullptr, u"Purse:12,345", u"Owed:0"},
               {CAppMoneyLenderForm::kFormId, u"2000", u"Purse:14,345", u"Owed:2,000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.form << " " << (c.typed ? "after a deal" : "opened"));
    captain.m_money = 12345;
    captain.m_savings = 1000;
    captain.m_debt = 0;
    // Opened as the common base class, which holds the two lines and the entry, so one loop serves
    // both houses.
    auto* screen = open<CAppMoneyHouseForm>(c.form, 0);
    ASSERT_NE(screen, nullptr);
    if (c.typed) type(screen, c.typed);
    EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kMoneyLine)), c.money);
    EXPECT_EQ(std::u16string(screen->getGadgetText(CAppMoneyHouseForm::kAccountLine)), c.account);
    // The forms are marked closed here and go away during the ticks that follow. Without the run
    // the next row could find the old screen still open.
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }
}

// Entered from the port, the lender opens on borrowing, a debt or none:
// with a debt open the most is nothing and a loan is refused with its talk.
TEST_F(BankScreens, TheLenderOpensOnBorrowingWithADebtToo) {
  // Enters by way of the port instead of opening the form directly, so that the toggle in force is
  // the one the game itself sets.
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  // Marks every tip as shown, so that no tip box opens above the lender and becomes the top form.
  for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  COBJCharacter& captain = *game->getCaptain();
  // Both rows start with 2000 in the purse. Without a debt the most is twice that, 4000, and it is
  // lent; with 1500 owed the most is 0 and even 10 is refused, which leaves the debt at 1500.
  const struct {
    bank::Money debt;
    const char16_t* most;
    const char16_t* typed;
    bank::Money debtAfter;
  } cases[] = {{0, u"4000", u"4000", 4000}, {1500, u"0", u"10", 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.debt));
    captain.m_money = 2000;
    captain.m_debt = c.debt;
    // Looked up again in each row, since the ticks in between may have changed the forms.
    auto* port = dynamic_cast<CAppPortForm*>(forms->findForm(kAppFormPort));
    ASSERT_NE(port, nullptr);
    port->enterBuilding(3);
    program.run(20);
    auto* lender = dynamic_cast<CAppMoneyLenderForm*>(forms->getTopForm());
    ASSERT_NE(lender, nullptr);
    EXPECT_TRUE(lender->firstSelected());
    EXPECT_FALSE(lender->secondSelected());
    type(lender, u"^", CAppMoneyHouseForm::kMostKey);
    EXPECT_EQ(std::u16string(lender->getGadgetText(CAppMoneyHouseForm::kEntry)), c.most);
    type(lender, c.typed);
    EXPECT_EQ(captain.m_debt, c.debtAfter);
    if (c.debt > 0) {
      EXPECT_EQ(lender->lastTalk(), bank::kBorrowInDebt) << "no second loan while one is owed";
    }
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }
}

// The purse is 1000 short of the cap for the withdrawal and 500 short for the loan. What moves is
// cut to that room, and the other side of the deal must change by the same cut amount, or money
// would be lost or owed for nothing.
TEST_F(BankScreens, NeitherWithdrawalNorLoanPassesTheMoneyCap) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJCharacter& captain = *game->getCaptain();
  captain.m_money = 1999999000;
  captain.m_savings = 50000;
  auto* bankScreen = open<CAppBankForm>(CAppBankForm::kFormId, 0);
  ASSERT_NE(bankScreen, nullptr);
  choose(bankScreen, CAppBankForm::kWithdraw, CAppBankForm::kDeposit);
  type(bankScreen, u"50000");
  EXPECT_EQ(captain.m_money, bank::kMoneyCap);
  EXPECT_EQ(captain.m_savings, 49000) << "what did not fit stays in the vault";
  // The bank has to be gone before the lender opens: marking it closes nothing until the ticks
  // have run.
  bankScreen->markClosing();
  program.run(20);

  captain.m_money = 1999999500;
  auto* lender = open<CAppMoneyLenderForm>(CAppMoneyLenderForm::kFormId, 3);
  ASSERT_NE(lender, nullptr);
  type(lender, u"2000");
  EXPECT_EQ(captain.m_money, bank::kMoneyCap);
  EXPECT_EQ(captain.m_debt, 500) << "only what the purse takes is lent";
}

// The four deals on a running story game, as the two screens strike them:
// a refusal moves nothing, a deal moves what its rule says and no more.
// Shortcut, on purpose: each row sets the purse, the stores or the hull
// directly and calls the deal itself, to reach edge states (the money cap,
// a full hold, a debt) that playing to would take hours; the screen tests
// above walk the same deals through the dialogs as a player does.
TEST_F(BankScreens, TheDealsMoveOnlyWhatTheirRulesAllow) {
  // Each row gives the state before, the amount asked and the state after. For the withdrawal the
  // cap stops, the purse is 300 below the cap, so 300 of 5000 move and 4700 stay saved. The credit
  // limit comes from the purse: with 2000 in it, 4000 is lent and 4001 is not.
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJCharacter& captain = *game->getCaptain();
  enum Way { kDeposit, kWithdraw, kBorrow, kRepay };
  const struct {
    const char* what;
    Way way;
    Money money, savings, debt, amount;
    Money moneyAfter, savingsAfter, debtAfter;
    bank::Talk talk;
  } cases[] = {
      {"a deposit", kDeposit, 5000, 0, 0, 4000, 1000, 4000, 0, bank::kDepositSmall},
      {"a deposit the purse is short of", kDeposit, 500, 0, 0, 501, 500, 0, 0, bank::kDepositShort},
      {"a withdrawal", kWithdraw, 100, 5000, 0, 2000, 2100, 3000, 0, bank::kWithdrawSmall},
      {"more than is saved", kWithdraw, 100, 5000, 0, 5001, 100, 5000, 0, bank::kNoTalk},
      {"a withdrawal the cap stops", kWithdraw, bank::kMoneyCap - 300, 5000, 0, 5000, bank::kMoneyCap, 4700, 0,
       bank::kWithdrawSmall},
      {"a loan at the limit: twice the purse", kBorrow, 2000, 0, 0, 4000, 6000, 0, 4000, bank::kBorrowSmall},
      {"a loan above the limit", kBorrow, 2000, 0, 0, 4001, 2000, 0, 0, bank::kNoTalk},
      {"a second loan", kBorrow, 2000, 0, 10, 100, 2000, 0, 10, bank::kBorrowInDebt},
      {"a repayment", kRepay, 1000, 0, 3000, 400, 600, 0, 2600, bank::kRepayPart},
      {"more repaid than owed", kRepay, 5000, 0, 1000, 3000, 4000, 0, 0, bank::kRepayMore},
      {"an empty purse repays nothing", kRepay, 0, 0, 1000, 500, 0, 0, 1000, bank::kNoTalk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    captain.m_money = c.money;
    captain.m_savings = c.savings;
    captain.m_debt = c.debt;
    // The keeper answers before anything moves: the talk's random draw
    // comes before any a resumed task makes, as it always did.
    int answers = 0;
    // Captures by reference, so the checks see the captain as he is at the moment of the call. A
    // deal that moved the money first would fail here, even with the right final sums.
    const bank::Answer answer = [&](bank::Talk talk) {
      ++answers;
      EXPECT_EQ(talk, c.talk);
      EXPECT_EQ(captain.m_money, c.money);
      EXPECT_EQ(captain.m_savings, c.savings);
      EXPECT_EQ(captain.m_debt, c.debt);
    };
    // Each deal gets the same amount and answer and reads purse, savings and debt from the game
    // itself.
    bank::Deal deal;
    switch (c.way) {
      case kDeposit: deal = bank::depositFromPurse(*game, c.amount, answer); break;
      case kWithdraw: deal = bank::withdrawToPurse(*game, c.amount, answer); break;
      case kBorrow: deal = bank::borrowIntoPurse(*game, c.amount, answer); break;
      case kRepay: deal = bank::repayFromPurse(*game, c.amount, answer); break;
    }
    // Once for each deal, refusals included: even kNoTalk is reported through the answer, so a
    // caller can count on being called.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(deal.talk, c.talk);
    EXPECT_EQ(captain.m_money, c.moneyAfter);
    EXPECT_EQ(captain.m_savings, c.savingsAfter);
    EXPECT_EQ(captain.m_debt, c.debtAfter);
  }
}

// Opens the governor four times over one game, each time with a different state of the port: an
// offer, the offer taken, a port without its mark, and free trade.
TEST_F(BankScreens, TheGovernorOffersTheHomePortsTaskAndItStartsWhenAccepted) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJPortList& ports = *game->getPortList();
  const int16_t home = game->getCurrentPort();
  const int16_t offered = ports.getOfferedTask(home);
  // ASSERT and not EXPECT, as the number is used below to ask for the title and the running task.
  ASSERT_NE(offered, -1) << "a new story game offers a task at home";

  auto* governor = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
  ASSERT_NE(governor, nullptr);
  EXPECT_TRUE(governor->hasOffer());
  EXPECT_EQ(governor->talk(), bank::kGovernorOffer);
  EXPECT_EQ(governor->getGadgetValue(CAppGovernorForm::kPortrait), CAppGovernorForm::kPortraitGround);
  char16_t title[COBJTasksManager::kTextCapacity] = {};
  game->getTasksManager()->getTaskTitle(offered, title, COBJTasksManager::kTextCapacity);
  EXPECT_EQ(std::u16string(governor->getGadgetText(CAppGovernorForm::kTaskTitle)), std::u16string(title));
  EXPECT_NE(governor->getGadget(CAppGovernorForm::kAccept), nullptr);

  // Accepting must do three things together: start the task, take the offer from the port and
  // close the screen. If the offer stayed, the same task could be taken again.
  press(governor, CAppGovernorForm::kAccept);
  EXPECT_TRUE(governor->isClosing());
  EXPECT_NE(game->getTasksManager()->runningTask(offered), nullptr) << "the task runs";
  EXPECT_EQ(ports.getOfferedTask(home), -1) << "and the port offers it no more";
  program.run(20);
  // Answers the boxes the new task opens, one by one, until none is left. A box left open would
  // lie above the next screen.
  while (answerBox()) {
  }

  // With the offer gone the picture changes to the seal, and title, reward and accept button are
  // not made at all.
  auto* again = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->hasOffer());
  EXPECT_EQ(again->talk(), bank::kGovernorNoOffer);
  EXPECT_EQ(again->getGadgetValue(CAppGovernorForm::kPortrait), CAppGovernorForm::kSeal);
  for (uint16_t id : {uint16_t(CAppGovernorForm::kAccept), uint16_t(CAppGovernorForm::kTaskTitle),
                      uint16_t(CAppGovernorForm::kRewardLabel), uint16_t(CAppGovernorForm::kReward)})
    EXPECT_EQ(again->getGadget(id), nullptr) << id;
  again->markClosing();
  program.run(20);

  // A port outside the story, and free trade, never show an offer.
  ports.setTaskMarked(home, 0);
  auto* unmarked = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
  ASSERT_NE(unmarked, nullptr);
  EXPECT_EQ(unmarked->talk(), bank::kGovernorNoStory);
  unmarked->markClosing();
  program.run(20);
  game->m_gameMode = kAppGameModeFreeTrade;
  // Puts the offer back, so that its absence on the screen comes from the game mode and not from
  // an empty port.
  ports.setOfferedTask(home, offered);
  auto* freeTrade = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
  ASSERT_NE(freeTrade, nullptr);
  EXPECT_EQ(freeTrade->talk(), bank::kGovernorFreeTrade);
  EXPECT_FALSE(freeTrade->hasOffer());
  EXPECT_EQ(freeTrade->getGadget(kAppGadgetTaskButton), nullptr);
  // Puts the mode back, so that the game is a story game again when the fixture takes it down.
  game->m_gameMode = kAppGameModeStory;
}

// Adds eleven tasks, 60 to 70, and starts the first ten, which is as many as can run at once. Task
// 70 is then offered and cannot start.
TEST_F(BankScreens, AnOfferThatCannotStartStaysOffered) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  for (int t = 60; t < 71; ++t) addTask(t, "port startport given\nhold fish 5\n");
  for (int16_t t = 60; t < 70; ++t) startAndRun(*game, t);
  COBJTasksManager& tasks = *game->getTasksManager();
  ASSERT_EQ(tasks.runningCount(), 10);
  const int16_t home = game->getCurrentPort();
  game->getPortList()->setOfferedTask(home, 70);

  auto* governor = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
  ASSERT_NE(governor, nullptr);
  ASSERT_TRUE(governor->hasOffer());
  press(governor, CAppGovernorForm::kAccept);
  EXPECT_EQ(tasks.runningTask(70), nullptr);
  // The offer may be withdrawn only after the task has started. Taken away first, it would be lost
  // to the player for good.
  EXPECT_EQ(game->getPortList()->getOfferedTask(home), 70) << "the offer waits for room in the journal";
  EXPECT_FALSE(governor->isClosing());
  // rfind from position 0 tests the beginning of the text, so the rest of the sentence may change.
  EXPECT_EQ(std::u16string(governor->getGadgetText(CAppGovernorForm::kTalk)).rfind(u"You carry too many", 0), 0u);
}


// The task button stands where a task character waits, in each of the three
// buildings, and leads to that building's task offer.
TEST_F(BankScreens, EachBuildingsTaskButtonOpensItsOffer) {
  // Each row places the same character in another building with a fresh task, numbers 2 to 4, and
  // goes from the button to the offer.
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  const struct {
    uint16_t form;
    uint8_t kind;
    const char* place;
  } buildings[] = {{CAppBankForm::kFormId, 0, "bank"},
                   {CAppMoneyLenderForm::kFormId, 3, "lender"},
                   {CAppGovernorForm::kFormId, 1, "governor"}};
  int16_t task = 2;
  for (const auto& b : buildings) {
    SCOPED_TRACE(b.place);
    // The task stops at its talk line, which makes the character wait in the named building. That
    // wait is what puts the button on the screen.
    addTask(task, std::string("port startport given\ncharacter bart key 1 first master\nplace 1 at startport in ") +
                      b.place + "\ntalk bart arms-thanks\nhold fish 5\n");
    startAndRun(*game, task);
    // Opened directly and not through the helper, because the three screens have different classes
    // and only the common form is needed.
    CKVFForm* screen = forms->openForm(b.form, AppNewScreen(b.form), 0) == kKVOk ? forms->getTopForm() : nullptr;
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getGadget(kAppGadgetTaskButton), nullptr);
    press(screen, kAppGadgetTaskButton);
    EXPECT_TRUE(screen->isClosing());
    CKVFForm* offer = forms->getTopForm();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getFormId(), kAppFormTaskOffer);
    // The offer learns from its argument which building it was opened from, so the value must
    // match the building's kind.
    EXPECT_EQ(offer->getArgument(), b.kind);
    EXPECT_NE(offer->getGadget(CAppTaskAskForm::kFirstLine), nullptr) << "the character's line";
    offer->markClosing();
    program.run(20);
    // Ends the wait, so that the character of this row no longer waits when the next building is
    // opened.
    game->getTasksManager()->clearWait(task);
    ++task;
  }
}

// A building's name stands in the title tab only where the tab clears the
// minimise button; a longer one leaves the layout's title.
TEST_F(BankScreens, ANameTooWideForTheTitleTabLeavesTheLayoutsTitle) {
  // Writes each name straight into the port and opens the governor, which picks its title on
  // opening. The long name must give way to the layout's title, and the short one must be shown.
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  COBJPortList& ports = *game->getPortList();
  // getPortAt takes a position in the list, while the game holds the port's number, so the number
  // is converted first.
  COBJPort* port = ports.getPortAt(ports.indexOfPort(game->getCurrentPort()));
  ASSERT_NE(port, nullptr);
  const struct {
    const char16_t* name;
    bool shown;
  } cases[] = {{u"Residence of Don Bartolomeo Fernandez de la Vega", false}, {u"The Residence", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    KVFWStrCopy(port->m_buildingNames[COBJPort::kNameGovernor], COBJPort::kTextLength, c.name);
    auto* governor = open<CAppGovernorForm>(CAppGovernorForm::kFormId, 1);
    ASSERT_NE(governor, nullptr);
    // Compares two truths: whether the title is the port's name and whether it should be. That way
    // one line serves both rows.
    EXPECT_EQ(std::u16string(governor->getTitle()) == c.name, c.shown);
    // Checked for the layout's title too: whichever text is used, the right edge of the tab must
    // not pass the left edge of the button.
    const KVRect& tab = governor->getTitleRect();
    EXPECT_LE(tab.x + tab.width, program.app()->minimise->areaX) << "the tab runs under the minimise button";
    governor->markClosing();
    program.run(20);
  }
}

}  // namespace
