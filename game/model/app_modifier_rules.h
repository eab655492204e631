// The rules that turn a base value and the item effects of one game modifier
// into the modifier's value, and the monthly interest. They know nothing of
// the form or the captain, so each rule can be checked over a list made by
// hand; the in-game root form gathers the lists and keeps the results.
//
// Values are signed 64-bit, most in hundredths (a hold of 120 is 12000);
// every division truncates toward zero. Results that would leave the 64-bit
// range stop at its end instead of wrapping.
#pragma once
#include <cstdint>

// One effect of an item on a modifier: a value and whether it is a
// percentage of the modifier's base (else an absolute amount or setting).
struct AppModifierEffect {
  int16_t value = 0;
  uint8_t percent = 0;
};

// The effects of one kind gathered from all the captain's items, in item-slot
// order and, within an item, in the item's effect order.
struct AppModifierEffects {
  static constexpr int kCapacity = 50;
  // What a free entry reads as, for anyone who walks the whole array.
  static constexpr int16_t kFreeValue = 9999;

  AppModifierEffects() { clear(); }
  void clear();
  // False when the list is full; the effect is then left out.
  bool append(int16_t value, uint8_t percent);

  AppModifierEffect entries[kCapacity];
  // Entries in use. Kept apart from the free marker so that an effect whose
  // value happens to be 9999 still counts.
  int count = 0;
};

enum class AppModifierRule : uint8_t {
  kLowest,             // the lowest of base and absolutes; percentages of the base added
  kSum,                // base and absolutes added; percentages of the base added
  kLargestPercentage,  // the largest percentage, 0 without one; a plain number
  kStorm,              // absolutes 0 and 100 settle it; otherwise the largest wins
  kPirates,            // an absolute 100 settles it; otherwise the lowest wins
  kTip,                // the largest of base and absolutes; a plain percentage, at most 100
  kLowestCompounding,  // the lowest of base and absolutes, then each percentage compounds
};

constexpr int kAppModifierCount = 16;
// The modifiers with a reader of their own.
enum AppGameModifier : uint8_t {
  kAppModifierHold = 1,
  kAppModifierMaxHull = 2,
  kAppModifierOffCourse = 3,
  kAppModifierStorms = 4,
  kAppModifierPirates = 5,
  kAppModifierReload = 6,
  kAppModifierHitChance = 7,
  kAppModifierEnemyCap = 8,
  kAppModifierEnemyAdd = 9,
  kAppModifierTips = 10,
  kAppModifierDrinks = 11,
  kAppModifierSavingsRate = 12,
  kAppModifierDebtRate = 13,
  kAppModifierCredit = 14,
  kAppModifierContraband = 15,
};

// The rule of modifier k (0..15); the lowest rule for any other k.
AppModifierRule AppModifierRuleOf(int k);
// The stored value of a modifier with that rule, base and effect list.
int64_t AppApplyModifierRule(AppModifierRule rule, int64_t base, const AppModifierEffects& effects);

// The credit limit in hundredths of gold: the lowest of twice the money and
// the absolutes, each percentage compounding.
int64_t AppCreditLimit(int64_t money, const AppModifierEffects& effects);
// An enemy ship's value through the effects of kind 8 (capped: the lowest
// of x and the absolutes) or kind 9 (additive: x plus the absolutes), each
// percentage compounding; in whole units again.
int64_t AppApplyCappedEffects(int64_t x, const AppModifierEffects& effects);
int64_t AppApplyAdditiveEffects(int64_t x, const AppModifierEffects& effects);

// A month's interest on an amount at a rate in hundredths of a percent:
// amount + (amount / 100) x rate / 100, so amounts below 100 earn nothing.
// A debt left unpaid for long enough stops at the largest amount instead of
// turning negative.
int64_t AppAddInterest(int64_t amount, int64_t rateHundredths);

// A chance in percent as the draws compare it: 0..100, worked signed so that
// a modifier pushed below 0 by items reads 0 and never wraps to a large one.
int32_t AppChancePercent(int64_t percent);
