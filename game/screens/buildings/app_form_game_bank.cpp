/*
 * Puts the bank's own rules on top of the shared money house form: the greeting, the two amount
 * lines, the limit for each action and the deal itself. The first choice is deposit and the second
 * withdraw, in the order the constructor passes them, and most() and commit() both rely on that
 * order.
 */
#include "game/screens/buildings/app_form_game_bank.h"

#include "game/layout_ids/bank_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/world/app_object_character.h"

namespace {
namespace ids = layout_ids::bank;
using ids::kStringMoney, ids::kStringSavings;
constexpr uint8_t kBuilding = 0;
constexpr int32_t kBanker = 0;
}  // namespace

CAppBankForm::CAppBankForm() : CAppMoneyHouseForm(kBuilding, kBanker, kPictureSet, kDeposit, kWithdraw) {}
CAppBankForm::~CAppBankForm() = default;

void CAppBankForm::fill() {
  CAppGameForm* g = game();
  const COBJCharacter* c = captain();
  if (!g || !c) return;
  // The greeting must be chosen before the next line sets m_bankVisited, or the first visit would
  // never be recognised.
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
  showAmount(kMoneyLine, kStringMoney, c->m_money, true);
  showAmount(kAccountLine, kStringSavings, c->m_savings, true);
}

bank::Money CAppBankForm::most() const {
  const COBJCharacter* c = captain();
  if (!c) return 0;
  if (firstSelected()) return bank::depositMost(c->m_money);
  // The purse counts here too, not only the savings, as the money withdrawn ends up in it.
  return bank::withdrawMost(c->m_money, c->m_savings);
}

void CAppBankForm::commit(bank::Money amount) {
  CAppGameForm* g = game();
  // fill() removes kEntry for the refused captain, so this check also stops any deal for him.
  if (!g || !captain() || amount <= 0 || !getGadget(kEntry)) return;
  const bank::Answer keeper = [this](bank::Talk talk) { say(talk); };
  if (firstSelected()) (void)bank::depositFromPurse(*g, amount, keeper);
  else if (secondSelected()) (void)bank::withdrawToPurse(*g, amount, keeper);
  clearEntry();
  showLines();
}
