// The game modifiers' rules over effect lists made by hand, the on-demand
// values (credit limit, enemy ships) and the monthly interest, including a
// debt that grows past the 64-bit range.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "game/model/app_modifier_rules.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct E {
  int16_t value;
  bool percent;
};

AppModifierEffects list(std::initializer_list<E> effects) {
  AppModifierEffects l;
  for (const E& e : effects) EXPECT_TRUE(l.append(e.value, e.percent ? 1 : 0)) << e.value;
  return l;
}

TEST(ModifierRules, EachRuleOverItsEffectLists) {
  const struct {
    const char* what;
    int k;
    int64_t base;
    std::initializer_list<E> effects;
    int64_t stored;
  } cases[] = {
      // The values without any item.
      {"no item: hold", 1, 100, {}, 10000},
      {"no item: off course", 3, 0, {}, 0},
      {"no item: storms", 4, 10, {}, 1000},
      {"no item: pirates", 5, 33, {}, 3300},
      {"no item: tips", 10, 25, {}, 25},
      {"no item: savings rate", 12, 1, {}, 100},
      {"no item: debt rate", 13, 10, {}, 1000},
      {"no item: contraband", 15, 100, {}, 10000},
      // Sum: absolutes add, percentages are of the base.
      {"hold +10% and +20", 1, 100, {{10, true}, {20, false}}, 13000},
      {"hull-like sum with a loss", 6, 40, {{-5, false}, {-50, true}}, 3500 - 2000},
      // Lowest: an absolute only lowers; the percentage is of the base, not of the lowered value.
      {"lowest lowered and a percentage", 15, 100, {{80, false}, {10, true}}, 9000},
      {"lowest never raised", 15, 100, {{120, false}}, 10000},
      {"lowest: the lowest of several", 11, 60, {{50, false}, {30, false}, {40, false}}, 3000},
      // Largest percentage: absolutes are not read, nothing below 0.
      {"off course: largest percentage", 3, 0, {{90, false}, {30, true}, {50, true}, {20, true}}, 50},
      {"off course: only a negative percentage", 3, 0, {{-10, true}}, 0},
      // Storms: 0 and 100 settle it wherever they come; any other absolute only raises.
      {"storm 60 then 0", 4, 10, {{60, false}, {0, false}}, 0},
      {"storm 0 then 60", 4, 10, {{0, false}, {60, false}}, 0},
      {"storm 60", 4, 10, {{60, false}}, 6000},
      {"storm 5 does not lower", 4, 10, {{5, false}}, 1000},
      {"storm 100 then 0", 4, 10, {{100, false}, {0, false}}, 10000},
      {"storm +50% of the base", 4, 10, {{50, true}}, 1500},
      // Pirates: 100 settles it; any other absolute only lowers.
      {"pirates 20 then 100", 5, 33, {{20, false}, {100, false}}, 10000},
      {"pirates 50 does not raise", 5, 33, {{50, false}}, 3300},
      {"pirates 20", 5, 33, {{20, false}}, 2000},
      {"pirates 100 then 5", 5, 33, {{100, false}, {5, false}}, 10000},
      {"pirates -20%", 5, 33, {{-20, true}}, 3300 - 660},
      // Tips: a plain percentage, the largest absolute wins, at most 100.
      {"tip 150", 10, 25, {{150, false}}, 100},
      {"tip 40", 10, 25, {{40, false}}, 40},
      {"tip +100%", 10, 25, {{100, true}}, 50},
      // Debt rate: each percentage compounds on what came before.
      {"debt rate 50% and 50%", 13, 10, {{50, true}, {50, true}}, 2250},
      {"debt rate lowered to 8, then halved", 13, 10, {{8, false}, {-50, true}}, 400},
      // An effect whose value is the free marker still counts.
      {"an effect of 9999", 1, 100, {{9999, false}}, 10000 + 999900},
  };
  for (const auto& c : cases) {
    const AppModifierEffects effects = list(c.effects);
    EXPECT_EQ(AppApplyModifierRule(AppModifierRuleOf(c.k), c.base, effects), c.stored) << c.what;
  }
}

TEST(ModifierRules, RulesOfTheSixteenModifiers) {
  using R = AppModifierRule;
  const R expected[kAppModifierCount] = {R::kLowest, R::kSum,    R::kLowest,  R::kLargestPercentage,
                                         R::kStorm,  R::kPirates, R::kSum,    R::kSum,
                                         R::kLowest, R::kLowest, R::kTip,     R::kLowest,
                                         R::kLowest, R::kLowestCompounding, R::kLowest, R::kLowest};
  for (int k = 0; k < kAppModifierCount; ++k) EXPECT_EQ(AppModifierRuleOf(k), expected[k]) << k;
}

TEST(ModifierRules, AFullListKeepsItsFiftyEffects) {
  AppModifierEffects l;
  for (int i = 0; i < AppModifierEffects::kCapacity; ++i) ASSERT_TRUE(l.append(1, 0));
  EXPECT_FALSE(l.append(-100, 0));
  EXPECT_EQ(l.count, AppModifierEffects::kCapacity);
  EXPECT_EQ(AppApplyModifierRule(AppModifierRule::kSum, 0, l), 5000);
  l.clear();
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.entries[0].value, AppModifierEffects::kFreeValue);
}

TEST(ModifierRules, CreditLimitAndEnemyShipsOnDemand) {
  const struct {
    const char* what;
    int which;  // 0 credit limit, 1 capped, 2 additive
    int64_t x;
    std::initializer_list<E> effects;
    int64_t result;
  } cases[] = {
      {"credit: twice the money, in hundredths", 0, 5000, {}, 1000000},
      {"credit: an absolute below it", 0, 5000, {{3000, false}}, 300000},
      {"credit: an absolute above it", 0, 5000, {{30000, false}}, 1000000},
      {"credit: percentages compound", 0, 5000, {{50, true}, {50, true}}, 2250000},
      {"credit: no money", 0, 0, {{50, true}}, 0},
      {"credit: the money cap doubled", 0, 2000000000, {}, 400000000000},
      {"capped: lowered, then +10%", 1, 200, {{150, false}, {10, true}}, 165},
      {"capped: no effect", 1, 200, {}, 200},
      {"additive: +30, then -10%", 2, 200, {{30, false}, {-10, true}}, 207},
      {"additive: absolutes add up", 2, 200, {{30, false}, {-50, false}}, 180},
  };
  for (const auto& c : cases) {
    const AppModifierEffects effects = list(c.effects);
    const int64_t r = c.which == 0   ? AppCreditLimit(c.x, effects)
                      : c.which == 1 ? AppApplyCappedEffects(c.x, effects)
                                     : AppApplyAdditiveEffects(c.x, effects);
    EXPECT_EQ(r, c.result) << c.what;
  }
}

TEST(ModifierRules, MonthlyInterest) {
  const struct {
    int64_t amount, rate, result;
  } cases[] = {
      {12345, 100, 12468},  // 1 % on savings: 123
      {99, 1000, 99},       // below 100 earns nothing
      {100, 1000, 110},
      {0, 1000, 0},
      {60000, 1000, 66000},
      {1000000, 2250, 1225000},
      // A debt at the end of the range stays there instead of turning negative.
      {kMax - 5, 1000, kMax},
      {kMax / 2, 1000000, kMax},
      {kMax, 1000, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(AppAddInterest(c.amount, c.rate), c.result) << c.amount << " at " << c.rate;
  // Months of an unpaid debt at 10 %: it grows, then stays at the largest amount.
  int64_t debt = 60000;
  for (int month = 0; month < 600; ++month) {
    const int64_t next = AppAddInterest(debt, 1000);
    ASSERT_GE(next, debt) << month;
    debt = next;
  }
  EXPECT_EQ(debt, kMax);
}

}  // namespace
