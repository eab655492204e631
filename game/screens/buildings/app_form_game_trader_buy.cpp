#include "game/screens/buildings/app_form_game_trader_buy.h"

#include <new>

#include "framework/kvf_events.h"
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
  COBJTrader* t = trader();
  COBJCharacter* c = captain();
  if (!t || !c || row < 0 || row >= kRows || t->m_stock[row] == COBJTrader::kEmpty) return;
  const uint16_t id = t->m_stock[row];
  const int64_t price = itemPrice(id);
  if (c->m_money < price) {
    tellPlayer(kShortTitle, kShortText);
    return;
  }
  // A captain whose fifty slots are full would pay for a doll he cannot keep.
  bool room = false;
  for (const ItemSlot& slot : c->m_items) room = room || slot.itemId == COBJCharacter::kNoItem;
  if (!room) {
    tellPlayer(kNoRoomTitle, kNoRoomText);
    return;
  }
  say('4', '5');
  removeRow(row);
  c->setMoney(c->m_money - price);
  showPurseChanged();
  c->addItem(id, COBJCharacter::kNoTimer);
  t->m_stock[row] = COBJTrader::kEmpty;
  playSound(kSoundBought);
}

int32_t CAppTraderBuyForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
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
