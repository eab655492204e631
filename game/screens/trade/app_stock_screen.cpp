/*
 * Fills the goods rows of the hold, warehouse and transfer screens and answers their common
 * buttons. The opened event calls the derived screen's fill, which calls showStockRow for its
 * goods, and then draws the ship.
 */
#include "game/screens/trade/app_stock_screen.h"

#include "framework/kvf_events.h"
#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_market.h"

CAppStockForm::CAppStockForm() = default;
CAppStockForm::~CAppStockForm() = default;

int32_t CAppStockForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) {
    fill();
    showShipPicture();
  }
  return kKVHandled;
}

// The good's index is added to each column's first id, so good 3 fills kQuantity + 3, kAverage + 3
// and kPrice + 3. Without a market the row is left untouched. An empty stock is not marked, as
// there is no purchase to compare with.
void CAppStockForm::showStockRow(uint16_t good, const CargoHold& stock, bool marked) {
  CAppGameForm* g = game();
  if (!g || !g->m_market) return;
  const int64_t price = g->m_market->getPrice(currentPort(), int16_t(kAppGoodFirst + good));
  setNumber(uint16_t(kQuantity + good), stock.quantity);
  // Plain figures: these columns are not the market's price list.
  setNumber(uint16_t(kAverage + good), stock.averagePrice);
  setNumber(uint16_t(kPrice + good), price);
  if (marked && stock.quantity != 0) markPrice(uint16_t(kPrice + good), stock.averagePrice, price);
}

bool CAppStockForm::handleInfoGadget(uint16_t gadgetId) {
  if (gadgetId < kInfo || gadgetId >= kInfo + kGoods) return false;
  showGoodsInfo(uint16_t(gadgetId - kInfo));
  return true;
}

// For screens where Back simply closes the view; the transfer screen calls handleInfoGadget
// instead because its Back has to choose a view to open.
bool CAppStockForm::handleSharedGadget(uint16_t gadgetId) {
  if (handleInfoGadget(gadgetId)) return true;
  if (gadgetId != kBack) return false;
  markClosing();
  return true;
}
