// A running game saved into a slot and loaded back by the program itself,
// through the save and load screens: the same port, day and purse after
// going back to the title, and again after the program was started anew on
// the same save folder. The scripts' own checks of the screens decide.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  int run(const std::string& script) {
    const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + KV_SOURCE_DIR +
                            "/tests/e2e/save_load/" + script + " --savedir " + (dir_ / "save").string() +
                            " --frames " + (dir_ / "frames").string() + " --installdir " KV_BUILD_DIR "/data" +
                            " --display " + GetParam() + " --seed 5 > " + (dir_ / "log.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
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
