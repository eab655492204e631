/*
 * Gives the shared money house form the lender's rules: borrowing is the first choice and repaying
 * the second, as passed by the constructor. most() supplies the limit for the selected choice, and
 * commit() carries out the deal, then clears the entry and shows the new purse and debt.
 */
#include "game/screens/buildings/app_form_game_money_lender.h"

#include "game/layout_ids/money_lender_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/world/app_object_character.h"

namespace {
namespace ids = layout_ids::money_lender;
using ids::kStringMoney, ids::kStringDebt;
constexpr uint8_t kBuilding = 3;
constexpr int32_t kLender = 2;
}  // namespace

CAppMoneyLenderForm::CAppMoneyLenderForm() : CAppMoneyHouseForm(kBuilding, kLender, kPictureSet, kBorrow, kRepay) {}
CAppMoneyLenderForm::~CAppMoneyLenderForm() = default;

bank::Money CAppMoneyLenderForm::creditLimit() const {
  const CAppGameForm* g = game();
  return g ? bank::creditLimit(*g) : 0;
}

void CAppMoneyLenderForm::fill() {
  CAppGameForm* g = game();
  const COBJCharacter* c = captain();
  if (!g || !c) return;
  // Reads m_lenderVisited before the next line sets it, so the first-visit greeting can still be
  // chosen.
  say(bank::lenderGreeting(g->m_lenderVisited == 0, c->m_money, c->m_debt));
  g->m_lenderVisited = 1;
  showRate(kAppModifierDebtRate);
  showLines();
}

void CAppMoneyLenderForm::showLines() {
  const COBJCharacter* c = captain();
  if (!c) return;
  // The lender's lines put the amount straight after the name.
  showAmount(kMoneyLine, kStringMoney, c->m_money, false);
  showAmount(kAccountLine, kStringDebt, c->m_debt, false);
}

bank::Money CAppMoneyLenderForm::most() const {
  const COBJCharacter* c = captain();
  if (!c) return 0;
  // Borrowing depends on the existing debt and the credit limit as well as the purse; repaying
  // looks only at purse and debt.
  if (firstSelected()) return bank::borrowMost(c->m_money, c->m_debt, creditLimit());
  return bank::repayMost(c->m_money, c->m_debt);
}

void CAppMoneyLenderForm::commit(bank::Money amount) {
  CAppGameForm* g = game();
  if (!g || !captain() || amount <= 0) return;
  // The lender does not count in billions: the entry shows the most it
  // holds, and nothing is lent or paid.
  if (amount >= bank::kEntryRefused) {
    // The entry is replaced, not cleared, and the early return keeps the amount away from both
    // deals.
    setEntry(bank::kEntryMost);
    return;
  }
  const bank::Answer keeper = [this](bank::Talk talk) { say(talk); };
  // The deal reports back through keeper, so the lender's reply appears through say() and the
  // returned value can be ignored.
  if (firstSelected()) (void)bank::borrowIntoPurse(*g, amount, keeper);
  else if (secondSelected()) (void)bank::repayFromPurse(*g, amount, keeper);
  clearEntry();
  showLines();
}
