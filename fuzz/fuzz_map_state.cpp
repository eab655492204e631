// The sailing map's saved block on arbitrary bytes, read into a freshly
// loaded map over a running story game (every port open), as a restore of
// the user's screens does. The map must refuse or read, never overrun; what
// it read must fit the world (a voyage under way has its route and stands
// on it, an idle map keeps nothing of a voyage), must save and read back to
// the same bytes, and the voyage must sail on a few ticks from there. The
// world is put back after every input, so each one meets the same game.
//
// KV_MAP_SEEDS=DIR writes seeds into DIR at the start: the map idle and in
// mid-voyage (plain, into a storm, into pirates), saved from this game.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "fuzz/fuzz_game_program.h"
#include "fuzz/fuzz_stream.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/screens/map/app_form_map.h"
#include "platform/pf_headless.h"

namespace {

std::vector<uint8_t> saved(CKVFObject& object) {
  KVFStream count;
  if (object.serialize(count) < 0) std::abort();
  std::vector<uint8_t> bytes(count.position);
  if (fuzzstream::move(object, kKVFStreamWriteMemory, bytes.data(), bytes.size()) < 0) std::abort();
  return bytes;
}

struct Rig {
  CAppApplication* app = nullptr;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  std::vector<uint8_t> world;

  Rig() {
    app = fuzzgame::startProgram(240, 320);
    if (!app || !app->ui) std::abort();
    forms = app->ui->getFormHandler();
    CKVFForm* root = AppNewScreen(kAppFormGameRoot);
    if (forms->openForm(CAppGameForm::kFormId, root, 1) != kKVOk) std::abort();
    game = dynamic_cast<CAppGameForm*>(root);
    if (!game) std::abort();
    game->newGame(0, nullptr);
    for (int s = 0; s < 10; ++s) game->openPort(game->getPortIdAt(s));
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
    game->m_mapTipDue = game->m_sailTipDue = 0;
    fuzzgame::run(50);
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    fuzzgame::run(30);
    world = saved(*game);
    if (const char* dir = std::getenv("KV_MAP_SEEDS")) writeSeeds(dir);
  }

  // The world as it was at the start, with nothing above the game.
  void reset() {
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    forms->tickForms();
    std::vector<uint8_t> copy = world;
    if (fuzzstream::move(*game, kKVFStreamReadMemory, copy.data(), copy.size()) < 0) std::abort();
  }

  // A map just loaded above the game; no port turns hostile at the load.
  CAppMapForm* openMap() {
    const uint32_t calm[] = {99};
    KVScriptRandom(calm, 1);
    auto* map = new CAppMapForm();
    if (forms->openForm(CAppMapForm::kFormId, map, 0) != kKVOk) std::abort();
    return map;
  }

  void tick() {
    pf::headless::advanceClock(10);
    forms->tickForms();
  }

  void writeSeeds(const std::string& dir) {
    const int16_t home = game->getCurrentPort();
    int16_t to = 0;
    for (int s = 0; s < 10 && !to; ++s)
      if (game->getPortIdAt(s) != home) to = game->getPortIdAt(s);
    struct Seed {
      const char* name;
      std::vector<uint32_t> draws;  // the voyage's storm and pirate rolls
      int ticks;
    } seeds[] = {{"idle", {}, 0}, {"sailing", {99, 99}, 12}, {"storm", {0, 4, 99}, 6}, {"pirates", {99, 0, 4}, 6}};
    for (const Seed& s : seeds) {
      reset();
      CAppMapForm* map = openMap();
      if (!s.draws.empty()) {
        // A tap on the port once taps count, then the heading confirmed.
        for (int t = 0; t < 110; ++t) pf::headless::advanceClock(10);
        GadgetEvent tap;
        tap.gadgetId = uint16_t(CAppMapForm::kPortButtonBase + to);
        tap.kind = kGadgetEventButton;
        (void)map->onGadgetEvent(tap);
        KVScriptRandom(s.draws.data(), uint32_t(s.draws.size()));
        if (map->destination() != to || map->startVoyage() < 0) std::abort();
        forms->closeFormsAbove(CAppMapForm::kFormId, 0);
      }
      for (int t = 0; t < s.ticks; ++t) tick();
      const std::vector<uint8_t> block = saved(*map);
      std::vector<uint8_t> plain{0};
      plain.insert(plain.end(), block.begin(), block.end());
      std::vector<uint8_t> voyageFirst{1};
      voyageFirst.insert(voyageFirst.end(), block.begin(), block.begin() + 5);
      voyageFirst.insert(voyageFirst.end(), block.end() - 21, block.end());  // the chart as loaded
      for (const auto& [suffix, bytes] : {std::pair{"", &plain}, std::pair{"_voyage", &voyageFirst}})
        std::ofstream(dir + "/" + s.name + suffix, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    reset();
  }
};

// What a map that read its block must hold of the world beneath.
void checkFits(const CAppMapForm& map, const CAppGameForm& game) {
  if (map.isSailing()) {
    if (!map.route() || map.routeLength() == 0 || map.step() >= map.routeLength()) std::abort();
    if (!game.hasPort(map.destination()) || map.destination() == game.getCurrentPort()) std::abort();
    if (map.stormStep() >= map.routeLength() || (map.pirateStep() && map.pirateStep() + 1 >= map.routeLength()))
      std::abort();
  } else if (map.step() != 0 || map.stormPending() || map.battlePending()) {
    std::abort();
  }
  if (map.encounterTask() < -1) std::abort();
  // An event stands only on the step after the cell where it struck, and
  // the storm and the pirates never strike on the same step.
  if (map.stormPending() && (map.stormStep() == 0 || map.step() != map.stormStep() + 1)) std::abort();
  if (map.battlePending() && (map.pirateStep() == 0 || map.step() != map.pirateStep() + 1)) std::abort();
  if (map.stormStep() != 0 && map.stormStep() == map.pirateStep()) std::abort();
  if ((map.stormMarkerShown() && !map.stormPending()) || (map.pirateMarkerShown() && !map.battlePending()))
    std::abort();
}

// The saved block puts the voyage after the 6000 cells of the chart, where
// few mutations reach it: an input with the first byte even is the block
// as saved; with it odd, the rest is the panel and the voyage first, then
// the chart's cells, the cells it does not give taken from the chart the
// map loaded.
std::vector<uint8_t> blockOf(const uint8_t* data, size_t size, const std::vector<uint8_t>& loaded) {
  if (size == 0 || (data[0] & 1) == 0) return std::vector<uint8_t>(data + (size ? 1 : 0), data + size);
  constexpr size_t kHead = 5, kCells = 6000, kVoyage = 21;
  const uint8_t* in = data + 1;
  const size_t n = size - 1;
  if (n < kHead + kVoyage || loaded.size() != kHead + kCells + kVoyage) return std::vector<uint8_t>(in, in + n);
  std::vector<uint8_t> block = loaded;
  std::copy(in, in + kHead, block.begin());
  std::copy(in + kHead, in + kHead + kVoyage, block.begin() + kHead + kCells);
  const size_t cells = std::min(kCells, n - kHead - kVoyage);
  std::copy(in + kHead + kVoyage, in + kHead + kVoyage + cells, block.begin() + kHead);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  rig.reset();
  CAppMapForm* map = rig.openMap();
  std::vector<uint8_t> input = blockOf(data, size, saved(*map));
  if (fuzzstream::move(*map, kKVFStreamReadMemory, input.data(), input.size()) < 0) return 0;
  checkFits(*map, *rig.game);
  const std::vector<uint8_t> first = saved(*map);
  CAppMapForm* again = rig.openMap();
  std::vector<uint8_t> copy = first;
  if (fuzzstream::move(*again, kKVFStreamReadMemory, copy.data(), copy.size()) < 0) std::abort();
  if (saved(*again) != first) std::abort();
  // The second map on top sails on; the first below it waits.
  for (int t = 0; t < 8 && rig.forms->getTopForm() == again; ++t) {
    rig.tick();
    if (again->route() && again->step() >= again->routeLength()) std::abort();
  }
  return 0;
}
