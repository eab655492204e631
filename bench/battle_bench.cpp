// The sea battle's worst case, headless at 480 x 640: the largest fleet at
// the highest score, every gun firing, fire pots and chain shots in flight;
// one 20 ms battle tick with its draw and presentation through the program's
// loop, against a copy of the whole frame in the same run. The ticks must
// not allocate: a tick that does is reported as an error, save the ticks in
// which the player loses a gun (the log and its list take a line then).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_allocations.h"
#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/app/app_form_registry.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/support/headless_game.h"

namespace {

struct BattleSession {
  CAppCombatForm* combat = nullptr;
  CAppGameForm* game = nullptr;
  BattleSession() {
    const auto dir = std::filesystem::temp_directory_path() / ("kvbench-battle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CAppApplication* app = kvsupport::startHeadlessGame(dir.string(), std::string(KV_BUILD_DIR) + "/data", 480, 640, 1);
    if (!app) return;
    CKVFFormHandler* forms = app->ui->getFormHandler();
    CKVFForm* root = AppNewGameForm();
    if (forms->openForm(1100, root, 0) != kKVOk) return;
    game = dynamic_cast<CAppGameForm*>(root);
    game->newGame(0, nullptr);
    for (int i = 0; i < 7; ++i) game->unlockNextShipClass();
    COBJCharacter* c = game->getCaptain();
    c->m_combatRating = 16000;
    c->m_cannons = 40;
    c->m_firePots = c->m_chainShots = 200;
    pump(100);
    // The battle opens over the voyage, not over the port: the port goes
    // before the battle comes, in one step.
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    auto* form = new CAppCombatForm();
    if (forms->openForm(CAppCombatForm::kFormId, form, 0) != kKVOk) return;
    combat = form;
    pump(5);
  }
  static void pump(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      pf::headless::advanceClock(20);
      KVPumpMessages();
    }
  }
  // Keeps every gun loaded and the sky full of pots and chains.
  void arm() {
    CAppCombatBattle* b = combat->battle();
    if (!b->m_engagedTarget) {
      KeyEvent k;
      k.code = kKeyEnter;
      combat->onKey(k);
      combat->onKey(k);
    }
    for (int s = 0; s < b->m_shipCount; ++s) {
      b->m_ships[s]->m_hull = int16_t(b->m_ships[s]->m_maxHull);  // nobody sinks
      for (int i = 0; i < b->m_ships[s]->m_cannonCount; ++i)
        if (b->m_ships[s]->m_cannons[i]->isIdle()) b->m_ships[s]->m_cannons[i]->m_charge = 100;
    }
    b->useSpecialWeapon(kWeaponFirePot, *combat);
    b->useSpecialWeapon(kWeaponChainShot, *combat);
  }
};

BattleSession& session() {
  static BattleSession s;
  return s;
}

void BM_BattleTickAndDraw(benchmark::State& state) {
  BattleSession& s = session();
  if (!s.combat) {
    state.SkipWithError("no battle (content databases missing?)");
    return;
  }
  // Long enough for the lists of the redraw to reach their largest size.
  for (int i = 0; i < 200; ++i) {
    s.arm();
    BattleSession::pump(1);
  }
  uint64_t allocations = 0, steady = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.arm();
    state.ResumeTiming();
    // The headless clock's own book-keeping is the driver's, not the game's.
    pf::headless::advanceClock(20);
    const uint64_t before = benchalloc::count();
    const uint32_t lost = s.combat->battle()->m_cannonsLost;
    KVPumpMessages();
    const uint64_t made = benchalloc::count() - before;
    allocations += made;
    if (s.combat->battle()->m_cannonsLost == lost) steady += made;
  }
  state.counters["ships"] = s.combat->battle()->m_shipCount;
  state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations());
  if (steady) state.SkipWithError("the battle's ticks allocate");
  state.counters["share_of_20ms"] =
      benchmark::Counter(double(state.iterations()) * 0.020, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleTickAndDraw)->Unit(benchmark::kMicrosecond);

// The floor: copying one 480 x 640 frame of 16-bit pixels.
void BM_BattleFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> from(480 * 640, 0x1234), to(480 * 640);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BattleFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
