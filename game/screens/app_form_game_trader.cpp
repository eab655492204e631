/*
 * Runs the trader's menu, the list of dolls for sale and the list of dolls the captain can sell,
 * all on the base CAppTraderScreen with its row helpers and screen changes. The buying rows match
 * the trader's stock slots by index, while the selling rows are a window, starting at m_scroll, on
 * a list gathered from the captain's items. Both deals finish their checks before they change
 * purse or items, and a sale pays half of itemPrice().
 */
#include "game/screens/app_form_game_trader.h"

#include <memory>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_trade.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/screens/app_form_tavern.h"
#include "game/screens/app_screen_support.h"
#include "game/screens/app_task_screens.h"

// --- what the three screens share ---

int CAppTraderScreen::rowOf(uint16_t gadgetId, uint16_t first, int step) {
  // Finds the row whose id is first + step * row: with first 100 and step 3, id 103 is row 1 and
  // 104 gives -1.
  for (int row = 0; row < kRows; ++row)
    if (gadgetId == first + step * row) return row;
  return -1;
}

int64_t CAppTraderScreen::itemPrice(uint16_t itemId) const {
  // The item is a temporary child of this screen, freed on return; the cast gives it the non-const
  // parent from a const method.
  std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(const_cast<CAppTraderScreen*>(this)));
  // An item that cannot be made or loaded counts as price 0.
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
  if (item && item->load(itemId) >= 0) setGadgetText(nameOf(row), item->name);
  // Starts zeroed, so the price text is empty when there is no game to format it.
  char16_t gold[64] = {};
  if (CAppGameForm* g = game()) g->formatMoney(price, gold, 0);
  setGadgetText(priceOf(row), gold);
}

void CAppTraderScreen::removeRow(int row) {
  // Lists both the buy and the sell gadget, because both lists remove their rows through this
  // method.
  removeAll({infoOf(row), nameOf(row), buyOf(row), sellOf(row), priceOf(row), frameOf(row)});
}

void CAppTraderScreen::moveTo(uint16_t formId, CKVFForm* screen) {
  (void)AppOpenScreen(this, formId, screen, 0);  // reports its own failure
  invalidate();
  markClosing();
}

void CAppTraderScreen::onDraw() {
  const COBJNpc* who = traderCharacter();
  drawFace(kKeeperFace, who ? who->m_portrait : nullptr);
}

// --- the trader's menu ---

CAppTraderForm::CAppTraderForm() = default;
CAppTraderForm::~CAppTraderForm() = default;

int32_t CAppTraderForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  showTrader();
  setGadgetValue(kCaptainFace, kPortraitGround);
  say('4', '2');
  // The offer button stays only if a task conversation exists for this kind of building.
  if (!AppHasTaskConversation(this, kBuildingKind)) removeAll({kTaskOffer});
  return kKVHandled;
}

int32_t CAppTraderForm::onGadgetEvent(const GadgetEvent& event) {
  switch (event.gadgetId) {
    case kToBuy: moveTo(CAppTraderBuyForm::kFormId, new (std::nothrow) CAppTraderBuyForm()); return kKVHandled;
    case kToSell: moveTo(CAppTraderSellForm::kFormId, new (std::nothrow) CAppTraderSellForm()); return kKVHandled;
    case kTaskOffer:
      // Unlike the other buttons this does not go through moveTo(), so the menu is not marked as
      // closing.
      AppOpenTaskOffer(this, kBuildingKind);
      invalidate();
      return kKVHandled;
    case kBack: moveTo(CAppTavernForm::kFormId, new (std::nothrow) CAppTavernForm()); return kKVHandled;
    default: return kKVNotHandled;
  }
}

void CAppTraderForm::onDraw() {
  // The base draws the trader's face; only the captain's is added here.
  CAppTraderScreen::onDraw();
  drawFace(kCaptainFace, captainPortrait());
}

// --- the trader's dolls ---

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
    // Without a trader every row counts as empty, so all are removed and the empty-stock line is
    // spoken.
    const uint16_t id = t ? t->m_stock[row] : COBJTrader::kEmpty;
    if (id == COBJTrader::kEmpty) {
      // Later rows do not move up, so a row number remains a valid index into m_stock.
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
  // The row range is tested before m_stock is indexed, and the order of these conditions must keep
  // it so.
  if (!t || !c || row < 0 || row >= kRows || t->m_stock[row] == COBJTrader::kEmpty) return;
  const uint16_t id = t->m_stock[row];
  const int64_t price = itemPrice(id);
  // An exact purse is enough: 500 buys a doll priced 500.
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
  // Only this row goes, without a new fill(), so the others keep their numbers.
  removeRow(row);
  c->setMoney(c->m_money - price);
  showPurseChanged();
  c->addItem(id, COBJCharacter::kNoTimer);
  // With the slot empty, another buy or info press for this row does nothing.
  t->m_stock[row] = COBJTrader::kEmpty;
  playSound(kSoundBought);
}

int32_t CAppTraderBuyForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
  // Info and buy ids both advance by three per row, so each is matched against its own first id.
  if (const int row = rowOf(id, kInfo, 3); row >= 0) {
    const COBJTrader* t = trader();
    if (t && t->m_stock[row] != COBJTrader::kEmpty)
      (void)AppOpenScreen(this, kAppFormInfo, AppNewVoodooInfoForm(), t->m_stock[row]);
    return kKVHandled;
  }
  if (const int row = rowOf(id, kBuy, 3); row >= 0) {
    buy(row);
    return kKVHandled;
  }
  if (id == kBack) {
    moveTo(CAppTraderForm::kFormId, new (std::nothrow) CAppTraderForm());
    return kKVHandled;
  }
  return kKVNotHandled;
}

// --- the captain's dolls ---

CAppTraderSellForm::CAppTraderSellForm() {
  // Marks every place as holding no item until fill() gathers the list.
  for (uint16_t& id : m_list) id = kNone;
}
CAppTraderSellForm::~CAppTraderSellForm() = default;

int32_t CAppTraderSellForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppTraderSellForm::fill() {
  showTrader();
  CAppGameForm* g = game();
  // The random greeting is picked once and kept in m_greeting, so refilling after a scroll shows
  // the same words. sell() clears the flag to have a new one picked.
  if (!m_greetingChosen && g)
    KVFWStrCopy(m_greeting, kGreetingSize,
                g->getRandomText(KV_FOURCC('s', 'T', '4', '6'), KV_FOURCC('s', 'I', '4', '6'), g->getCurrentPort()));
  setGadgetText(kSpeech, m_greeting);

  m_count = 0;
  for (uint16_t& id : m_list) id = kNone;
  if (const COBJCharacter* c = captain()) {
    std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(this));
    for (const ItemSlot& slot : c->m_items) {
      // The test against kListSize keeps the write below inside m_list; dolls beyond it are not
      // listed.
      if (!item || slot.itemId == COBJCharacter::kNoItem || m_count >= kListSize) continue;
      // Other kinds of item are passed over, so m_list holds dolls only, in slot order. A doll
      // carried twice is listed twice.
      if (item->load(slot.itemId) >= 0 && item->kind == COBJTrader::kDollKind) m_list[m_count++] = slot.itemId;
    }
  }
  m_greetingChosen = 1;
  // A list that shrank under the rows starts from its top again.
  if (m_scroll > 0 && m_scroll >= m_count) m_scroll = 0;

  int shown = 0;
  for (int row = 0; row < kRows; ++row) {
    // With m_scroll at 2, row 0 shows list entry 2.
    const uint16_t id = entry(m_scroll + row);
    if (id == kNone) {
      removeRow(row);
      continue;
    }
    // Whole-number division rounds down, so a price of 75 is shown as 37.
    showRow(row, id, itemPrice(id) / 2);
    ++shown;
  }
  if (shown == 0) say('4', '7');
  if (m_scroll == 0) removeAll({kUp});
  // The down button stays only while entries follow the last row: at m_scroll 2, m_count must
  // exceed kRows + 2.
  if (m_count <= m_scroll + kRows) removeAll({kDown});
}

KVStatus CAppTraderSellForm::refresh() {
  // Marked before the reload and again after it, so the screen is redrawn for both the old and the
  // new contents.
  invalidate();
  const KVStatus st = reload();
  if (st < 0) return KVF_FAIL(sourceName(), st);
  invalidate();
  return kKVOk;
}

KVStatus CAppTraderSellForm::scroll(int by) {
  const int to = int(m_scroll) + by;
  // Scrolling stops at the top and, going down, where the last full window ends. With kRows + 1
  // entries one step down is allowed and a second is ignored. A step up is checked only against 0.
  if (to < 0 || (by > 0 && to + kRows > int(m_count))) return kKVOk;
  m_scroll = uint8_t(to);
  return refresh();
}

KVStatus CAppTraderSellForm::sell(int row) {
  COBJCharacter* c = captain();
  const uint16_t id = entry(m_scroll + row);
  if (!c || row < 0 || row >= kRows || id == kNone) return kKVOk;
  // The same halving as in fill(), so the captain is paid what the row shows.
  const int64_t gold = itemPrice(id) / 2;
  // A purse at the cap would take the doll and throw the gold away.
  if (apptrade::saleThatFits(c->m_money, gold, 1) < 1) {
    // Leaves before anything changes, so the captain keeps the doll and his purse is as it was.
    tellPlayer(kFullTitle, kFullText);
    return kKVOk;
  }
  c->setMoney(c->m_money + gold);
  showPurseChanged();
  c->removeItem(id);
  // The list is about to change, so the window returns to the top, a new greeting is due and the
  // old count is dropped before refresh() reloads the form.
  m_scroll = 0;
  m_greetingChosen = 0;
  m_count = 0;
  playSound(kSoundSold);
  return refresh();
}

int32_t CAppTraderSellForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
  if (const int row = rowOf(id, kInfo, 3); row >= 0) {
    // The row is turned into a list entry through m_scroll, as in fill() and sell(), so the info
    // is for the doll shown there.
    const uint16_t item = entry(m_scroll + row);
    if (item != kNone) (void)AppOpenScreen(this, kAppFormInfo, AppNewItemInfoForm(), item);
    return kKVHandled;
  }
  // Sell ids are consecutive, hence step 1 instead of the 3 used for info.
  if (const int row = rowOf(id, kSell, 1); row >= 0) {
    (void)sell(row);
    return kKVHandled;
  }
  switch (id) {
    // The result can be dropped because refresh() reports a failed reload itself.
    case kUp: (void)scroll(-1); return kKVHandled;
    case kDown: (void)scroll(1); return kKVHandled;
    case kBack: moveTo(CAppTraderForm::kFormId, new (std::nothrow) CAppTraderForm()); return kKVHandled;
    default: return kKVNotHandled;
  }
}
