// A running game saved into a slot and loaded back by the program itself,
// through the save and load screens: the same port, day and purse after
// going back to the title, and again after the program was started anew on
// the same save folder. The scripts' own checks of the screens decide (the
// slot names the captain and the day); the port's pictures show the day and
// the purse, compared in a portrait and a landscape mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class SaveLoadWalk : public e2e::ScriptWalk {
 protected:
  SaveLoadWalk() : ScriptWalk("save_load") {}
};

TEST_P(SaveLoadWalk, ASavedGameComesBackInItsPortOnItsDay) {
  ASSERT_EQ(run("walk.txt"), 0) << said();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "frames" / "03_loaded.png"));
  ASSERT_EQ(run("restart.txt"), 0) << said();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "frames" / "10_loaded_again.png"));
  for (const char* shot : {"01_port", "03_loaded", "09_restarted", "10_loaded_again"})
    expectGolden(std::string(shot) + ".png");
}

// A display of mode D, one of mode E, and one of no mode (scaled and letterboxed).
INSTANTIATE_TEST_SUITE_P(Modes, SaveLoadWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"E", "320x240", true},
                                           e2e::Mode{"Letterboxed", "360x480", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
