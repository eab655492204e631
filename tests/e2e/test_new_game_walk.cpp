// Two new games walked end to end by the program itself: a story game with
// a listed captain and a free-trade game with a captain composed in the
// portrait composer, each from the title through the character select to
// the port, whose panel shows the captain, the date and the purse, and on
// through the port menu to the game menu. Goldens in a portrait and a
// landscape mode; on a letterboxed display the script's own checks must pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class NewGameWalk : public e2e::ScriptWalk {
 protected:
  NewGameWalk() : ScriptWalk("new_game") {}
};

TEST_P(NewGameWalk, AListedAndAComposedCaptainPutToSea) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "save" / "QUARTERMAN-ML2User.pdb"));
  for (const char* shot : {"01_select", "02_anne", "03_opening", "04_port", "05_own", "06_composer", "07_composed",
                           "08_port"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, NewGameWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"E", "320x240", true},
                                           e2e::Mode{"Letterboxed", "360x480", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
