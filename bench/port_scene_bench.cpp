// One tick of a port scene with full weather, headless: every item's step,
// the rain's (or the fog's) step, and the redraw of what changed, against
// the game's 100 ms tick (share_of_tick_pct), and the same with the whole
// screen to redraw. Havana's scene is the busiest
// of the ports; rain and fog are timed apart, each with every item moving.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_timing.h"
#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_graphics.h"
#include "game/app/app_application.h"
#include "game/scene/app_object_scene.h"
#include "game/scene/app_weather.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/support/headless_game.h"

namespace {

constexpr double kTickNs = 100e6;
constexpr uint16_t kHavanaScene = 596;

struct Session {
  CKVFApplication* app = nullptr;
  CKVFObject* owner = nullptr;
  Session(int w, int h) {
    const auto dir = std::filesystem::temp_directory_path() / ("kvbench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    app = kvsupport::startHeadlessGame(dir.string(), std::string(KV_BUILD_DIR) + "/data", w, h, 1);
    if (app) owner = new CKVFObject(app);
  }
};

void sceneTick(benchmark::State& state, bool rain, bool whole) {
  static Session* session = nullptr;
  // The largest landscape mode: the most pixels a scene tick can redraw.
  if (!session) session = new Session(640, 480);
  if (!session->owner) {
    state.SkipWithError("the program did not start (build it first)");
    return;
  }
  CKVFGraphics* g = session->app->graphics;
  COBJScene scene(session->app);
  if (scene.load(kHavanaScene) != kKVOk || scene.itemCount() == 0) {
    state.SkipWithError("the scene did not load");
    return;
  }
  CAppWeather weather;
  if ((rain ? weather.startRain(session->owner, false) : weather.startFog(session->owner)) != kKVOk) {
    state.SkipWithError("the weather did not start");
    return;
  }
  auto tick = [&] {
    pf::headless::advanceClock(20);
    if (whole) g->setFullRedraw();
    scene.updateItems();
    weather.update();
    scene.drawItems();
    weather.draw();
    scene.drawOverlay();
    g->flushPipe();
    g->clearRedraw();
  };
  // Past the start, so every item is on its way.
  for (int i = 0; i < 200; ++i) tick();
  for (auto _ : state) tick();
  const double ns = kvbench::bestNs(tick);
  state.counters["tick_us"] = ns / 1e3;
  state.counters["share_of_tick_pct"] = 100.0 * ns / kTickNs;
  state.counters["items"] = scene.itemCount();
  weather.stop();
}

void BM_PortSceneTickRain(benchmark::State& state) { sceneTick(state, true, false); }
void BM_PortSceneTickFog(benchmark::State& state) { sceneTick(state, false, false); }
// The worst tick: the whole screen to redraw (after another screen closed).
void BM_PortSceneTickRainWholeScreen(benchmark::State& state) { sceneTick(state, true, true); }
BENCHMARK(BM_PortSceneTickRain);
BENCHMARK(BM_PortSceneTickFog);
BENCHMARK(BM_PortSceneTickRainWholeScreen);

}  // namespace
