// The tavern and the travelling trader walked by the program itself: from the
// home port through the building menu into the tavern, a round bought, the
// trader's menu, his dolls (a purchase the purse refuses) and the captain's
// own (none yet), and back to the port, compared in a portrait and a
// landscape mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class TavernWalk : public e2e::ScriptWalk {
 protected:
  TavernWalk() : ScriptWalk("tavern") {}
};

TEST_P(TavernWalk, ARoundInTheTavernAndAVisitToTheTrader) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  for (const char* shot : {"01_round", "02_trader", "03_dolls", "04_nothing_to_sell", "05_port"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, TavernWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"K", "640x480", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
