/*
 * Turns a base value and a list of item effects into one number, in integers only.
 * AppModifierRuleOf picks the rule and AppApplyModifierRule carries it out: except for the
 * largest-percentage rule, the base and the absolute entries give a value in hundredths, and the
 * percentage entries are then added to it or compounded on it. The credit limit and the enemy
 * effects are built from the same helpers, whose sums and products saturate.
 */
#include "game/model/app_modifier_rules.h"

#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t saturate(bool negative) { return negative ? kMin : kMax; }

int64_t add(int64_t a, int64_t b) {
  int64_t r;
  // A sum overflows only when both addends have the same sign, so the sign of b alone tells which
  // end was passed.
  return __builtin_add_overflow(a, b, &r) ? saturate(b < 0) : r;
}

int64_t mul(int64_t a, int64_t b) {
  int64_t r;
  return __builtin_mul_overflow(a, b, &r) ? saturate((a < 0) != (b < 0)) : r;
}

// a x b / 100 with the product kept whole, so only the result saturates.
int64_t mulPercent(int64_t a, int64_t b) {
  const __int128 r = __int128(a) * b / 100;
  return r > kMax ? kMax : r < kMin ? kMin : int64_t(r);
}

// The sum over the percentages of base x value (the percentage of the base,
// in hundredths).
int64_t percentagesOfBase(int64_t base, const AppModifierEffects& effects) {
  // Each value is taken of the plain base, so the order does not matter short of saturation: 10 on
  // a base of 120 adds 1200, which is 12 in hundredths.
  int64_t sum = 0;
  for (int i = 0; i < effects.count; ++i)
    if (effects.entries[i].percent) sum = add(sum, mul(base, effects.entries[i].value));
  return sum;
}

// v in hundredths, then v + v x value / 100 for each percentage in order.
int64_t compound(int64_t m, const AppModifierEffects& effects) {
  // Two effects of 10 on 100 go 10000, 11000, 12100, where adding them would end at 12000.
  int64_t v = mul(m, 100);
  for (int i = 0; i < effects.count; ++i)
    if (effects.entries[i].percent) v = add(v, mulPercent(v, effects.entries[i].value));
  return v;
}

int64_t lowestOf(int64_t start, const AppModifierEffects& effects) {
  // The start value competes too, so an absolute can lower the result but never raise it: 50 with
  // absolutes 80 and 30 gives 30.
  int64_t m = start;
  for (int i = 0; i < effects.count; ++i)
    if (!effects.entries[i].percent && effects.entries[i].value < m) m = effects.entries[i].value;
  return m;
}

int64_t largestOf(int64_t start, const AppModifierEffects& effects) {
  int64_t m = start;
  for (int i = 0; i < effects.count; ++i)
    if (!effects.entries[i].percent && effects.entries[i].value > m) m = effects.entries[i].value;
  return m;
}

// Absolutes in order: a settling value ends the scan; any other absolute
// replaces m when it is better by the rule's measure.
int64_t scanSettling(int64_t base, const AppModifierEffects& effects, bool storm) {
  int64_t m = base;
  for (int i = 0; i < effects.count; ++i) {
    const AppModifierEffect& e = effects.entries[i];
    if (e.percent) continue;
    // The first settling value in list order wins: for storms, absolutes 40, 0, 100 return 0 and
    // the 100 is not reached.
    if (e.value == 100 || (storm && e.value == 0)) return e.value;
    if (storm ? e.value > m : e.value < m) m = e.value;
  }
  return m;
}

}  // namespace

void AppModifierEffects::clear() {
  for (AppModifierEffect& e : entries) e = AppModifierEffect{kFreeValue, 0};
  count = 0;
}

bool AppModifierEffects::append(int16_t value, uint8_t percent) {
  if (count >= kCapacity) return false;
  entries[count++] = AppModifierEffect{value, percent};
  return true;
}

AppModifierRule AppModifierRuleOf(int k) {
  switch (k) {
    case kAppModifierHold:
    case kAppModifierReload:
    case kAppModifierHitChance:
      return AppModifierRule::kSum;
    case kAppModifierOffCourse:
      return AppModifierRule::kLargestPercentage;
    case kAppModifierStorms:
      return AppModifierRule::kStorm;
    case kAppModifierPirates:
      return AppModifierRule::kPirates;
    case kAppModifierTips:
      return AppModifierRule::kTip;
    case kAppModifierDebtRate:
      return AppModifierRule::kLowestCompounding;
    default:
      return AppModifierRule::kLowest;
  }
}

int64_t AppApplyModifierRule(AppModifierRule rule, int64_t base, const AppModifierEffects& effects) {
  switch (rule) {
    case AppModifierRule::kSum: {
      // Percentages apply to the base alone, not to the absolutes: base 120, absolute 20 and 10
      // percent give 12000 + 2000 + 1200 = 15200.
      int64_t v = mul(base, 100);
      for (int i = 0; i < effects.count; ++i)
        if (!effects.entries[i].percent) v = add(v, mul(effects.entries[i].value, 100));
      return add(v, percentagesOfBase(base, effects));
    }
    case AppModifierRule::kLargestPercentage: {
      // Starting from 0 means negative percentages never win; the base plays no part.
      int64_t best = 0;
      for (int i = 0; i < effects.count; ++i)
        if (effects.entries[i].percent && effects.entries[i].value > best) best = effects.entries[i].value;
      return best;
    }
    case AppModifierRule::kStorm:
    case AppModifierRule::kPirates:
      // Percentages still count after a settled value: base 20, absolute 100 and -10 percent give
      // 10000 - 200 = 9800.
      return add(mul(scanSettling(base, effects, rule == AppModifierRule::kStorm), 100),
                 percentagesOfBase(base, effects));
    case AppModifierRule::kTip: {
      const int64_t t = add(mul(largestOf(base, effects), 100), percentagesOfBase(base, effects)) / 100;
      // Only the upper end is limited here; a negative result passes through.
      return t > 100 ? 100 : t;
    }
    case AppModifierRule::kLowestCompounding:
      return compound(lowestOf(base, effects), effects);
    case AppModifierRule::kLowest:
    default:
      return add(mul(lowestOf(base, effects), 100), percentagesOfBase(base, effects));
  }
}

int64_t AppCreditLimit(int64_t money, const AppModifierEffects& effects) {
  // Money 500 with an absolute 800 and 10 percent takes the lower of 1000 and 800, then compounds
  // 80000 to 88000.
  return compound(lowestOf(mul(money, 2), effects), effects);
}

int64_t AppApplyCappedEffects(int64_t x, const AppModifierEffects& effects) {
  return compound(lowestOf(x, effects), effects) / 100;
}

int64_t AppApplyAdditiveEffects(int64_t x, const AppModifierEffects& effects) {
  int64_t m = x;
  for (int i = 0; i < effects.count; ++i)
    if (!effects.entries[i].percent) m = add(m, effects.entries[i].value);
  // Here the percentages also act on the added absolutes: 100 plus 20 with 10 percent gives 132.
  return compound(m, effects) / 100;
}

int64_t AppAddInterest(int64_t amount, int64_t rateHundredths) {
  // Dividing first drops the part below a full hundred: 250 at rate 1000 earns 2 x 1000 / 100 =
  // 20, not 25.
  return add(amount, mulPercent(amount / 100, rateHundredths));
}

// The range is tested in 64 bits before narrowing, so a huge value reads 100 instead of being cut
// to its low bits.
int32_t AppChancePercent(int64_t percent) { return percent < 0 ? 0 : percent > 100 ? 100 : int32_t(percent); }
