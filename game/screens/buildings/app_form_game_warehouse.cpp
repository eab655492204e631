/*
 * Fills the warehouse view from the stored goods and routes its buttons. A row is shown for each
 * good first, and rows the player should not see are removed afterwards. Buttons common to the
 * stock screens are offered to handleSharedGadget() before the ones handled here.
 */
#include "game/screens/buildings/app_form_game_warehouse.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/buildings/app_form_game_warehouse_contract.h"
#include "game/ui/app_screen_support.h"

CAppWarehouseForm::CAppWarehouseForm() = default;
CAppWarehouseForm::~CAppWarehouseForm() = default;

void CAppWarehouseForm::fill() {
  CAppGameForm* g = game();
  COBJWarehouse* w = warehouse();
  // Nothing is filled unless the game, the warehouse and the market are all present.
  if (!g || !w || !g->m_market) return;
  if (g->m_portList) setTitle(g->m_portList->getWarehouseName(currentPort()));
  for (uint16_t i = 0; i < kGoods; ++i) showStockRow(i, w->m_goods[i]);
  showShipName(kShipName);
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  setGadgetValue(kHoldTab, 0);
  setGadgetValue(kWarehouseTab, 1);
  // Gadget ids are a base plus the good's index, so a locked good 5 loses 2206 and 2216 among
  // others. Outside story mode these rows stay.
  if (g->getGameMode() == kAppGameModeStory)
    for (uint16_t i = 5; i <= 8; ++i)
      if (!g->isGoodUnlocked(i))
        removeAll({uint16_t(kInfo + i), uint16_t(kCaption + i), uint16_t(kQuantity + i), uint16_t(kAverage + i),
                   uint16_t(2201 + i), uint16_t(2211 + i), uint16_t(kPrice + i)});
  // Gems have a row only while some are stored, whatever the game mode.
  if (w->m_goods[kGems].quantity == 0) removeRow(kGems, {kInfo, kCaption, kQuantity, kAverage, kPrice});
}

int32_t CAppWarehouseForm::onGadgetEvent(const GadgetEvent& event) {
  if (handleSharedGadget(event.gadgetId)) return kKVHandled;
  switch (event.gadgetId) {
    case kHoldTab:
      markClosing();
      AppOpenHoldView(this);
      return kKVHandled;
    // This tab is the view already open, so the press is taken and nothing changes.
    case kWarehouseTab: return kKVHandled;
    case kContract:
      markClosing();
      AppOpenScreen(this, CAppWarehouseContractForm::kFormId, 0);
      return kKVHandled;
    case kTransfer: AppOpenTransfer(this, 0); return kKVHandled;
    default: return kKVNotHandled;
  }
}
