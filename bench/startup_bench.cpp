// A headless cold start of the program to its first title frame, written as
// a screenshot, beside starting /bin/true in the same run (over_true_ms is
// the program's own share).
#include <benchmark/benchmark.h>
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

void BM_ColdStart(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("kvbench-start-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A first start walks a new player through the front door (the end-to-end
  // script), so that the measured starts open straight on the title.
  const std::string walk = std::string(KV_SOURCE_DIR) + "/tests/e2e/front_door/walk.txt";
  std::ofstream(dir / "title.txt") << "tick 60\nscreenshot title.png\nquit\n";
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
  const std::vector<std::string> title = program((dir / "title.txt").string()), nothing = {"/bin/true"};
  if (run(program(walk)) != 0 || run(title) != 0 || !fs::exists(dir / "frames" / "title.png")) {
    state.SkipWithError("the program did not start (build it first)");
  } else {
    for (auto _ : state) run(title);
    const double startNs = kvbench::bestNs([&] { run(title); });
    const double trueNs = kvbench::bestNs([&] { run(nothing); });
    state.counters["start_ms"] = startNs / 1e6;
    state.counters["true_ms"] = trueNs / 1e6;
    state.counters["over_true_ms"] = (startNs - trueNs) / 1e6;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
