// The front door walked end to end by the program itself: a fresh machine,
// a new user typed in, the title and every screen of its menu, the way back,
// quit; then the next start, which finds the user and restores the screens.
// Each screenshot is compared with its golden picture (KV_UPDATE_GOLDEN=1
// rewrites them).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvpack/kv_pack.h"

namespace {

namespace fs = std::filesystem;

struct Mode {
  const char* letter;
  const char* display;
};

class FrontDoorWalk : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvfrontdoor-" + std::to_string(::getpid()) + "-" + GetParam().letter);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int run(const std::string& script) {
    const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + KV_SOURCE_DIR +
                            "/tests/e2e/front_door/" + script + " --savedir " + (dir_ / "save").string() +
                            " --frames " + (dir_ / "frames").string() + " --installdir " KV_BUILD_DIR "/data" +
                            " --display " + GetParam().display + " --seed 5 > " + (dir_ / "log.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void expectGolden(const std::string& name) {
    const fs::path shot = dir_ / "frames" / name;
    const fs::path golden = fs::path(KV_TEST_DATA_DIR) / "golden" / "front_door" / name;
    ASSERT_TRUE(fs::exists(shot)) << name;
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      fs::create_directories(golden.parent_path());
      fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    kvpack::Image got, want;
    std::string error;
    ASSERT_TRUE(kvpack::readPng(shot.string(), got, error)) << error;
    ASSERT_TRUE(kvpack::readPng(golden.string(), want, error)) << error << " (run with KV_UPDATE_GOLDEN=1)";
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    size_t differing = 0;
    for (size_t i = 0; i < got.rgba.size(); ++i) differing += got.rgba[i] != want.rgba[i];
    EXPECT_EQ(differing, 0u) << name;
  }
  fs::path dir_;
};

TEST_P(FrontDoorWalk, ANewPlayerWalksTheRoadAndComesBack) {
  const std::string m = GetParam().letter;
  ASSERT_EQ(run("walk_" + m + ".txt"), 0) << "see " << (dir_ / "log.txt").string();
  EXPECT_TRUE(fs::exists(dir_ / "save" / "Anne-ML2User.pdb"));
  // The about screen shows the build date and the current year, so it is
  // only checked to be there.
  EXPECT_TRUE(fs::exists(dir_ / "frames" / (m + "_10_about.png")));
  for (const char* shot : {"01_create", "02_name", "03_title_menu", "04_options", "05_audio", "06_display",
                           "07_back_to_menu", "08_high_scores", "09_fresh_title", "11_help", "12_help_page",
                           "13_title", "14_menu_again", "15_new_game", "16_character_select", "17_title_menu"})
    expectGolden(m + "_" + shot + ".png");

  ASSERT_EQ(run("restart_" + m + ".txt"), 0) << "see " << (dir_ / "log.txt").string();
  expectGolden(m + "_20_restored.png");
}

INSTANTIATE_TEST_SUITE_P(Modes, FrontDoorWalk, ::testing::Values(Mode{"D", "240x320"}, Mode{"J", "480x640"}),
                         [](const auto& info) { return std::string(info.param.letter); });

}  // namespace
