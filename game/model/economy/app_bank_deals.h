// The rules of the bank, the money lender and the governor's residence as
// plain values: which table of talk a keeper answers from, what a deposit,
// a withdrawal, a loan or a repayment really moves, what the Most key
// writes, and how an interest rate is shown, so every rule is checked as a
// table; then the four deals on the running game that follow them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class CAppGameForm;

namespace bank {

using Money = int64_t;

// The talk tables, by number: 17 is text table sT17 with its index sI17.
// 0 means no talk is chosen.
enum Talk : uint8_t {
  kNoTalk = 0,
  kGovernorOffer = 10,
  kGovernorFreeTrade = 14,
  kGovernorNoStory = 15,
  kGovernorNoOffer = 16,
  kBankFirstVisit = 17,
  kBankModest = 18,
  kBankRefused = 19,
  kBankRichPurse = 20,
  kBankRichSavings = 21,
  kBankEmpty = 22,
  kDepositShort = 23,
  kDepositSmall = 24,
  kDepositLarge = 25,
  kWithdrawSmall = 26,
  kWithdrawLarge = 27,
  kWithdrawAll = 28,
  kLenderModest = 29,
  kLenderFirstVisit = 30,
  kLenderPoor = 31,
  kLenderCanRepay = 33,
  kLenderRich = 34,
  kRepayMore = 35,
  kRepayPart = 36,
  kRepayAll = 37,
  kBorrowInDebt = 38,
  kBorrowSmall = 39,
  kBorrowLarge = 40,
};

// The purse never holds more than this; gold that would pass it stays
// where it was.
constexpr Money kMoneyCap = 2000000000;
// The most an amount entry holds.
constexpr Money kEntryMost = 999999999;
// An entry of this or more is refused at the money lender.
constexpr Money kEntryRefused = 1000000000;
// Up to these a deposit, a withdrawal and a loan count as small.
constexpr Money kSmallAmount = 10000;
constexpr Money kSmallLoan = 100000;
// Above this a captain counts as rich.
constexpr Money kRich = 1000000;
// Below this a purse counts as empty at the money lender.
constexpr Money kPoorPurse = 100;
// The captain the bank refuses.
constexpr int16_t kRefusedCaptain = 4;

// The greeting on entering; firstVisit is the game's visited flag still clear.
Talk bankGreeting(int16_t captain, bool firstVisit, Money money, Money savings);
Talk lenderGreeting(bool firstVisit, Money money, Money debt);
// offeredTask -1: the port offers nothing.
Talk governorTalk(bool story, bool taskMarked, int16_t offeredTask);

// What one deal does: the gold that moves (0: nothing changes) and the
// keeper's answer.
struct Deal {
  Money amount = 0;
  Talk talk = kNoTalk;
};
// Purse to savings; a purse short of the amount moves nothing.
Deal deposit(Money money, Money amount);
// Savings to purse; savings short of the amount move nothing, and no more
// than the purse has room for moves.
Deal withdraw(Money money, Money savings, Money amount);
// A loan up to the limit (gold) while nothing is owed, no more than the
// purse has room for.
Deal borrow(Money money, Money debt, Money limit, Money amount);
// Pays the debt from the purse: never more than is owed nor more than the
// purse holds; an empty purse pays nothing.
Deal repay(Money money, Money debt, Money amount);

// What the Most key writes (at most kEntryMost, never below 0).
Money depositMost(Money money);
Money withdrawMost(Money money, Money savings);
Money borrowMost(Money money, Money debt, Money limit);
Money repayMost(Money money, Money debt);

// A rate in hundredths of a percent (the low 16 bits of the modifier) as
// the whole number, a point and the hundredths: 100 is "1.0", 105 "1.05",
// 150 "1.50". out holds at least 12 characters.
void formatRate(int64_t modifier, char16_t* out, size_t capacity);

// The deals on the running game. Each moves what its rule says between the
// captain's purse and savings or debt and tells a waiting story task what
// moved (a loan tells none); the answer carries the keeper's talk. Without
// a captain nothing moves.
// The money lender's limit: the credit modifier in whole gold.
Money creditLimit(const CAppGameForm& world);
// The keeper answers first (answer gets the talk before any gold moves):
// the talk and a story task resumed by the deal draw from the same random
// numbers, so the order keeps a game's texts and names what they were.
using Answer = std::function<void(Talk)>;
Deal depositFromPurse(CAppGameForm& world, Money amount, const Answer& answer = {});
Deal withdrawToPurse(CAppGameForm& world, Money amount, const Answer& answer = {});
Deal borrowIntoPurse(CAppGameForm& world, Money amount, const Answer& answer = {});
Deal repayFromPurse(CAppGameForm& world, Money amount, const Answer& answer = {});

}  // namespace bank
