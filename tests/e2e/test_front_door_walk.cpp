// The front door walked end to end by the program itself: a fresh machine,
// a new user typed in, the title and every screen of its menu, the way back,
// quit; then the next start, which finds the user and restores the screens.
// One script serves every display; on the displays of the game's own modes
// each screenshot is compared with its golden picture (KV_UPDATE_GOLDEN=1
// rewrites them), on a letterboxed one the script's checks of the screen alone
// must pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/walk_run.h"
#include "tests/golden.h"
#include "tools/kvpack/kv_pack.h"

namespace {

namespace fs = std::filesystem;

struct Mode {
  const char* name;     // the goldens' prefix, when it has goldens
  const char* display;
  bool goldens;
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name << " (" << m.display << ")"; }

class FrontDoorWalk : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvfrontdoor-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int run(const std::string& script) { return kvtest::runWalk(dir_, "front_door/" + script, GetParam().display); }
  // The screenshot SHOT of the run against the golden MODE_SHOT.
  void expectGolden(const std::string& shot) {
    const fs::path file = dir_ / "frames" / shot;
    ASSERT_TRUE(fs::exists(file)) << shot;
    if (!GetParam().goldens) return;
    kvpack::Image got;
    std::string error;
    ASSERT_TRUE(kvpack::readPng(file.string(), got, error)) << error;
    std::vector<uint16_t> frame(size_t(got.width) * got.height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = kvpack::toRgb565(&got.rgba[i * 4]);
    kvtest::expectFrameMatchesGolden(frame, int(got.width), int(got.height),
                                     "front_door/" + std::string(GetParam().name) + "_" + shot);
  }
  fs::path dir_;
};

TEST_P(FrontDoorWalk, ANewPlayerWalksTheRoadAndComesBack) {
  ASSERT_EQ(run("walk.txt"), 0) << "see " << (dir_ / "log.txt").string();
  EXPECT_TRUE(fs::exists(dir_ / "save" / "Anne-ML2User.pdb"));
  // The about screen shows the build date and the current year, so it is
  // only checked to be there.
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "10_about.png"));
  for (const char* shot : {"01_create", "02_name", "03_title_menu", "04_options", "05_audio", "06_display",
                           "07_back_to_menu", "08_high_scores", "09_fresh_title", "11_help", "12_help_page",
                           "13_title", "14_menu_again", "15_new_game", "16_character_select", "17_title_menu"})
    expectGolden(std::string(shot) + ".png");

  ASSERT_EQ(run("restart.txt"), 0) << "see " << (dir_ / "log.txt").string();
  expectGolden("20_restored.png");
}

// D and J are displays of the game's own modes; the last display is none of
// them, so a mode is shown scaled and letterboxed, and the taps land through
// the scaling and the borders.
INSTANTIATE_TEST_SUITE_P(Modes, FrontDoorWalk,
                         ::testing::Values(Mode{"D", "240x320", true}, Mode{"J", "480x640", true},
                                           Mode{"Letterboxed", "360x480", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
