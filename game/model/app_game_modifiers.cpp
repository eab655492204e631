// The game modifiers: until their rules are in, every modifier stays at 0.
#include "game/model/app_form_game.h"

void CAppGameForm::recalculateModifiers() {}

int64_t CAppGameForm::getModifier(uint8_t k) const { return k < kModifiers ? m_modifiers[k] : 0; }

void CAppGameForm::collectItemModifiers(ItemEffectEntry* list, uint8_t) const {
  for (int i = 0; i < kEffectListSize; ++i) list[i] = ItemEffectEntry{};
}

int64_t CAppGameForm::computeCreditLimit() const { return 0; }

int64_t CAppGameForm::applyCappedModifier(int64_t value) const { return value; }

int64_t CAppGameForm::applyAdditiveModifier(int64_t value) const { return value; }

void CAppGameForm::applyInterest() {}
