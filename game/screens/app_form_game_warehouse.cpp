/*
 * Fills the warehouse view when it opens and answers its buttons. A good is known by its index:
 * added to a base number it gives the gadgets of the good's row, and added to 614 the id its price
 * is asked by. Rows are filled first and taken away afterwards: in story mode those of goods 5 to
 * 8 still locked, and in either mode the gems' row while none are stored.
 */
#include "game/screens/app_form_game_warehouse.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/app_form_game_warehouse_contract.h"
#include "game/screens/app_screen_support.h"

namespace {
constexpr uint16_t kGems = 9;
constexpr int16_t kFirstGood = 614;
}  // namespace

CAppWarehouseForm::CAppWarehouseForm() = default;
CAppWarehouseForm::~CAppWarehouseForm() = default;

void CAppWarehouseForm::fill() {
  CAppGameForm* g = game();
  COBJWarehouse* w = warehouse();
  // Without a game, a warehouse or a market the gadgets stay as they were.
  if (!g || !w || !g->m_market) return;
  if (g->m_portList) setTitle(g->m_portList->getWarehouseName(currentPort()));
  for (uint16_t i = 0; i < kGoods; ++i) {
    const CargoHold& s = w->m_goods[i];
    // The good at index 3, for example, is priced under id 617.
    const int64_t price = g->m_market->getPrice(currentPort(), int16_t(kFirstGood + i));
    setNumber(uint16_t(kQuantity + i), s.quantity);
    setNumber(uint16_t(kAverage + i), s.averagePrice);
    setNumber(uint16_t(kPrice + i), price);
    // A good with nothing stored has no average paid to set the price against.
    if (s.quantity != 0) markPrice(uint16_t(kPrice + i), s.averagePrice, price);
  }
  showShipName(kShipName);
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  setGadgetValue(kHoldTab, 0);
  setGadgetValue(kWarehouseTab, 1);
  // For good 5 the gadgets removed are 3617, 3565, 3585, 3595, 2206, 2216 and 3605.
  if (g->getGameMode() == kAppGameModeStory)
    for (uint16_t i = 5; i <= 8; ++i)
      if (!g->isGoodUnlocked(i))
        removeAll({uint16_t(kInfo + i), uint16_t(kCaption + i), uint16_t(kQuantity + i), uint16_t(kAverage + i),
                   uint16_t(2201 + i), uint16_t(2211 + i), uint16_t(kPrice + i)});
  // These are the row bases plus 9, the gems' index, written out; they must change along with the
  // bases.
  if (w->m_goods[kGems].quantity == 0) removeAll({3621, 3569, 3589, 3599, 2210, 3609});
}

int32_t CAppWarehouseForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

int32_t CAppWarehouseForm::onGadgetEvent(const GadgetEvent& event) {
  // The information buttons are turned back into an index: 3615 is good 3.
  if (event.gadgetId >= kInfo && event.gadgetId < kInfo + kGoods) {
    showGoodsInfo(uint16_t(event.gadgetId - kInfo));
    return kKVHandled;
  }
  switch (event.gadgetId) {
    case kHoldTab:
      markClosing();
      AppOpenHoldView(this);
      return kKVHandled;
    // This view is already the warehouse tab, so the tap is taken and nothing changes.
    case kWarehouseTab: return kKVHandled;
    case kContract:
      markClosing();
      AppOpenScreen(this, CAppWarehouseContractForm::kFormId, new (std::nothrow) CAppWarehouseContractForm(), 0);
      return kKVHandled;
    case kTransfer: AppOpenTransfer(this, 0); return kKVHandled;
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
