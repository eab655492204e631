// A saved battle on arbitrary bytes: the first byte sets up the fresh battle
// the record is read into, as a restore does (one to five enemies of the
// real ship types, at sea or an assault); the rest is the battle's saved
// block. The battle must refuse or read, never overrun; whatever it read
// must count, write and read back to the same bytes, and a battle that read
// must still fight on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/kvf_application.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_stream.h"
#include "fuzz/fuzz_stream.h"
#include "game/app/app_application.h"
#include "game/battle/app_combat_battle.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"

namespace {

class World : public CAppCombatWorld {
 public:
  uint16_t combatScore() const override { return 3000; }
  bool isEnemyShipUnlocked(uint16_t) const override { return true; }
  uint8_t& weaponStock(uint16_t weapon) override { return stock[weapon % 3]; }
  uint8_t stock[3] = {3, 3, 3};
};

struct Rig {
  CAppApplication app;
  Rig() {
    pf::setLinkedResources(&kKVLinkedResources);
    app.graphics = new CKVFGraphics(&app);
    app.metrics = new CKVFMetrics(&app);
    KVFSetLayoutTable(app.createLayoutTable('D'));
  }
};

using fuzzstream::move;

std::vector<uint8_t> saved(CKVFObject& object) {
  KVFStream count;
  if (object.serialize(count) < 0) std::abort();
  std::vector<uint8_t> bytes(count.position);
  if (move(object, kKVFStreamWriteMemory, bytes.data(), bytes.size()) < 0) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  if (size == 0) return 0;
  static const uint16_t kEnemies[] = {755, 742, 763, 747, 767};
  auto battle = std::make_unique<CAppCombatBattle>(&rig.app);
  if (!battle->isLinked()) std::abort();
  if (battle->setupPlayer(756, 40, 10, 25, 30, 6) < 0) std::abort();
  for (int i = 0; i <= data[0] % 5; ++i) (void)battle->addEnemy(kEnemies[i], 30, 8, 20, uint8_t(4 + i), i % 2 ? 0 : 1);
  battle->setAssault(uint8_t(data[0] >> 7));
  std::vector<uint8_t> input(data + 1, data + size);
  if (move(*battle, kKVFStreamReadMemory, input.data(), input.size()) >= 0) {
    std::vector<uint8_t> first = saved(*battle);
    if (move(*battle, kKVFStreamReadMemory, first.data(), first.size()) < 0) std::abort();
    if (saved(*battle) != first) std::abort();
    World world;
    battle->m_world = &world;
    battle->targetLeftmostEnemy();
    for (int t = 0; t < 3; ++t) {
      battle->tick(nullptr);
      (void)battle->checkEscape();
      battle->cancelShotsAtSunkShips();
      (void)battle->checkOutcome();
    }
  }
  return 0;
}
