/*
 * Fills, prices and clears the trader's rows and hands over from one of his screens to the next.
 * Trader and character are looked up through the running game on each use, and either may be null.
 * Item records are loaded into short-lived CDataItem objects that are freed when the method
 * returns.
 */
#include "game/screens/buildings/app_trader_screens.h"

#include <memory>
#include <new>

#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_npc.h"
#include "game/ui/app_screen_support.h"

int CAppTraderScreen::rowOf(uint16_t gadgetId, uint16_t first, int step) {
  // With first 4026 and step 3 the rows are 4026, 4029 and 4032, so gadget 4029 gives row 1 and
  // 4030 gives -1.
  for (int row = 0; row < kRows; ++row)
    if (gadgetId == first + step * row) return row;
  return -1;
}

int64_t CAppTraderScreen::itemPrice(uint16_t itemId) const {
  std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(const_cast<CAppTraderScreen*>(this)));
  if (!item || item->load(itemId) < 0) return 0;
  return int64_t(item->price());
}

COBJTrader* CAppTraderScreen::trader() const {
  CAppGameForm* g = game();
  return g ? g->m_trader : nullptr;
}

COBJNpc* CAppTraderScreen::traderCharacter() const {
  const COBJTrader* t = trader();
  return t ? t->m_character : nullptr;
}

void CAppTraderScreen::showTrader() {
  if (const COBJNpc* who = traderCharacter()) setTitle(who->m_fullName);
  setGadgetValue(kKeeperFace, kPortraitGround);
}

void CAppTraderScreen::showRow(int row, uint16_t itemId, int64_t price) {
  std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(this));
  // An unreadable record leaves the name gadget as it was, while the price below is still written.
  if (item && item->load(itemId) >= 0) setGadgetText(nameOf(row), item->name);
  char16_t gold[64] = {};
  if (CAppGameForm* g = game()) g->formatMoney(price, gold, 0);
  setGadgetText(priceOf(row), gold);
}

void CAppTraderScreen::removeRow(int row) {
  // Row 1 names 4028, 4029, 4030, 4038, 4035 and 2407. removeAll() skips ids that the layout
  // lacks, so one list serves buying and selling.
  removeAll({infoOf(row), nameOf(row), buyOf(row), sellOf(row), priceOf(row), frameOf(row)});
}

void CAppTraderScreen::moveTo(uint16_t formId) {
  (void)AppOpenScreen(this, formId, 0);
  invalidate();
  markClosing();
}

void CAppTraderScreen::onDraw() {
  const COBJNpc* who = traderCharacter();
  drawFace(kKeeperFace, who ? who->m_portrait : nullptr);
}
