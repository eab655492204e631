// The sea battle's heaviest fights, headless, opened from the sailing map as
// in play: the largest fleet at the highest score, every gun firing, the fire
// pots, chain shots and voodoo idols kept in the air, in rain, at sea and at
// a fortress, in the portrait and the landscape mode. Each battle tick that
// ran is timed with its draw and presentation through the program's loop
// (CPU time of the thread, so that the shared machine's pauses stay out);
// the figures are the median, the 90th percentile and the slowest tick,
// beside a copy of the whole frame timed in the same run. The ticks must not
// allocate: a tick that does is reported as an error, save the ticks in which
// the player loses a gun (the log and its list take a line then).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_allocations.h"
#include "bench_timing.h"
#include "core/kv_core_state.h"
#include "core/kv_window.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/map/app_form_map.h"
#include "game/ui/app_screen_support.h"
#include "platform/pf_headless.h"
#include "tests/support/headless_game.h"

namespace {

constexpr double kTickNs = 20e6;          // the battle's pace: 50 ticks a second
constexpr double kWorstTickGoalNs = 1e6;  // the slowest tick within 5 % of it
constexpr int kWarmTicks = 200, kTimedTicks = 1500;
constexpr uint16_t kMapForm = kAppFormMap;

struct BattleCase {
  int width, height;
  uint32_t argument;  // 1: an assault on a fortress
};

double threadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

class BattleSession {
 public:
  explicit BattleSession(const BattleCase& c)
      : dir_(std::filesystem::temp_directory_path() / ("kvbench-battle-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    app_ = kvsupport::startHeadlessGame(dir_.string(), std::string(KV_BUILD_DIR) + "/data", c.width, c.height, 1);
    if (!app_) return;
    CKVFFormHandler* forms = app_->ui->getFormHandler();
    CKVFForm* root = AppNewScreen(kAppFormGameRoot);
    if (forms->openForm(CAppGameForm::kFormId, root, 0) != kKVOk) return;
    auto* game = dynamic_cast<CAppGameForm*>(root);
    game->newGame(0, nullptr);
    for (int i = 0; i < 7; ++i) game->unlockNextShipClass();
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
    game->m_mapTipDue = game->m_sailTipDue = 0;
    captain_ = game->getCaptain();
    captain_->m_combatRating = 16000;
    captain_->m_cannons = 40;
    refill();
    pump(100);
    // Setting sail from the port: the port goes and the map comes in one step.
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    auto* map = new CAppMapForm();
    if (forms->openForm(kMapForm, map, 0) != kKVOk) return;
    pump(50);
    if (forms->getTopFormId() != kMapForm) return;
    // Rain comes to one battle in ten: the battle is opened again from the
    // map until it rains.
    for (int attempt = 0; attempt < 200 && !combat_; ++attempt) {
      if (AppOpenScreen(map, CAppCombatForm::kFormId, new CAppCombatForm(), c.argument) < 0) return;
      pump(5);
      auto* combat = dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
      if (!combat) return;
      if (combat->hasRain()) {
        combat_ = combat;
      } else {
        forms->closeFormsAbove(kMapForm, 0);
        pump(5);
      }
    }
  }
  ~BattleSession() {
    kvsupport::stopHeadlessGame();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  CAppCombatForm* combat() const { return combat_; }

  // The clock 20 ms on (its book-keeping is the driver's, not the game's).
  // The fast pace is kept as the fight keeps it: the application's count of
  // ticks since the last movement starts again at every battle tick.
  void advance() {
    app_->tickCounter = 0;
    pf::headless::advanceClock(20);
  }
  // One pass of the program's loop; true when the battle ticked in it.
  static bool run() {
    const uint32_t last = gKVShell.lastTick;
    KVPumpMessages();
    return gKVShell.lastTick != last;
  }
  void pump(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      advance();
      run();
    }
  }

  // Keeps every gun loaded, nobody sinking, the stock full and the sky full
  // of pots, chains and idols.
  void arm() {
    refill();
    CAppCombatBattle* b = combat_->battle();
    if (!b->m_engagedTarget) {
      KeyEvent k;
      k.code = kKeyEnter;
      combat_->onKey(k);
      combat_->onKey(k);
    }
    for (int s = 0; s < b->m_shipCount; ++s) {
      b->m_ships[s]->m_hull = int16_t(b->m_ships[s]->m_maxHull);
      for (int i = 0; i < b->m_ships[s]->m_cannonCount; ++i)
        if (b->m_ships[s]->m_cannons[i]->isIdle()) b->m_ships[s]->m_cannons[i]->m_charge = 100;
    }
    for (uint16_t weapon : {kWeaponFirePot, kWeaponChainShot, kWeaponVoodoo}) b->useSpecialWeapon(weapon, *combat_);
  }

 private:
  void refill() { captain_->m_firePots = captain_->m_chainShots = captain_->m_voodooDolls = 200; }

  std::filesystem::path dir_;
  CAppApplication* app_ = nullptr;
  COBJCharacter* captain_ = nullptr;
  CAppCombatForm* combat_ = nullptr;
};

double frameCopyNs(int width, int height) {
  std::vector<uint16_t> from(size_t(width) * height, 0x1234), to(from.size());
  return kvbench::bestNs([&] {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}

double percentile(const std::vector<double>& sorted, double p) {
  return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
}

void BM_BattleTick(benchmark::State& state, BattleCase c) {
  BattleSession s(c);
  if (!s.combat()) {
    state.SkipWithError("no battle in rain (content databases missing?)");
    return;
  }
  // Long enough for the lists of the redraw to reach their largest size.
  for (int i = 0; i < kWarmTicks; ++i) {
    s.arm();
    s.pump(1);
  }
  std::vector<double> ticks;
  ticks.reserve(kTimedTicks);
  uint64_t allocations = 0, steady = 0, pots = 0;
  for (auto _ : state) {
    ticks.clear();
    pots = 0;
    while (int(ticks.size()) < kTimedTicks) {
      s.arm();
      CAppCombatBattle* b = s.combat()->battle();
      for (auto& volley : b->m_firePots)
        for (auto& group : volley)
          for (auto* pot : group) pots += pot->flying() ? 1 : 0;
      s.advance();
      const uint64_t before = benchalloc::count();
      const uint32_t lost = b->m_cannonsLost;
      const double t0 = threadNs();
      const bool ticked = BattleSession::run();
      const double ns = threadNs() - t0;
      const uint64_t made = benchalloc::count() - before;
      allocations += made;
      if (b->m_cannonsLost == lost && made) ++steady;
      if (ticked) ticks.push_back(ns);
    }
  }
  std::sort(ticks.begin(), ticks.end());
  const double copy = frameCopyNs(c.width, c.height);
  const double median = percentile(ticks, 0.5), p90 = percentile(ticks, 0.9), worst = ticks.back();
  CAppCombatBattle* b = s.combat()->battle();
  state.counters["ships"] = b->m_shipCount;
  state.counters["pots_in_flight"] = double(pots) / double(kTimedTicks);
  state.counters["median_us"] = median / 1e3;
  state.counters["p90_us"] = p90 / 1e3;
  state.counters["max_us"] = worst / 1e3;
  state.counters["max_pct_of_20ms"] = 100.0 * worst / kTickNs;
  // Below 1 meets the goal: the slowest tick under 1 ms.
  state.counters["max_vs_goal"] = worst / kWorstTickGoalNs;
  state.counters["median_x_frame_copy"] = median / copy;
  state.counters["allocs_per_tick"] = double(allocations) / double(state.iterations() * kTimedTicks);
  state.counters["allocating_ticks"] = double(steady);
}
BENCHMARK_CAPTURE(BM_BattleTick, sea_rain_480x640, BattleCase{480, 640, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleTick, assault_rain_480x640, BattleCase{480, 640, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleTick, assault_rain_640x480, BattleCase{640, 480, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
