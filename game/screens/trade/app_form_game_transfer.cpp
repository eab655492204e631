/*
 * Lists one store's goods and starts the move of one of them to the other store. load keeps the
 * tab from the argument, the opened event reaches fill through the base form, and a row press
 * hands over to the quantity dialog, which reads the tab back from this form. A tab press opens a
 * new transfer form instead of refilling this one, so the tab stays fixed after load.
 */
#include "game/screens/trade/app_form_game_transfer.h"

#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "game/layout_ids/transfer_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::transfer;
using ids::kTitleFromWarehouse, ids::kTitleFromHold;
constexpr uint16_t kFirstHoldView = kAppFormHold, kLastHoldView = kAppFormHoldUpTo4;
}  // namespace

CAppTransferForm::CAppTransferForm() = default;
CAppTransferForm::~CAppTransferForm() = default;

// The tab is stored before the base load because fill depends on it; fill treats a value other
// than 1 as the warehouse.
KVStatus CAppTransferForm::load(uint16_t formId, uint32_t argument) {
  m_tab = uint8_t(argument);
  return CAppTradeForm::load(formId, argument);
}

void CAppTransferForm::fill() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  COBJWarehouse* w = warehouse();
  if (!g || !c || !w || !g->m_market) return;
  setGadgetValue(kHoldTab, m_tab == kFromHold ? 1 : 0);
  setGadgetValue(kWarehouseTab, m_tab == kFromHold ? 0 : 1);
  char16_t title[kLineSize] = {};
  text(m_tab == kFromHold ? kTitleFromHold : kTitleFromWarehouse, title, kLineSize);
  setTitle(title);
  for (uint16_t i = 0; i < kGoods; ++i) {
    const CargoHold& s = m_tab == kFromHold ? c->m_holds[i] : w->m_goods[i];
    showStockRow(i, s, false);
    // An empty stock keeps its figures but loses its row button, so no move can be started from
    // it.
    if (s.quantity == 0) removeAll({uint16_t(kRow + i)});
  }
  showShipName(kShipName);
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  // A locked good keeps its market price; the row stands on it.
  for (uint16_t i = 0; i < kGoods; ++i)
    if (!g->isGoodUnlocked(i))
      removeAll({uint16_t(kInfo + i), uint16_t(kRow + i), uint16_t(kAverage + i), uint16_t(kQuantity + i),
                 uint16_t(kCaption + i)});
}

int32_t CAppTransferForm::onGadgetEvent(const GadgetEvent& event) {
  if (handleInfoGadget(event.gadgetId)) return kKVHandled;
  const uint16_t id = event.gadgetId;
  if (id >= kRow && id < kRow + kGoods) {
    // The whole gadget id travels as the argument, not the good's index: row 2615 stands for good
    // 2, and the dialog does the subtraction.
    AppOpenScreen(this, kAppScreenTransferMove, id);
    return kKVHandled;
  }
  switch (id) {
    case kWarehouseTab:
      if (m_tab == kFromHold) {
        markClosing();
        AppOpenTransfer(this, kFromWarehouse);
      }
      return kKVHandled;
    case kHoldTab:
      if (m_tab == kFromWarehouse) {
        markClosing();
        AppOpenTransfer(this, kFromHold);
      }
      return kKVHandled;
    case kBack: {
      CKVFFormHandler* forms = AppFormsOf(this);
      if (!forms) return kKVHandled;
      bool overHold = false;
      // This must run before the forms are closed below, as the open forms are what tells which
      // view to return to. A hold form already closing does not count, and with none left the
      // warehouse view opens.
      for (uint16_t f = kFirstHoldView; f <= kLastHoldView; ++f) {
        const CKVFForm* open = forms->findForm(f);
        if (open && !open->isClosing()) overHold = true;
      }
      forms->closeFormsAbove(kAppFormPort, 0);
      if (overHold) AppOpenHoldView(this);
      else AppOpenWarehouseView(this);
      return kKVHandled;
    }
    default: return kKVNotHandled;
  }
}
