// Shared by the battle tests: the program started headless in the tall
// display mode J (its layout table, graphics and clock), a battle under the
// application, a stand-in for the running game, and a host that records the
// impacts reported to it. The battle stands here without its screen, whose
// rules (the fleet, hits, impacts, the flight) it keeps on its own; the
// screen's tests open it over the sailing map, as a voyage does.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/kv_system.h"
#include "game/battle/app_combat_battle.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"

namespace battletest {

struct Impact {
  int16_t x, y;
  uint16_t weapon;
  uint32_t tick;
  bool operator==(const Impact&) const = default;
};

// Records every impact instead of resolving it.
class RecordingHost : public CKVFObject, public CAppCombatHost {
 public:
  explicit RecordingHost(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kKVFTypeForm, this); }
  COBJCombatShip* shipInSlot(uint8_t) const override { return nullptr; }
  uint8_t shipAtPoint(int16_t, int16_t) const override { return kNoSlot; }
  void resolveImpact(int16_t x, int16_t y, uint16_t weapon) override {
    impacts.push_back({x, y, weapon, KVGetTicks()});
  }
  std::vector<Impact> impacts;
};

class FakeWorld : public CAppCombatWorld {
 public:
  uint16_t combatScore() const override { return score; }
  uint32_t fleetReference() const override { return reference ? reference : score; }
  bool isEnemyShipUnlocked(uint16_t type) const override {
    if (type < 755 || type > 767 || type % 2 == 0) return true;
    return ((type - 755) / 2) < unlockedClasses;
  }
  uint8_t& weaponStock(uint16_t weapon) override { return stock[weapon - kWeaponFirePot]; }
  uint16_t score = 0;
  uint32_t reference = 0;
  int unlockedClasses = 1;
  uint8_t stock[3] = {5, 5, 5};
};

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.start(480, 640)); }
  void TearDown() override { KVScriptRandom(nullptr, 0); }
  // Advances the virtual clock by ticks of 1/100 s without running the loop.
  static void advance(uint32_t ticks) { pf::headless::advanceClock(ticks * 10); }
  static void script(std::vector<uint32_t> values) { KVScriptRandom(values.data(), uint32_t(values.size())); }

  gametest::GameProgram program;
};

}  // namespace battletest
