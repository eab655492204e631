/*
 * Shows the warehouse's present size and the terms of the next one, and buys that enlargement. The
 * lines are built from the warehouse's own figures on opening. A completed purchase closes the
 * form and opens it again, so the terms are read afresh. Capacity 0 stands for having no warehouse
 * yet and shuts the way into the warehouse view.
 */
#include "game/screens/buildings/app_form_game_warehouse_contract.h"

#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/layout_ids/warehouse_contract_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/economy/app_deals.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/world/app_object_port_list.h"
#include "game/ui/app_screen_support.h"

namespace {
namespace ids = layout_ids::warehouse_contract;
using ids::kStringSize, ids::kStringNext, ids::kStringPrice;
using ids::kStringSeparator, ids::kStringUnits;
using ids::kNoMoneyText, ids::kNoMoneyTitle;
}  // namespace

CAppWarehouseContractForm::CAppWarehouseContractForm() = default;
CAppWarehouseContractForm::~CAppWarehouseContractForm() = default;

// Joins label, separator, amount, separator and, if asked for, the units. The second separator is
// added even without units, so the price line ends with it. The part buffer is used again for the
// units once the amount has been appended.
void CAppWarehouseContractForm::termLine(uint16_t gadget, uint16_t stringId, int64_t amount, bool units) {
  CAppGameForm* g = game();
  if (!g) return;
  char16_t line[kLineSize] = {};
  char16_t part[kLineSize] = {};
  char16_t separator[8] = {};
  text(kStringSeparator, separator, 8);
  text(stringId, line, kLineSize);
  KVFWStrCat(line, kLineSize, separator);
  g->formatMoney(amount, part, 1);
  KVFWStrCat(line, kLineSize, part);
  KVFWStrCat(line, kLineSize, separator);
  if (units) {
    text(kStringUnits, part, kLineSize);
    KVFWStrCat(line, kLineSize, part);
  }
  setGadgetText(gadget, line);
}

void CAppWarehouseContractForm::showTerms() {
  const COBJWarehouse* w = warehouse();
  if (!w) return;
  termLine(kSizeLine, kStringSize, w->m_capacity, true);
  // A next capacity equal to the present one means there is no further step, so the next size, its
  // price and the buy button are removed together.
  if (w->m_capacity == w->getNextCapacity()) {
    removeAll({kNextLine, kPriceLine, kBuy});
    return;
  }
  termLine(kNextLine, kStringNext, w->getNextCapacity(), true);
  termLine(kPriceLine, kStringPrice, w->getNextValueTier(), false);
}

int32_t CAppWarehouseContractForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  CAppGameForm* g = game();
  if (g && g->m_portList) setTitle(g->m_portList->getWarehouseName(currentPort()));
  showTerms();
  const COBJWarehouse* w = warehouse();
  // At capacity 0 the buy button stays, because the first purchase is made here as well.
  if (!w || w->m_capacity == 0) removeAll({kToWarehouse});
  return kKVHandled;
}

int32_t CAppWarehouseContractForm::onGadgetEvent(const GadgetEvent& event) {
  switch (event.gadgetId) {
    case kBuy: {
      CAppGameForm* g = game();
      // Without a game the answer is kNothing, which does nothing below, just like any answer
      // other than kShortOfMoney and kDone.
      const deals::Answer bought = g ? deals::enlargeWarehouse(*g) : deals::Answer::kNothing;
      if (bought == deals::Answer::kShortOfMoney) {
        tellPlayer(kNoMoneyTitle, kNoMoneyText);
      } else if (bought == deals::Answer::kDone) {
        markClosing();
        // Opening the form anew runs showTerms() on the enlarged warehouse and decides again which
        // buttons to remove.
        AppOpenScreen(this, kFormId, 0);
      }
      return kKVHandled;
    }
    case kToWarehouse: {
      const COBJWarehouse* w = warehouse();
      // The capacity is tested again at the press, apart from the button's removal on opening.
      if (w && w->m_capacity != 0) {
        markClosing();
        AppOpenWarehouseView(this);
      }
      return kKVHandled;
    }
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
