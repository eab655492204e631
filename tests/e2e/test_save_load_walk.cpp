// A running game saved into a slot and loaded back by the program itself,
// through the save and load screens: the same port, day and purse after
// going back to the title, and again after the program was started anew on
// the same save folder. The scripts' own checks of the screens decide.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/walk_run.h"

namespace {

namespace fs = std::filesystem;

class SaveLoadWalk : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvsaveload-" + std::to_string(::getpid()) + "-" + GetParam());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int run(const std::string& script) { return kvtest::runWalk(dir_, "save_load/" + script, GetParam()); }
  fs::path dir_;
};

TEST_P(SaveLoadWalk, ASavedGameComesBackInItsPortOnItsDay) {
  ASSERT_EQ(run("walk.txt"), 0) << "see " << (dir_ / "log.txt").string();
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "03_loaded.png"));
  ASSERT_EQ(run("restart.txt"), 0) << "see " << (dir_ / "log.txt").string();
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "10_loaded_again.png"));
}

// A display of mode D, one of mode J, and one of no mode (scaled and letterboxed).
INSTANTIATE_TEST_SUITE_P(Displays, SaveLoadWalk, ::testing::Values("240x320", "480x640", "360x480"),
                         [](const auto& info) { return "d" + std::string(info.param); });

}  // namespace
