/*
 * Draws a port's market for the hold or the warehouse and keeps it current by replacing itself.
 * load() settles view and layout, the opened event fills the gadgets, and onUpdate() compares the
 * quantities on screen with the store. When one differs, the form closes and opens a new market
 * with the same layout and view. Rewriting in place would not do, because fill() takes gadgets out
 * and never puts them back: a sell button removed at quantity 0 could not return after a purchase.
 */
#include "game/screens/trade/app_form_game_market.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr uint8_t kWine = 8;
constexpr uint8_t kTobacco = 7;
constexpr uint8_t kGems = 9;
}  // namespace

CAppMarketForm::CAppMarketForm() = default;
CAppMarketForm::~CAppMarketForm() = default;

KVStatus CAppMarketForm::load(uint16_t formId, uint32_t argument) {
  m_view = uint16_t(argument);
  // The quantity dialog finds this form again by this id to learn its view, and reopen() needs it
  // to bring back the same layout.
  m_layoutId = formId;
  return CAppTradeForm::load(formId, argument);
}

// Null stands for a good out of range as well as for a missing captain or warehouse; callers read
// it as a quantity of 0.
CargoHold* CAppMarketForm::store(uint16_t goodsIndex) const {
  if (goodsIndex >= kGoods) return nullptr;
  if (m_view == kWarehouseView) {
    COBJWarehouse* w = warehouse();
    return w ? &w->m_goods[goodsIndex] : nullptr;
  }
  COBJCharacter* c = captain();
  return c ? &c->m_holds[goodsIndex] : nullptr;
}

void CAppMarketForm::fill() {
  CAppGameForm* g = game();
  if (!g || !g->m_captain || !g->m_market) return;
  const int16_t port = currentPort();
  if (g->m_portList) setTitle(g->m_portList->getMarketName(g->m_captain->getPortId()));
  const bool rows = m_view == kHoldView || m_view == kWarehouseView;
  if (rows) {
    for (uint16_t i = 0; i < kGoods; ++i) {
      if (!g->isGoodUnlocked(i)) continue;
      const CargoHold* s = store(i);
      const int64_t q = s ? s->quantity : 0;
      setNumber(uint16_t(kQuantity + i), q);
      if (q == 0) removeAll({uint16_t(kSell + i)});
      const int64_t p = g->m_market->getPrice(port, int16_t(kAppGoodFirst + i));
      setPrice(uint16_t(kPrice + i), p);
      // s cannot be null here, since a quantity other than 0 can only have come from a store. An
      // empty store has no average paid to compare with the price.
      if (q != 0) markPrice(uint16_t(kPrice + i), s->averagePrice, p);
    }
    // This goes by the store in view, so gems kept in the warehouse alone appear there and not in
    // the hold view.
    const CargoHold* gems = store(kGems);
    if (!gems || gems->quantity == 0) removeRow(kGems, {kInfo, kCaption, kPrice, kQuantity});
  }
  // Contraband rows go after the loop, which writes price and quantity for each unlocked good and
  // would otherwise write to gadgets already removed.
  if (g->isGoodUnlocked(kWine) && g->m_market->isContrabandThisMonth(port, kWine))
    removeRow(kWine, {kInfo, kCaption, kPrice, kQuantity, kBuy, kSell});
  if (g->isGoodUnlocked(kTobacco) && g->m_market->isContrabandThisMonth(port, kTobacco))
    removeRow(kTobacco, {kInfo, kCaption, kPrice, kQuantity, kBuy, kSell});
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  showMoneyLine(kMoneyLine, false);
  setGadgetValue(kHoldTab, m_view == kWarehouseView ? 0 : 1);
  setGadgetValue(kWarehouseTab, m_view == kWarehouseView ? 1 : 0);
  if (!warehouseHere()) removeAll({kWarehouseTab, kWarehouseLine, kWarehouseDecoration});
  if (!AppHasTaskConversation(this, kBuildingKind)) removeAll({kTaskOffer});
  showShipPicture();
}

int32_t CAppMarketForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

void CAppMarketForm::reopen(uint16_t view) {
  // The mark also keeps onUpdate() from opening a second market while this one waits to go, as it
  // tests isClosing().
  markClosing();
  AppOpenMarket(this, m_layoutId, view);
}

int32_t CAppMarketForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId >= kInfo && event.gadgetId < kInfo + kGoods) {
    showGoodsInfo(uint16_t(event.gadgetId - kInfo));
    return kKVHandled;
  }
  const uint16_t id = event.gadgetId;
  // One range for buying and selling, which the dialog tells apart again from the id. Selling good
  // 3 in layout 2221 sends 2221 plus (kSell + 3) times 65536.
  if (id >= kBuy && id < kSell + kGoods) {
    AppOpenScreen(this, kAppScreenBuySell, uint32_t(m_layoutId) + uint32_t(id) * 65536u);
    return kKVHandled;
  }
  switch (id) {
    case kWarehouseTab:
      // A tap on the tab already selected does nothing but counts as handled.
      if (m_view == kHoldView) reopen(kWarehouseView);
      return kKVHandled;
    case kHoldTab:
      if (m_view == kWarehouseView) reopen(kHoldView);
      return kKVHandled;
    case kTaskOffer: AppOpenTaskOffer(this, kBuildingKind); return kKVHandled;
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}

bool CAppMarketForm::figuresChanged() const {
  for (uint16_t i = 0; i < kGoods; ++i) {
    // Locked or removed rows have no quantity gadget, hence no shown number to compare.
    if (!getGadget(uint16_t(kQuantity + i))) continue;
    const CargoHold* s = store(i);
    if (readNumber(uint16_t(kQuantity + i)) != (s ? s->quantity : 0)) return true;
  }
  return false;
}

KVStatus CAppMarketForm::onUpdate() {
  if (isActive() && !isClosing() && figuresChanged()) reopen(m_view);
  return kKVOk;
}
