/*
 * Lists the dolls the captain carries and sells them to the trader one at a time. fill() rebuilds
 * m_list from the captain's items and shows the window of rows that starts at m_scroll, so a doll
 * is reached as entry(m_scroll + row). Scrolling and selling change the scroll state first and
 * then call refresh() to reload the form. The greeting is kept in the form and chosen anew only
 * after a sale.
 */
#include "game/screens/buildings/app_form_game_trader_sell.h"

#include <memory>
#include <new>

#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_deals.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/buildings/app_form_game_trader.h"
#include "game/ui/app_screen_support.h"

CAppTraderSellForm::CAppTraderSellForm() {
  for (uint16_t& id : m_list) id = kKVNoId;
}
CAppTraderSellForm::~CAppTraderSellForm() = default;

int32_t CAppTraderSellForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppTraderSellForm::fill() {
  showTrader();
  CAppGameForm* g = game();
  // The flag keeps the same greeting while the player scrolls; sell() clears it to get a new one.
  if (!m_greetingChosen && g)
    KVFWStrCopy(m_greeting, kGreetingSize,
                g->getRandomText(kAppTextsTraderBuyingBack, g->getCurrentPort()));
  setGadgetText(kSpeech, m_greeting);

  m_count = 0;
  for (uint16_t& id : m_list) id = kKVNoId;
  if (const COBJCharacter* c = captain()) {
    // One record is reused for all item slots. If it cannot be allocated, the list stays empty.
    std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(this));
    for (const ItemSlot& slot : c->m_items) {
      if (!item || slot.itemId == COBJCharacter::kNoItem || m_count >= kListSize) continue;
      if (item->load(slot.itemId) >= 0 && item->kind == COBJTrader::kDollKind) m_list[m_count++] = slot.itemId;
    }
  }
  m_greetingChosen = 1;
  // A list that shrank under the rows starts from its top again.
  if (m_scroll > 0 && m_scroll >= m_count) m_scroll = 0;

  int shown = 0;
  for (int row = 0; row < kRows; ++row) {
    // Entries past the last doll hold kKVNoId, and entry() gives the same for an index outside the
    // array, so surplus rows are removed.
    const uint16_t id = entry(m_scroll + row);
    if (id == kKVNoId) {
      removeRow(row);
      continue;
    }
    // sell() works out the same half price, so the two must change together.
    showRow(row, id, itemPrice(id) / 2);
    ++shown;
  }
  if (shown == 0) say('4', '7');
  if (m_scroll == 0) removeAll({kUp});
  // With five dolls and three rows, scroll 2 shows the last one: 5 <= 2 + 3, so the down button
  // goes.
  if (m_count <= m_scroll + kRows) removeAll({kDown});
}

KVStatus CAppTraderSellForm::refresh() {
  invalidate();
  const KVStatus st = reload();
  if (st < 0) return KVF_FAIL(sourceName(), st);
  invalidate();
  return kKVOk;
}

KVStatus CAppTraderSellForm::scroll(int by) {
  const int to = int(m_scroll) + by;
  // With five dolls and three rows, a step down to 2 passes and a step to 3 is refused, as 3 + 3 >
  // 5. A refused step is no error and causes no reload.
  if (to < 0 || (by > 0 && to + kRows > int(m_count))) return kKVOk;
  m_scroll = uint8_t(to);
  return refresh();
}

KVStatus CAppTraderSellForm::sell(int row) {
  CAppGameForm* g = game();
  const uint16_t id = entry(m_scroll + row);
  // The row needs its own check: at scroll 2, row -1 would reach entry 1, which is a real doll.
  if (!g || row < 0 || row >= kRows || id == kKVNoId) return kKVOk;
  const deals::Answer sold = deals::sellDoll(*g, id, itemPrice(id) / 2);
  if (sold == deals::Answer::kPurseFull) tellPlayer(kFullTitle, kFullText);
  if (sold != deals::Answer::kDone) return kKVOk;
  showPurseChanged();
  // The state is reset before refresh(), so the rebuilt list starts at the top with a new
  // greeting.
  m_scroll = 0;
  m_greetingChosen = 0;
  m_count = 0;
  playSound(kSoundSold);
  return refresh();
}

int32_t CAppTraderSellForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
  if (const int row = rowOf(id, kInfo, 3); row >= 0) {
    const uint16_t item = entry(m_scroll + row);
    if (item != kKVNoId) (void)AppOpenScreen(this, kAppScreenItemInfo, item);
    return kKVHandled;
  }
  if (const int row = rowOf(id, kSell, 1); row >= 0) {
    (void)sell(row);
    return kKVHandled;
  }
  switch (id) {
    case kUp: (void)scroll(-1); return kKVHandled;
    case kDown: (void)scroll(1); return kKVHandled;
    case kBack: moveTo(CAppTraderForm::kFormId); return kKVHandled;
    default: return kKVNotHandled;
  }
}
