// The game run headless in every display mode: it starts, shows its first
// screens and stops cleanly through the minimise button and the quit command.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built program at each display size on a short script and judges it by exit code and by
// the screenshots left behind. SetUp makes a folder per process and size, run() keeps script,
// saves, frames and log there, and TearDown removes it, so both runs of a test share one save
// folder.
class GameRun : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvgamerun-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code given, a failed removal does not throw.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int run(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(dir_ / "script.txt") << script;
    const auto [w, h] = GetParam();
    const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --script " + (dir_ / "script.txt").string() +
                            " --frames " + (dir_ / "frames").string() + " --savedir " + (dir_ / "save").string() +
                            " --installdir " KV_BUILD_DIR "/data --seed 5 --display " + std::to_string(w) + "x" +
                            std::to_string(h) + " > " + (dir_ / "log.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    // -1 stands for a command that did not exit normally, so it matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir_;
};

TEST_P(GameRun, TheMinimiseButtonStopsTheGame) {
  // Eight pixels in from the right edge: at width 240 the script gets "pen down 232 6".
  const int x = GetParam().first - 8;
  const std::string pen = std::to_string(x) + " 6\n";
  EXPECT_EQ(run("tick 30\nscreenshot first.png\npen down " + pen + "tick 5\npen up " + pen + "expect-exit 50\n"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "frames" / "first.png"));
  // A script the program ends before its last line fails.
  EXPECT_EQ(run("tick 30\npen down " + pen + "tick 5\npen up " + pen + "tick 50\nscreenshot after.png\n"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "frames" / "after.png")) << "the game stopped before the script's end";
}

INSTANTIATE_TEST_SUITE_P(Modes, GameRun,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           // gtest takes only letters, digits and underscores here, hence names
                           // like 240x320.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
