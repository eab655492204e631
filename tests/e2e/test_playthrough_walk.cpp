// The whole game by the program itself, twice, with a fixed seed. Won: a new
// captain takes the governor's task, trades at a profit, sails, rides out a
// storm, sinks the pirates who meet the ship, brings the governor his
// cotton and is paid on arrival, saves and quits; the program is started
// again on the same folder and the saved game loaded, with its port, day,
// purse and no task left in hand. Lost: a captain who fights every
// pirate on the way until the ship goes down, back at the title with the
// hall of fame as it was. The scripts' own checks of the screens decide; the pictures
// are compared in a portrait and a landscape mode. The voyages' chances
// follow the draws of the fights before them, which follow the screen's
// size, so each game has a script for each mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/script_walk.h"

namespace {

class PlaythroughWalk : public e2e::ScriptWalk {
 protected:
  PlaythroughWalk() : ScriptWalk("playthrough") {}
};

TEST_P(PlaythroughWalk, AGameWonSavedAndLoadedComesBackAsItWas) {
  ASSERT_EQ(run(std::string("win_") + GetParam().name + ".txt"), 0) << said();
  ASSERT_EQ(run("win_restart.txt"), 0) << said();
  for (const char* shot : {"03_sold", "04_storm", "05_battle", "07_home", "09_loaded", "10_tasks"})
    expectGolden(std::string(shot) + ".png");
}

TEST_P(PlaythroughWalk, AGameLostEndsAtTheTitle) {
  ASSERT_EQ(run(std::string("lose_") + GetParam().name + ".txt"), 0) << said();
  for (const char* shot : {"11_lost", "12_hall_of_fame"}) expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, PlaythroughWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"K", "640x480", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
