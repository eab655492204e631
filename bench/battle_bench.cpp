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
//
// A busy machine still lands on single ticks (a neighbour's cache traffic, a
// page fault): the single run's slowest tick is more its noise than the
// game's. The battle is the same from run to run, so each case is run
// KV_BENCH_BATTLE_REPEATS times (5 unless set) and each tick's fastest time
// over the runs is its floor, reported beside the first run's figures, with
// the first run's slowest tick against its own floor and the share of that
// run's ticks the machine slowed. Runs that did not tick alike or did not
// end on the same screen have no floor; the output says so instead.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
#include "platform/pf_display.h"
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
    // A new game starts as the captain's choice starts it: the front door's
    // screens close (the name entry's caret would blink under the fight).
    forms->closeFormsAbove(kAppFormUser, 0);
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
    const uint8_t stock[3] = {captain_->m_firePots, captain_->m_chainShots, captain_->m_voodooDolls};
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
    // The icons show the stock as the player's key or pen leaves it.
    if (stock[0] != captain_->m_firePots || stock[1] != captain_->m_chainShots || stock[2] != captain_->m_voodooDolls)
      combat_->invalidateWeaponIcons();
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

// One run of a case: each tick's time in order, with what shows that the
// runs were alike (the passes of the loop it took and the last screen).
struct BattleRun {
  std::vector<double> ticks;
  uint64_t pots = 0, allocations = 0, steady = 0, passes = 0, screen = 0;
  int ships = 0;
};

uint64_t screenHash() {
  int width = 0, height = 0;
  const std::vector<uint16_t> pixels = pf::presentedFrame(&width, &height);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (uint16_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

bool runBattle(const BattleCase& c, BattleRun* run) {
  BattleSession s(c);
  if (!s.combat()) return false;
  // Long enough for the lists of the redraw to reach their largest size.
  for (int i = 0; i < kWarmTicks; ++i) {
    s.arm();
    s.pump(1);
  }
  run->ticks.reserve(kTimedTicks);
  while (int(run->ticks.size()) < kTimedTicks) {
    s.arm();
    CAppCombatBattle* b = s.combat()->battle();
    for (auto& volley : b->m_firePots)
      for (auto& group : volley)
        for (auto* pot : group) run->pots += pot->flying() ? 1 : 0;
    s.advance();
    const uint64_t before = benchalloc::count();
    const uint32_t lost = b->m_cannonsLost;
    const double t0 = threadNs();
    const bool ticked = BattleSession::run();
    const double ns = threadNs() - t0;
    const uint64_t made = benchalloc::count() - before;
    run->allocations += made;
    if (b->m_cannonsLost == lost && made) ++run->steady;
    if (ticked) run->ticks.push_back(ns);
    ++run->passes;
  }
  run->ships = s.combat()->battle()->m_shipCount;
  run->screen = screenHash();
  return true;
}

int battleRepeats() {
  const char* env = std::getenv("KV_BENCH_BATTLE_REPEATS");
  const int n = env ? std::atoi(env) : 5;
  return std::clamp(n, 1, 50);
}

struct TickFigures {
  double median, p90, worst;
};

TickFigures figures(std::vector<double> ticks) {
  std::sort(ticks.begin(), ticks.end());
  return {percentile(ticks, 0.5), percentile(ticks, 0.9), ticks.back()};
}

void BM_BattleTick(benchmark::State& state, BattleCase c) {
  const int repeats = battleRepeats();
  std::vector<BattleRun> runs;
  for (auto _ : state) {
    runs.assign(size_t(repeats), BattleRun());
    for (BattleRun& run : runs)
      if (!runBattle(c, &run)) {
        state.SkipWithError("no battle in rain (content databases missing?)");
        return;
      }
  }
  const BattleRun& first = runs.front();
  const double copy = frameCopyNs(c.width, c.height);
  const TickFigures single = figures(first.ticks);
  uint64_t allocations = 0, steady = 0;
  for (const BattleRun& run : runs) {
    allocations += run.allocations;
    steady += run.steady;
  }
  state.counters["ships"] = first.ships;
  state.counters["pots_in_flight"] = double(first.pots) / double(kTimedTicks);
  state.counters["median_us"] = single.median / 1e3;
  state.counters["p90_us"] = single.p90 / 1e3;
  state.counters["max_us"] = single.worst / 1e3;
  state.counters["max_pct_of_20ms"] = 100.0 * single.worst / kTickNs;
  // Below 1 meets the goal: the slowest tick under 1 ms.
  state.counters["max_vs_goal"] = single.worst / kWorstTickGoalNs;
  state.counters["median_x_frame_copy"] = single.median / copy;
  state.counters["allocs_per_tick"] = double(allocations) / double(repeats * kTimedTicks);
  state.counters["allocating_ticks"] = double(steady);
  state.counters["repeats"] = repeats;
  // Every run counts the same ticks; they were alike only if they took the
  // same passes of the loop and left the same picture.
  int differing = 0;
  for (const BattleRun& run : runs)
    if (run.passes != first.passes || run.screen != first.screen) ++differing;
  if (differing) {
    state.SetLabel("no floor: " + std::to_string(differing) + " of " + std::to_string(repeats - 1) +
                   " repeats ran other ticks or ended on another screen");
    return;
  }
  if (repeats < 2) return;
  std::vector<double> fastestTicks = first.ticks;
  for (const BattleRun& run : runs)
    for (size_t i = 0; i < fastestTicks.size(); ++i) fastestTicks[i] = std::min(fastestTicks[i], run.ticks[i]);
  // How much of the first run the machine slowed: its slowest tick against
  // that tick's floor (near 1, the game's own cost; near 2, a slow spell of
  // the machine), and its share of ticks taking over 1.3 times their floor.
  const size_t slowest = size_t(std::max_element(first.ticks.begin(), first.ticks.end()) - first.ticks.begin());
  size_t slowed = 0;
  for (size_t i = 0; i < fastestTicks.size(); ++i) slowed += first.ticks[i] > 1.3 * fastestTicks[i] ? 1 : 0;
  state.counters["max_vs_its_floor"] = first.ticks[slowest] / fastestTicks[slowest];
  state.counters["slowed_ticks_pct"] = 100.0 * double(slowed) / double(fastestTicks.size());
  const TickFigures fastest = figures(std::move(fastestTicks));
  state.counters["floor_median_us"] = fastest.median / 1e3;
  state.counters["floor_p90_us"] = fastest.p90 / 1e3;
  state.counters["floor_max_us"] = fastest.worst / 1e3;
  state.counters["floor_max_vs_goal"] = fastest.worst / kWorstTickGoalNs;
}
BENCHMARK_CAPTURE(BM_BattleTick, sea_rain_480x640, BattleCase{480, 640, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleTick, assault_rain_480x640, BattleCase{480, 640, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleTick, assault_rain_640x480, BattleCase{640, 480, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
