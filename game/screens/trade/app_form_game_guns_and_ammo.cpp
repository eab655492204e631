/*
 * Lists the captain's four supplies with counts and fixed prices, and turns taps into quantity or
 * info screens. The opened event fills the form; from then on onUpdate() compares the counts shown
 * with the captain's and rewrites those a trade has moved. The order of the supplies is shared by
 * the counts, the price tables and the gadget ids, so it has to change in all of them at once.
 */
#include "game/screens/trade/app_form_game_guns_and_ammo.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_form_game_cargo_buy_sell.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr int kSupplies = 4;
constexpr int32_t kFirstWeaponId = 768;  // cannonball, fire pot, chain shot, voodoo doll
}  // namespace

CAppGunsAndAmmoForm::CAppGunsAndAmmoForm() = default;
CAppGunsAndAmmoForm::~CAppGunsAndAmmoForm() = default;

int64_t CAppGunsAndAmmoForm::count(int k) const {
  const COBJCharacter* c = captain();
  if (!c) return 0;
  const uint8_t counts[kSupplies] = {c->m_cannons, c->m_firePots, c->m_chainShots, c->m_voodooDolls};
  // k is not checked; callers keep it within 0 to 3.
  return counts[k];
}

int32_t CAppGunsAndAmmoForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  for (int k = 0; k < kSupplies; ++k) {
    setNumber(uint16_t(kFirstCount + k), count(k));
    setNumber(uint16_t(kFirstBuyPrice + k), CAppCargoBuySellForm::kSupplyBuy[k]);
    setNumber(uint16_t(kFirstSellPrice + k), CAppCargoBuySellForm::kSupplySell[k]);
  }
  showHoldLine(kHoldLine);
  showMoneyLine(kMoneyLine, true);
  setGadgetValue(kShipyardTab, 1);
  showShipPicture();
  return kKVHandled;
}

int32_t CAppGunsAndAmmoForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t id = event.gadgetId;
  // Buy and sell buttons are taken as one range, which needs the sell ids above the buy ids. The
  // form id goes in the low half and the button id in the high half, as the dialog's load() splits
  // them.
  if (id >= kFirstBuy && id < kFirstSell + kSupplies) {
    AppOpenScreen(this, kAppScreenBuySell, uint32_t(kFormId) + uint32_t(id) * 65536u);
    return kKVHandled;
  }
  if (id >= kFirstInfo && id < kFirstInfo + kSupplies) {
    (void)AppOpenScreen(this, kAppScreenWeaponInfo, uint32_t(kFirstWeaponId + (id - kFirstInfo)));
    return kKVHandled;
  }
  if (id == kBack) {
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}

KVStatus CAppGunsAndAmmoForm::onUpdate() {
  if (!isActive() || isClosing()) return kKVOk;
  bool changed = false;
  for (int k = 0; k < kSupplies; ++k) {
    const uint16_t id = uint16_t(kFirstCount + k);
    // The number on screen serves as the old value, so no copy is kept. A count the layout does
    // not have is passed over.
    if (!getGadget(id) || readNumber(id) == count(k)) continue;
    setNumber(id, count(k));
    changed = true;
  }
  if (changed) {
    showHoldLine(kHoldLine);
    showMoneyLine(kMoneyLine, true);
  }
  return kKVOk;
}
