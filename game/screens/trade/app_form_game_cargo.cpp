/*
 * Fills the hold view from the captain's holds and routes its taps. Shared gadgets are tried
 * first; after them the warehouse tab closes this form in favour of the warehouse view, while the
 * transfer button does not mark it as closing.
 */
#include "game/screens/trade/app_form_game_cargo.h"

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"

CAppCargoForm::CAppCargoForm() = default;
CAppCargoForm::~CAppCargoForm() = default;

void CAppCargoForm::fill() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  if (!g || !c || !g->m_market) return;
  for (uint16_t i = 0; i < kGoods; ++i) {
    const CargoHold& h = c->m_holds[i];
    // Goods 0 to 4 are listed even when none is aboard, gems by quantity alone, and the others
    // once unlocked.
    const bool shown = i < 5 || (i == kGems ? h.quantity != 0 : g->isGoodUnlocked(i) != 0);
    if (shown) showStockRow(i, h);
  }
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  showShipName(kShipName);
  setGadgetValue(kHoldTab, 1);
  setGadgetValue(kWarehouseTab, 0);
  if (!warehouseHere()) removeAll({kWarehouseTab, kWarehouseLine, kWarehouseDecoration, kTransfer});
  // The loop merely skips gems that are not aboard, so their row has to be taken out of the layout
  // here.
  if (c->m_holds[kGems].quantity == 0) removeRow(kGems, {kInfo, kCaption, kQuantity, kAverage, kPrice});
}

int32_t CAppCargoForm::onGadgetEvent(const GadgetEvent& event) {
  if (handleSharedGadget(event.gadgetId)) return kKVHandled;
  switch (event.gadgetId) {
    case kWarehouseTab:
      markClosing();
      AppOpenWarehouseView(this);
      return kKVHandled;
    case kTransfer: AppOpenTransfer(this, 1); return kKVHandled;
    case kHoldTab: return kKVHandled;
    default: return kKVNotHandled;
  }
}
