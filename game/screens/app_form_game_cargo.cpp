/*
 * Fills the hold view when it opens and answers its buttons. Each good has an index, and its
 * gadgets lie at a base id plus that index; fill() uses this to write a row, and onGadgetEvent()
 * reverses it to find the good behind an info button.
 */
#include "game/screens/app_form_game_cargo.h"

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"
#include "game/model/economy/app_object_market.h"

namespace {
constexpr uint16_t kGems = 9;
constexpr int16_t kFirstGood = 614;
}  // namespace

CAppCargoForm::CAppCargoForm() = default;
CAppCargoForm::~CAppCargoForm() = default;

void CAppCargoForm::fill() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  if (!g || !c || !g->m_market) return;
  for (uint16_t i = 0; i < kGoods; ++i) {
    const CargoHold& h = c->m_holds[i];
    // The first five goods are always shown, gems only while the hold has some, and the rest once
    // unlocked.
    const bool shown = i < 5 || (i == kGems ? h.quantity != 0 : g->isGoodUnlocked(i) != 0);
    if (!shown) continue;
    // The market counts goods from 614, so index 3 is asked for as 617.
    const int64_t price = g->m_market->getPrice(currentPort(), int16_t(kFirstGood + i));
    setNumber(uint16_t(kQuantity + i), h.quantity);
    setNumber(uint16_t(kAverage + i), h.averagePrice);
    setNumber(uint16_t(kPrice + i), price);
    // Compared only when some is held, as the average paid concerns goods in the hold.
    if (h.quantity != 0) markPrice(uint16_t(kPrice + i), h.averagePrice, price);
  }
  showHoldLine(kHoldLine);
  showWarehouseLine(kWarehouseLine);
  showShipName(kShipName);
  setGadgetValue(kHoldTab, 1);
  setGadgetValue(kWarehouseTab, 0);
  if (!warehouseHere()) removeAll({kWarehouseTab, kWarehouseLine, kWarehouseDecoration, kTransfer});
  // These are the gem row's gadgets, each base plus 9: kInfo gives 3621, kQuantity 3589, kAverage
  // 3599 and kPrice 3609.
  if (c->m_holds[kGems].quantity == 0) removeAll({3621, 3569, 3589, 3599, 3609});
}

int32_t CAppCargoForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

int32_t CAppCargoForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId >= kInfo && event.gadgetId < kInfo + kGoods) {
    // Button 3615 gives index 3.
    showGoodsInfo(uint16_t(event.gadgetId - kInfo));
    return kKVHandled;
  }
  switch (event.gadgetId) {
    case kWarehouseTab:
      markClosing();
      AppOpenWarehouseView(this);
      return kKVHandled;
    case kTransfer: AppOpenTransfer(this, 1); return kKVHandled;
    // This view is already the hold, so the press is just consumed.
    case kHoldTab: return kKVHandled;
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
