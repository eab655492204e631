// A voyage on the chart by the program itself: from the home port, the
// heading asked and confirmed, the program closed in mid-voyage and started
// again on the same save folder, the ship sailing on from where it was into
// a storm, and the port it is blown to a week after it set out. The scripts'
// own checks of the screens decide; the pictures are compared in a portrait
// and a landscape mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class VoyageWalk : public e2e::ScriptWalk {
 protected:
  VoyageWalk() : ScriptWalk("voyage") {}
};

TEST_P(VoyageWalk, AVoyageLeftInMidPassageSailsOnThroughAStormToAPort) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  ASSERT_EQ(run("restart.txt"), 0) << said();
  for (const char* shot : {"02_heading", "03_sailing", "04_restored", "05_storm", "06_arrived"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, VoyageWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"E", "320x240", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
