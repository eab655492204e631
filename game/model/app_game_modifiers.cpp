// The sixteen game modifiers: base values from the captain and the ship,
// the effects of the captain's items gathered by kind, and the rules of
// app_modifier_rules; the credit limit, the enemy-ship adjustments and the
// monthly interest read the same effects.
#include <memory>
#include <new>

#include "core/kv_system.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/data/app_data_item_effect.h"
#include "game/model/data/app_data_items.h"
#include "game/model/world/app_object_character.h"

namespace {

constexpr uint16_t kFirstItem = 624;
constexpr uint16_t kLastItem = 741;

// Base values of the modifiers that do not come from the captain.
constexpr int64_t kStormChance = 10;
constexpr int64_t kPirateChance = 33;
constexpr int64_t kTipChance = 25;
constexpr int64_t kSavingsRate = 1;
constexpr int64_t kDebtRate = 10;
constexpr int64_t kCatchChance = 100;

// The effects of every kind in one walk over the item slots, so that each
// item's record is read once rather than once per kind; each list keeps
// item-slot order and, within an item, its effect order.
void collectEffects(const COBJCharacter* captain, CKVFObject* parent, AppModifierEffects* lists) {
  for (int k = 0; k < kAppModifierCount; ++k) lists[k].clear();
  if (!captain) return;
  std::unique_ptr<CDataItem> item(new (std::nothrow) CDataItem(parent));
  if (!item) return;
  for (const ItemSlot& slot : captain->m_items) {
    if (slot.itemId < kFirstItem || slot.itemId > kLastItem) continue;
    // A record that cannot be read contributes no effects.
    if (item->load(slot.itemId) < 0) continue;
    for (int e = 0; e < item->effectCount && e < CDataItem::kMaxEffects; ++e) {
      const CDataItemEffect* effect = item->effects[e];
      // More than fifty effects of one kind are left out; no item set comes near.
      if (effect && effect->kind < kAppModifierCount) (void)lists[effect->kind].append(effect->value, effect->percent);
    }
  }
}

}  // namespace

void CAppGameForm::recalculateModifiers() {
  AppModifierEffects lists[kAppModifierCount];
  collectEffects(m_captain, this, lists);
  const COBJCharacter* c = m_captain;
  for (int k = 0; k < kModifiers; ++k) {
    int64_t base = 0;
    switch (k) {
      case kAppModifierHold: base = c ? c->getShipHoldCapacity() : 0; break;
      case kAppModifierMaxHull: base = c ? c->m_baseMaxHull : 0; break;
      case kAppModifierStorms: base = kStormChance; break;
      case kAppModifierPirates: base = kPirateChance; break;
      case kAppModifierReload: base = c ? c->m_reloadRating : 0; break;
      case kAppModifierHitChance: base = c ? c->m_hitChance : 0; break;
      case kAppModifierTips: base = kTipChance; break;
      // Drawn anew each time, in the order of the modifiers.
      case kAppModifierDrinks: base = (KVRandom(5) + 1) * 20; break;
      case kAppModifierSavingsRate: base = kSavingsRate; break;
      case kAppModifierDebtRate: base = kDebtRate; break;
      case kAppModifierContraband: base = kCatchChance; break;
      default: base = 0; break;  // 0, 3, 8, 9, and 14 (computed on demand)
    }
    m_modifiers[k] = AppApplyModifierRule(AppModifierRuleOf(k), base, lists[k]);
  }
}

int64_t CAppGameForm::getModifier(uint8_t k) const {
  if (k == kAppModifierCredit) return computeCreditLimit();
  return k < kModifiers ? m_modifiers[k] : 0;
}

void CAppGameForm::collectItemModifiers(AppModifierEffects& list, uint8_t kind) const {
  if (kind >= kAppModifierCount) {
    list.clear();
    return;
  }
  AppModifierEffects lists[kAppModifierCount];
  collectEffects(m_captain, const_cast<CAppGameForm*>(this), lists);
  list = lists[kind];
}

int64_t CAppGameForm::computeCreditLimit() const {
  AppModifierEffects effects;
  collectItemModifiers(effects, kAppModifierCredit);
  return AppCreditLimit(m_captain ? m_captain->m_money : 0, effects);
}

int64_t CAppGameForm::applyCappedModifier(int64_t value) const {
  AppModifierEffects effects;
  collectItemModifiers(effects, kAppModifierEnemyCap);
  return AppApplyCappedEffects(value, effects);
}

int64_t CAppGameForm::applyAdditiveModifier(int64_t value) const {
  AppModifierEffects effects;
  collectItemModifiers(effects, kAppModifierEnemyAdd);
  return AppApplyAdditiveEffects(value, effects);
}

void CAppGameForm::applyInterest() {
  if (!m_captain) return;
  if (m_captain->m_savings != 0)
    m_captain->m_savings = AppAddInterest(m_captain->m_savings, m_modifiers[kAppModifierSavingsRate]);
  if (m_captain->m_debt != 0) m_captain->m_debt = AppAddInterest(m_captain->m_debt, m_modifiers[kAppModifierDebtRate]);
}
