// The saved game body of a running story game: counted (as every save does
// first), written into memory and read back into the running game, which
// builds every world object anew. A save or a load happens between turns,
// so each must stay far under one tick of the game's pace (100 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/model/app_form_game.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/support/headless_game.h"

namespace {

namespace fs = std::filesystem;

// The program started headless on the build's content, with a new story
// game open as form 1100.
class RunningGame {
 public:
  RunningGame() : folder_(fs::temp_directory_path() / ("kvbench-save-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    CAppApplication* app =
        kvsupport::startHeadlessGame(folder_.string(), std::string(KV_BUILD_DIR) + "/data", 480, 640, 5);
    if (!app) return;
    game = new CAppGameForm();
    if (app->ui->getFormHandler()->openForm(CAppGameForm::kFormId, game, 1) != kKVOk) {
      game = nullptr;
      return;
    }
    game->newGame(0, nullptr);
  }
  ~RunningGame() {
    kvsupport::stopHeadlessGame();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  CAppGameForm* game = nullptr;

 private:
  fs::path folder_;
};

uint32_t count(CAppGameForm& g) {
  KVFStream s;
  (void)g.serialize(s);
  return s.position;
}

KVStatus move(CAppGameForm& g, uint32_t mode, std::vector<uint8_t>& bytes) {
  KVFStream s{mode, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
  return g.serialize(s);
}

void BM_GameBodyWrite(benchmark::State& state) {
  RunningGame run;
  if (!run.game) return state.SkipWithError("no running game");
  std::vector<uint8_t> bytes(count(*run.game));
  for (auto _ : state) {
    bytes.resize(count(*run.game));
    benchmark::DoNotOptimize(move(*run.game, kKVFStreamWriteMemory, bytes));
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_GameBodyWrite)->Unit(benchmark::kMicrosecond);

void BM_GameBodyRead(benchmark::State& state) {
  RunningGame run;
  if (!run.game) return state.SkipWithError("no running game");
  std::vector<uint8_t> bytes(count(*run.game));
  if (move(*run.game, kKVFStreamWriteMemory, bytes) != kKVOk) return state.SkipWithError("no body");
  for (auto _ : state) {
    if (move(*run.game, kKVFStreamReadMemory, bytes) != kKVOk) return state.SkipWithError("not read");
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_GameBodyRead)->Unit(benchmark::kMicrosecond);

}  // namespace
