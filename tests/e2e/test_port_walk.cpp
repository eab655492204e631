// A walk around the home port of a new story game by the program itself:
// every building's screen through the building menu, a building chosen on
// the keypad and entered, the captain's own screens from the port menu and
// setting sail. The script's own checks of the screens decide that each
// step arrives; a few of its pictures are compared in a portrait and a
// landscape mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class PortWalk : public e2e::ScriptWalk {
 protected:
  PortWalk() : ScriptWalk("port") {}
};

TEST_P(PortWalk, EveryBuildingAndScreenOfThePortOpensAndTheShipSails) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  for (const char* shot : {"01_port", "02_buildings", "03_tooltip", "04_items", "05_item_info", "06_log", "07_map"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, PortWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"E", "320x240", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
