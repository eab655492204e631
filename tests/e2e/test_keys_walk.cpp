// The game played on the keys alone in every display mode, through the real
// screens: from a new captain to the port, a deposit at the bank and a
// purchase at the market, each typed on the digits and struck with Enter on
// the keypad's Deal, and back to the port by each screen's Leave.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class KeysWalk : public e2e::ScriptWalk {
 protected:
  KeysWalk() : ScriptWalk("keys") {}
};

TEST_P(KeysWalk, ADepositAndAPurchaseWithoutThePen) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  for (const char* shot : {"03_bank_amount", "04_bank_deposit", "05_quantity", "06_market_bought", "07_market_leave"})
    expectGolden(std::string(shot) + ".png");
}

// The script's own checks (forms on top, purse, bank, crates) carry the test;
// the screenshots are there to be looked at.
INSTANTIATE_TEST_SUITE_P(Modes, KeysWalk, e2e::EveryModeWithoutGoldens(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
