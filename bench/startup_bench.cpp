// A headless cold start of the program to its first title frame, written as
// a screenshot, beside the same start without the screenshot and starting
// /bin/true in the same run: the medians and the fastest of whole processes,
// the starts taken in turn so that the machine's load falls on each alike.
// The goal: the start with its screenshot at most 50 ms (median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMs = 50;  // the start with its screenshot, median

// Runs the program with its output thrown away; its exit code, or -1.
int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program on a fresh save folder after a first start that walks
// the given end-to-end script (so that the measured starts open where it left
// the player), to the screen the script lines show, with a screenshot of it
// and without.
void coldStart(benchmark::State& state, const char* firstWalk, const std::string& lines) {
  const fs::path dir = fs::temp_directory_path() / ("kvbench-start-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string walk = std::string(KV_SOURCE_DIR) + "/tests/e2e/" + firstWalk;
  std::ofstream(dir / "shot.txt") << lines << "screenshot start.png\nquit\n";
  std::ofstream(dir / "plain.txt") << lines << "quit\n";
  auto program = [&](const std::string& script) {
    return std::vector<std::string>{std::string(KV_BUILD_DIR) + "/game/maralto2",
                                    "--headless",
                                    "--script",
                                    script,
                                    "--savedir",
                                    (dir / "save").string(),
                                    "--frames",
                                    (dir / "frames").string(),
                                    "--installdir",
                                    std::string(KV_BUILD_DIR) + "/data",
                                    "--seed",
                                    "5"};
  };
  const std::vector<std::string> shot = program((dir / "shot.txt").string()),
                                 plain = program((dir / "plain.txt").string()), nothing = {"/bin/true"};
  if (run(program(walk)) != 0 || run(shot) != 0 || !fs::exists(dir / "frames" / "start.png")) {
    state.SkipWithError("the program did not start (build it first)");
  } else {
    using Clock = std::chrono::steady_clock;
    auto timed = [](const std::vector<std::string>& args) {
      const auto t0 = Clock::now();
      run(args);
      return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    std::vector<double> shots, bare, none;
    for (auto _ : state) {
      shots.push_back(timed(shot));
      bare.push_back(timed(plain));
      none.push_back(timed(nothing));
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    state.counters["start_ms"] = median(shots);
    state.counters["start_min_ms"] = least(shots);
    state.counters["no_shot_ms"] = median(bare);
    state.counters["no_shot_min_ms"] = least(bare);
    state.counters["true_ms"] = median(none);
    state.counters["screenshot_ms"] = median(shots) - median(bare);
    // Below 1 meets the goal.
    state.counters["start_vs_goal"] = median(shots) / kGoalMs;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// To the title, the player signed on by the front door's walk.
void BM_ColdStart(benchmark::State& state) { coldStart(state, "front_door/walk.txt", "tick 60\n"); }
// Into the running game the save and load walk left in its port.
void BM_ColdStartIntoSavedGame(benchmark::State& state) {
  coldStart(state, "save_load/walk.txt", "tick 60\nexpect-form 2700\n");
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_ColdStartIntoSavedGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

}  // namespace
