/*
 * Carries the common work of the trading screens: holding their picture set, reading the stores,
 * writing figures into gadgets and choosing which screen to open next. The form methods look up
 * the game when called and mostly fall back to 0, null or an untouched gadget when it is missing.
 * The quantity dialog part turns keys into calls of the derived maximum and commit, and the free
 * functions at the end pick a form id and open it above the caller.
 */
#include "game/screens/trade/app_trade_support.h"

#include <new>

#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/trade_ids.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_market_deals.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/screens/port/app_running_game.h"
#include "game/screens/trade/app_form_game_guns_and_ammo.h"
#include "game/screens/trade/app_form_game_transfer.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::trade;
using ids::kStringHold;
using ids::kStringWarehouse;
using ids::kStringMoney;
constexpr uint16_t kLabelSize = 26;  // the line names are read with at most 25 characters
constexpr uint16_t kPriceAbove = 80;
constexpr uint16_t kPriceBelow = 160;
}  // namespace

CAppTradeForm::CAppTradeForm() : CAppGameScreen(2 * kLineSize) {}

CAppTradeForm::~CAppTradeForm() {
  // Releases the set only if this form's own load took it, which keeps the count even after a
  // failed load.
  if (m_holdsPictures && m_pictures) m_pictures->releaseBlobSet(kPictureSet);
}

KVStatus CAppTradeForm::load(uint16_t formId, uint32_t argument) {
  // The pictures come before the layout: its buttons take their size from
  // their images when they are laid out. Every open trading screen holds
  // the set once (counted sets).
  CKVFApplication* app = getApplication();
  // Falls back to the global application when the form has none of its own.
  if (!app) app = KVFGetApplication();
  m_pictures = app ? app->graphics : nullptr;
  // The flag keeps a second load of the same form from taking the set twice, since the destructor
  // gives it back once. Without graphics the form still loads, just without the set.
  if (m_pictures && !m_holdsPictures) {
    const KVStatus st = m_pictures->loadBlobSet(kPictureSet, 0);
    if (st < 0) return KVF_FAIL(sourceName(), st);
    m_holdsPictures = true;
  }
  // If the layout fails here the set stays held until the form is destroyed.
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(sourceName(), st);
  return kKVOk;
}

void CAppTradeForm::showGoodsInfo(uint16_t goodsIndex) {
  (void)AppOpenScreen(this, kAppScreenGoodsInfo, uint32_t(kAppGoodFirst + goodsIndex));
}

void CAppTradeForm::putKeypadCursor(uint16_t keypad) {
  if (auto* pad = dynamic_cast<CKVFGadgetKeyboard*>(getGadget(keypad))) pad->setCursor(3, 3);
}

// The gadget is looked up first because not every layout has to place it; without it or a captain
// nothing is set.
void CAppTradeForm::showShipPicture() {
  CKVFGadget* picture = getGadget(kShipPictureGadget);
  const COBJCharacter* c = captain();
  if (!picture || !c) return;
  setGadgetValue(kShipPictureGadget, shipyard::shipMarker(c->m_shipType));
}

int32_t CAppQuantityForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId != kCancel) return kKVNotHandled;
  markClosing();
  return kKVHandled;
}

// Both keys count only as plain characters; a virtual key with the same code goes on to the base
// form. The maximum replaces what was typed and does not commit it. The commit key passes on -1
// when the entry holds no readable number, so commit must reject that itself.
int32_t CAppQuantityForm::handleKey(uint32_t code, uint32_t argument, uint8_t isVirtual) {
  if (!isVirtual && code == kMaximumKey) {
    setNumber(kEntry, maximum());
    return kKVHandled;
  }
  if (!isVirtual && code == kCommitKey) {
    commit(readNumber(kEntry));
    return kKVHandled;
  }
  return CAppTradeForm::handleKey(code, argument, isVirtual);
}

COBJWarehouse* CAppTradeForm::warehouse() const {
  CAppGameForm* g = game();
  return g ? g->m_warehouse : nullptr;
}

int64_t CAppTradeForm::holdCapacity() const {
  CAppGameForm* g = game();
  return g ? market::holdCapacity(*g) : 0;
}

int64_t CAppTradeForm::holdLoad() const {
  CAppGameForm* g = game();
  return g ? market::holdLoad(*g) : 0;
}

// A capacity of 0 means no warehouse has been bought, so being in the home port is not enough.
bool CAppTradeForm::warehouseHere() const {
  const COBJWarehouse* w = warehouse();
  const COBJCharacter* c = captain();
  return w && c && w->m_capacity != 0 && currentPort() == int16_t(c->m_homePort);
}

void CAppTradeForm::setNumber(uint16_t id, int64_t value) {
  // A signed 64-bit number needs at most 20 characters with its sign, so 32 leave room for the end
  // mark.
  char16_t number[32] = {};
  KVFInt64ToWStr(number, 32, value);
  setGadgetText(id, number);
}

// Without a running game there is no money format, so the plain number is written.
void CAppTradeForm::setPrice(uint16_t id, int64_t value) {
  CAppGameForm* g = game();
  if (!g) return setNumber(id, value);
  char16_t money[64] = {};
  g->formatMoney(value, money, 1);
  setGadgetText(id, money);
}

// Accepts digits alone, so "120" builds up as 1, 12, 120 while "1,200" or "-5" gives -1. A grouped
// price therefore cannot be read back with this.
int64_t CAppTradeForm::readNumber(uint16_t id) const {
  const char16_t* t = getGadgetText(id);
  if (!t || !*t) return -1;
  int64_t value = 0;
  for (; *t; ++t) {
    // The limit is tested before the multiplication, so value * 10 plus a digit up to 9 still fits
    // in 64 bits. It refuses a few numbers just below the true maximum as well.
    if (*t < u'0' || *t > u'9' || value > INT64_MAX / 10 - 9) return -1;
    value = value * 10 + (*t - u'0');
  }
  return value;
}

// An average of 100 against a price of 120 takes font 80, and against 90 font 160. Equal amounts
// leave the label's font alone, so a font set earlier is not reset.
void CAppTradeForm::markPrice(uint16_t id, uint32_t averagePaid, int64_t price) {
  auto* label = dynamic_cast<CKVFGadgetLabel*>(getGadget(id));
  if (!label) return;
  if (averagePaid < price) label->setFont(kPriceAbove);
  else if (averagePaid > price) label->setFont(kPriceBelow);
}


// Builds the name, a colon, the load and the capacity: 35 units in a hold of 60 end in ":35/60".
// Without a game both figures are 0.
void CAppTradeForm::showHoldLine(uint16_t id) {
  char16_t line[kLineSize] = {};
  char16_t number[32] = {};
  text(kStringHold, line, kLabelSize);
  KVFWStrCat(line, kLineSize, u":");
  KVFInt64ToWStr(number, 32, holdLoad());
  KVFWStrCat(line, kLineSize, number);
  KVFWStrCat(line, kLineSize, u"/");
  KVFInt64ToWStr(number, 32, holdCapacity());
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(id, line);
}

// Unlike the hold line this adds no colon after the name, and without a warehouse it leaves the
// gadget as it was.
void CAppTradeForm::showWarehouseLine(uint16_t id) {
  const COBJWarehouse* w = warehouse();
  if (!w) return;
  char16_t line[kLineSize] = {};
  char16_t number[32] = {};
  text(kStringWarehouse, line, kLabelSize);
  KVFInt64ToWStr(number, 32, w->getTotalStored());
  KVFWStrCat(line, kLineSize, number);
  KVFWStrCat(line, kLineSize, u"/");
  KVFInt64ToWStr(number, 32, w->m_capacity);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(id, line);
}

void CAppTradeForm::showMoneyLine(uint16_t id, bool blank) {
  CAppGameForm* g = game();
  if (!g || !g->m_captain) return;
  char16_t line[kLineSize] = {};
  char16_t money[64] = {};
  text(kStringMoney, line, kLabelSize);
  if (blank) KVFWStrCat(line, kLineSize, u" ");
  g->formatMoney(g->m_captain->m_money, money, 1);
  KVFWStrCat(line, kLineSize, money);
  setGadgetText(id, line);
}

void CAppTradeForm::showShipName(uint16_t id) {
  if (const COBJCharacter* c = captain()) setGadgetText(id, c->m_shipName);
}


// Tries goods 8, 7, 6 and 5 in that order and stops at the first one unlocked, so the highest
// decides. With 8 and 7 locked and 6 unlocked, k is 2 and ids[2] is returned. The last entry
// serves when none of the four is unlocked or there is no game. The order of ids in the layout
// tables must match this count.
uint16_t AppPickLayout(const CAppGameForm* game, const AppLayoutPick& pick) {
  if (game)
    for (int k = 0; k < 4; ++k)
      if (game->isGoodUnlocked(uint32_t(8 - k))) return pick.ids[k];
  return pick.ids[4];
}


KVStatus AppOpenMarket(const CKVFForm* from, uint16_t layoutId, uint16_t view) {
  return AppOpenScreen(from, layoutId, view);
}

// The layout is chosen at each opening, so a good unlocked since the last visit shows up the next
// time the view opens.
KVStatus AppOpenHoldView(const CKVFForm* from) {
  return AppOpenScreen(from, uint32_t(AppPickLayout(AppRunningGame(from), kAppHoldLayouts)), 0);
}

KVStatus AppOpenWarehouseView(const CKVFForm* from) {
  return AppOpenScreen(from, uint32_t(AppPickLayout(AppRunningGame(from), kAppWarehouseLayouts)), 0);
}

KVStatus AppOpenWarehouseBuilding(const CKVFForm* from) {
  const CAppGameForm* g = AppRunningGame(from);
  if (!g || !g->m_captain || !g->m_warehouse) return kKVErrMissingOwner;
  // The port is checked before the capacity, so away from home the away screen opens even if no
  // warehouse has been bought yet.
  if (g->getCurrentPort() != int16_t(g->m_captain->m_homePort)) return AppOpenScreen(from, kAppFormWarehouseAway, 0);
  if (g->m_warehouse->m_capacity == 0) return AppOpenScreen(from, kAppFormWarehouseContract, 0);
  return AppOpenWarehouseView(from);
}

// The tab travels as the screen's argument and is stored by the transfer form's load.
KVStatus AppOpenTransfer(const CKVFForm* from, uint8_t tab) {
  return AppOpenScreen(from, CAppTransferForm::kFormId, tab);
}

KVStatus AppOpenGunsAndAmmo(const CKVFForm* from) { return AppOpenScreen(from, CAppGunsAndAmmoForm::kFormId, 0); }
