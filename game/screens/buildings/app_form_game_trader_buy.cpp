/*
 * Shows the trader's stock for sale and carries out a purchase. A row number is also the index of
 * a place in m_stock, and filling, buying and the info button all rely on that. Buying goes
 * through the deals code, and a completed deal takes away just the row that was sold instead of
 * filling the form again.
 */
#include "game/screens/buildings/app_form_game_trader_buy.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/model/economy/app_deals.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/buildings/app_form_game_trader.h"
#include "game/ui/app_screen_support.h"

CAppTraderBuyForm::CAppTraderBuyForm() = default;
CAppTraderBuyForm::~CAppTraderBuyForm() = default;

int32_t CAppTraderBuyForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppTraderBuyForm::fill() {
  showTrader();
  say('4', '3');
  const COBJTrader* t = trader();
  int shown = 0;
  for (int row = 0; row < kRows; ++row) {
    // Without a trader each place reads as empty, so the rows are all removed and the 4/4 line
    // replaces the greeting.
    const uint16_t id = t ? t->m_stock[row] : COBJTrader::kEmpty;
    if (id == COBJTrader::kEmpty) {
      removeRow(row);
      continue;
    }
    showRow(row, id, itemPrice(id));
    ++shown;
  }
  if (shown == 0) say('4', '4');
}

void CAppTraderBuyForm::buy(int row) {
  const COBJTrader* t = trader();
  CAppGameForm* g = game();
  // The row is tested against its bounds before it indexes m_stock, so the order of these
  // conditions matters.
  if (!t || !g || row < 0 || row >= kRows || t->m_stock[row] == COBJTrader::kEmpty) return;
  switch (deals::buyDoll(*g, row, itemPrice(t->m_stock[row]))) {
    case deals::Answer::kDone: break;
    case deals::Answer::kShortOfMoney: tellPlayer(kShortTitle, kShortText); return;
    case deals::Answer::kNoRoom: tellPlayer(kNoRoomTitle, kNoRoomText); return;
    default: return;
  }
  say('4', '5');
  // The rows below do not move up, since each must stay on its own stock place.
  removeRow(row);
  showPurseChanged();
  playSound(kSoundBought);
}

int32_t CAppTraderBuyForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
  // An emptied place opens nothing, but the press still counts as handled.
  if (const int row = rowOf(id, kInfo, 3); row >= 0) {
    const COBJTrader* t = trader();
    if (t && t->m_stock[row] != COBJTrader::kEmpty) (void)AppOpenScreen(this, kAppScreenVoodooInfo, t->m_stock[row]);
    return kKVHandled;
  }
  if (const int row = rowOf(id, kBuy, 3); row >= 0) {
    buy(row);
    return kKVHandled;
  }
  if (id == kBack) {
    moveTo(CAppTraderForm::kFormId);
    return kKVHandled;
  }
  return kKVNotHandled;
}
