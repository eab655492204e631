// A game running in one display is kept through starts in all others, however
// it came to run: begun with New game, loaded from the title menu (which
// leaves the title below the game), loaded from the port's Game menu over a
// running game, or restored at a start. Each start elsewhere names the game
// and leaves at the title; the next start in its own display finds it in
// port, and it survives the same again after that restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/script_walk.h"

namespace {

class HeldDisplayWalk : public e2e::ScriptWalk {
 protected:
  HeldDisplayWalk() : ScriptWalk("held_display") {}
};

TEST_P(HeldDisplayWalk, AGameKeptForItsDisplayComesBackHoweverItCameToRun) {
  struct Way {
    const char* what;
    std::vector<const char*> scripts;  // in the game's own display
  } ways[] = {
      {"new game", {"new_game.txt"}},
      {"loaded from the title menu", {"new_game.txt", "save_slot.txt", "title_load.txt"}},
      {"loaded from the port over a running game", {"new_game.txt", "save_slot.txt", "port_load.txt"}},
      {"loaded from the title, then restored and loaded again",
       {"new_game.txt", "save_slot.txt", "title_load.txt", "restored.txt", "port_load.txt"}},
  };
  const char* own = GetParam().display;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    std::filesystem::remove_all(dir_ / "save");
    for (const char* script : way.scripts) ASSERT_EQ(run(script), 0) << script << "\n" << said();
    for (int round = 0; round < 2; ++round) {
      // Each of the other displays once, then the first of them again.
      std::vector<const char*> others;
      for (const char* d : {"240x240", "240x320", "320x240", "480x640", "640x480"})
        if (std::string(d) != own) others.push_back(d);
      others.push_back(others.front());
      for (const char* other : others) ASSERT_EQ(run("other_display.txt", other), 0) << other << "\n" << said();
      ASSERT_EQ(run("restored.txt"), 0) << "round " << round << "\n" << said();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, HeldDisplayWalk, e2e::EveryModeWithoutGoldens(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
