// The front door walked end to end by the program itself: a fresh machine,
// a new user typed in, the title and every screen of its menu, the way back,
// quit; then the next start, which finds the user and restores the screens.
// One script serves every display; on the displays of the game's own modes
// each screenshot is compared with its golden picture (KV_UPDATE_GOLDEN=1
// rewrites them), on a letterboxed one the script's checks of the screen alone
// must pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/script_walk.h"

namespace {

namespace fs = std::filesystem;

class FrontDoorWalk : public e2e::ScriptWalk {
 protected:
  FrontDoorWalk() : ScriptWalk("front_door") {}
};

TEST_P(FrontDoorWalk, ANewPlayerWalksTheRoadAndComesBack) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  EXPECT_TRUE(fs::exists(dir_ / "save" / "Anne-ML2User.pdb"));
  // The about screen shows the build date and the current year, so it is
  // only checked to be there.
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "10_about.png"));
  for (const char* shot : {"01_create", "02_name", "03_title_menu", "04_options", "05_audio", "06_display",
                           "07_back_to_menu", "08_high_scores", "09_fresh_title", "11_help", "12_help_page",
                           "13_title", "14_menu_again", "15_new_game", "16_character_select", "17_title_menu"})
    expectGolden(std::string(shot) + ".png");

  ASSERT_EQ(run("restart.txt"), 0) << said();
  expectGolden("20_restored.png");
}

// D and J are displays of the game's own modes; the last display is none of
// them, so a mode is shown scaled and letterboxed, and the taps land through
// the scaling and the borders.
INSTANTIATE_TEST_SUITE_P(Modes, FrontDoorWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"J", "480x640", true},
                                           e2e::Mode{"Letterboxed", "360x480", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
