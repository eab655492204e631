// A battle saved in mid-fight and read back into a fresh one: the same
// bytes counted and written, ships made or trimmed to the saved count, every
// field clamped, wrecks at the bottom of their sinking.
#include <gtest/gtest.h>

#include <memory>

#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "game/battle/app_combat_battle.h"
#include "tests/game/battle_fixture.h"
#include "tests/game/world_fixture.h"

namespace {
using battletest::BattleTest;

class SavedBattle : public BattleTest {
 protected:
  std::unique_ptr<CAppCombatBattle> make(int enemies) {
    auto b = std::make_unique<CAppCombatBattle>(program.app());
    EXPECT_EQ(b->setupPlayer(756, 40, 10, 25, 30, 6), kKVOk);
    for (int i = 0; i < enemies; ++i) EXPECT_NE(b->addEnemy(i % 2 ? 742 : 757, 30, 8, 20, 4, i % 2 ? 0 : 1), nullptr);
    return b;
  }
};

TEST_F(SavedBattle, ABattleComesBackWithItsShipsAndFlagsAndWaitsForThePlayer) {
  auto saved = make(3);  // 757, 742 (a battery), 757
  saved->m_ships[1]->m_hull = 0;
  saved->m_ships[1]->m_isSunk = 1;
  saved->m_ships[2]->m_isSunk = 1;
  saved->m_ships[3]->m_hull = 7;
  saved->m_gems = 1;
  saved->m_loot = 42;
  saved->m_fleetFactor = 77;
  saved->m_isFleeing = 1;
  saved->m_skyTick = 1234;
  for (int i = 1; i <= 3; ++i) saved->m_ships[i]->updateDamageFrame();
  const std::vector<uint8_t> bytes = worldtest::save(*saved);
  EXPECT_EQ(worldtest::countedSize(*saved), bytes.size());

  for (int fresh : {1, 5}) {
    auto restored = make(fresh);
    ASSERT_EQ(worldtest::load(*restored, bytes), kKVOk) << fresh;
    ASSERT_EQ(restored->m_shipCount, 4) << fresh;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(restored->m_ships[i]->m_type, saved->m_ships[i]->m_type) << fresh << " slot " << i;
      EXPECT_EQ(restored->m_ships[i]->m_hull, saved->m_ships[i]->m_hull) << fresh << " slot " << i;
      EXPECT_EQ(restored->m_ships[i]->m_cannonCount, saved->m_ships[i]->m_cannonCount) << fresh << " slot " << i;
      EXPECT_FALSE(restored->m_ships[i]->m_isArmed);
    }
    for (int i = 4; i < CAppCombatBattle::kSlots; ++i) EXPECT_EQ(restored->m_ships[i], nullptr) << fresh;
    // A restored sunk sailing ship lies at the bottom of its sinking; a sunk
    // battery is wrecked at once.
    EXPECT_EQ(restored->m_ships[1]->m_sinkOffset, uint16_t(restored->m_ships[1]->height()));
    EXPECT_TRUE(restored->m_ships[2]->isWrecked());
    EXPECT_EQ(restored->m_gems, 1);
    EXPECT_EQ(restored->m_loot, 42);
    EXPECT_EQ(restored->m_fleetFactor, 77);
    EXPECT_EQ(restored->m_isFleeing, 1);
    EXPECT_EQ(restored->m_skyTick, 1234u);
    const std::vector<uint8_t> again = worldtest::save(*restored);
    ASSERT_EQ(again.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(again[i], bytes[i]) << fresh << " byte " << i;
  }
}

TEST_F(SavedBattle, DamagedFieldsAreClampedOrRefused) {
  auto saved = make(1);
  const std::vector<uint8_t> good = worldtest::save(*saved);
  // Ship block: cannon count, side, overlay base, hull, maximum hull ...
  const size_t ship0 = 1;
  {
    std::vector<uint8_t> bytes = good;
    bytes[0] = 7;
    auto b = make(1);
    EXPECT_EQ(worldtest::load(*b, bytes), kKVErrNoStoredData);
    bytes[0] = 0;
    EXPECT_EQ(worldtest::load(*b, bytes), kKVErrNoStoredData);
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes[ship0] = 200;                            // cannons
    worldtest::putU16(bytes, ship0 + 4, 900);      // hull above the maximum
    worldtest::putU16(bytes, ship0 + 6, 0);        // maximum 0
    auto b = make(1);
    ASSERT_EQ(worldtest::load(*b, bytes), kKVOk);
    EXPECT_EQ(b->m_ships[0]->m_cannonCount, COBJCombatShip::kMaxCannons);
    EXPECT_GE(b->m_ships[0]->m_maxHull, 1);
    EXPECT_LE(b->m_ships[0]->m_hull, int16_t(b->m_ships[0]->m_maxHull));
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes.resize(bytes.size() - 3);
    auto b = make(1);
    EXPECT_EQ(worldtest::load(*b, bytes), kKVErrStreamOverrun);
  }
  {
    // A ship of no type (no pictures), read into a ship the battle has:
    // it keeps what was read, and reading it again changes nothing.
    auto two = make(1);
    std::vector<uint8_t> bytes = worldtest::save(*two);
    const size_t ship1 = ship0 + 36;  // a ship's block is 36 bytes
    ASSERT_EQ(bytes[0], 2);
    bytes[ship1 + 1] = 0;                    // side
    worldtest::putU16(bytes, ship1 + 15, 0);  // type: none
    ASSERT_EQ(worldtest::load(*two, bytes), kKVOk);
    const std::vector<uint8_t> once = worldtest::save(*two);
    ASSERT_EQ(worldtest::load(*two, once), kKVOk);
    EXPECT_EQ(worldtest::save(*two), once);
    EXPECT_EQ(two->m_ships[1]->m_side, 0);
  }
}

TEST_F(SavedBattle, TheAssaultsPicturesFollowTheFlagAndAreReleasedByTheBattle) {
  CKVFResourceManager* resources = program.app()->graphics->getResourceManager();
  ASSERT_NE(resources, nullptr);
  auto saved = make(1);
  saved->setAssault(1);
  std::vector<uint8_t> bytes = worldtest::save(*saved);
  saved.reset();
  {
    auto b = make(1);
    ASSERT_EQ(worldtest::load(*b, bytes), kKVOk);
    EXPECT_EQ(b->m_isAssault, 1);
    EXPECT_EQ(b->m_assaultBlobSets[0], 350);
    EXPECT_EQ(b->m_fortressBlobs[1], 2101);
    // Read twice: the sets are held once.
    ASSERT_EQ(worldtest::load(*b, bytes), kKVOk);
    EXPECT_EQ(b->m_assaultSetsLoaded, 3);
  }
  // An assault's record with its flag cleared names sets but loads none.
  // The flag lies before the reserved fields (4 + 2 + 2), the player's
  // slot and the sets; after them come the fortress (4), isOver, gems,
  // fleet factor, sky tick (4), loot (2) and isFleeing: 28 bytes from the end.
  const size_t flagAt = bytes.size() - 28, setsAt = flagAt + 1 + 4 + 2 + 2 + 1;
  ASSERT_EQ(bytes[flagAt], 1);
  ASSERT_EQ(bytes[setsAt] << 8 | bytes[setsAt + 1], 350);
  std::vector<uint8_t> unflagged = bytes;
  unflagged[flagAt] = 0;
  auto sea = make(1);
  ASSERT_EQ(worldtest::load(*sea, unflagged), kKVOk);
  EXPECT_EQ(sea->m_isAssault, 0);
  EXPECT_EQ(sea->m_assaultBlobSets[0], 0);
  EXPECT_EQ(sea->m_fortressBlobs[0], 0);
  EXPECT_EQ(sea->m_assaultSetsLoaded, 0);
}

}  // namespace
