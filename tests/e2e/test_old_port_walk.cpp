// A port kept from a build whose port had no menu of its own
// (tests/data/saves/earlier/port, saved in mode D), played by the program
// itself on the keys alone: no pen. In the display it was saved in, the
// restored port sets sail by its Sail soft key, and the slot saved there,
// loaded over it, brings a port that does the same. In every other display
// the game is kept for mode D and the slot is loaded in its place; a start
// there that leaves at once keeps the old port for mode D, which then
// still sets sail from it. The scripts' own checks of the screens decide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/script_walk.h"

namespace {

constexpr const char* kSavedDisplay = "240x320";  // mode D, where the port was saved

class OldPortWalk : public e2e::ScriptWalk {
 protected:
  OldPortWalk() : ScriptWalk("old_port") {}

  // A fresh copy of the kept save folder, as the walk's save folder.
  void copySave() {
    std::error_code ec;
    std::filesystem::remove_all(dir_ / "save", ec);
    std::filesystem::copy(std::filesystem::path(KV_TEST_DATA_DIR) / "saves" / "earlier" / "port", dir_ / "save",
                          std::filesystem::copy_options::recursive);
  }
  bool savedHere() const { return std::string(GetParam().display) == kSavedDisplay; }
};

TEST_P(OldPortWalk, TheOldPortAndItsSlotSetSailByKeys) {
  copySave();
  if (savedHere()) {
    ASSERT_EQ(run("restored.txt"), 0) << said();
    copySave();
    ASSERT_EQ(run("slot.txt"), 0) << said();
    for (const char* shot : {"01_port", "02_chart", "03_loaded", "04_chart"}) expectGolden(std::string(shot) + ".png");
    return;
  }
  ASSERT_EQ(run("elsewhere.txt"), 0) << said();
  for (const char* shot : {"03_loaded", "04_chart"}) expectGolden(std::string(shot) + ".png");
  copySave();
  ASSERT_EQ(run("leave.txt"), 0) << said();
  ASSERT_EQ(run("restored.txt", kSavedDisplay), 0) << said();
  expectGolden("02_chart.png");
}

// Each of the five modes; the walks' own checks decide.
INSTANTIATE_TEST_SUITE_P(Modes, OldPortWalk, e2e::EveryModeWithoutGoldens(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
