// A headless walk of the real program: runs a script of tests/e2e/FOLDER on
// one display with a fresh save folder and a fixed seed, and compares its
// screenshots with the goldens tests/data/golden/FOLDER/MODE_SHOT (on
// displays of the game's own modes; on a letterboxed one the script's own
// checks of the screen must pass alone). KV_UPDATE_GOLDEN=1 rewrites them.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/golden.h"
#include "tools/kvpack/kv_pack.h"

namespace e2e {

struct Mode {
  const char* name;  // the goldens' prefix, when it has goldens
  const char* display;
  bool goldens;
};

inline void PrintTo(const Mode& m, std::ostream* os) { *os << m.name << " (" << m.display << ")"; }

// The game's five modes on displays of their own size, without goldens: for
// walks whose scripts' own checks decide.
inline auto EveryModeWithoutGoldens() {
  return ::testing::Values(Mode{"C", "240x240", false}, Mode{"D", "240x320", false}, Mode{"E", "320x240", false},
                           Mode{"J", "480x640", false}, Mode{"K", "640x480", false});
}

class ScriptWalk : public ::testing::TestWithParam<Mode> {
 protected:
  explicit ScriptWalk(std::string folder) : folder_(std::move(folder)) {}
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kv" + folder_ + "-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The exit code of the program running tests/e2e/FOLDER/script, on the
  // walk's display or on the one given.
  int run(const std::string& script, const char* display = nullptr) {
    const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + KV_SOURCE_DIR +
                            "/tests/e2e/" + folder_ + "/" + script + " --savedir " + (dir_ / "save").string() +
                            " --frames " + (dir_ / "frames").string() + " --installdir " KV_BUILD_DIR "/data" +
                            " --display " + (display ? display : GetParam().display) + " --seed 5 > " + (dir_ / "log.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The screenshot SHOT of the run against the golden MODE_SHOT.
  void expectGolden(const std::string& shot) {
    const std::filesystem::path file = dir_ / "frames" / shot;
    ASSERT_TRUE(std::filesystem::exists(file)) << shot;
    if (!GetParam().goldens) return;
    kvpack::Image got;
    std::string error;
    ASSERT_TRUE(kvpack::readPng(file.string(), got, error)) << error;
    std::vector<uint16_t> frame(size_t(got.width) * got.height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = kvpack::toRgb565(&got.rgba[i * 4]);
    kvtest::expectFrameMatchesGolden(frame, int(got.width), int(got.height),
                                     folder_ + "/" + std::string(GetParam().name) + "_" + shot);
  }
  // What the program said (the failing line of its script among it), for the
  // failure of a run: its folder goes when the test ends.
  std::string said() const {
    std::ifstream in(dir_ / "log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return "the program said:\n" + text.str();
  }
  std::filesystem::path dir_;

 private:
  std::string folder_;
};

}  // namespace e2e
