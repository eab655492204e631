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
#include "tests/support/big_endian_bytes.h"

namespace {
using battletest::BattleTest;
using bigendian::Bytes;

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
    SCOPED_TRACE(testing::Message() << "fresh " << int(fresh));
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

// Every field of the battle and of its ships holds its own value, so two
// fields that trade places in the record cannot both come out right.
struct ShipFields {
  uint8_t side, bobOffset, bobDirection, bobRange, reload, hitChance, animFrame;
  int16_t hull;
  uint16_t overlayBase, maxHull;
  uint8_t overlay0, overlay1, overlayCount, aimedSlot, animDirection;
  uint32_t sinkStartTick, animTick;
};
const ShipFields kShipFields[3] = {
    {0, 3, 1, 6, 11, 51, 2, 17, 0x0101, 30, 1, 3, 2, 4, 1, 0x01020304, 0x0A0B0C0D},
    {1, 2, 0, 5, 12, 52, 1, 25, 0x0202, 40, 2, 1, 3, 5, 0, 0x01020305, 0x0A0B0C0E},
    {1, 4, 1, 7, 13, 53, 0, 9, 0x0303, 20, 3, 2, 1, 3, 1, 0x01020306, 0x0A0B0C0F},
};

TEST_F(SavedBattle, TheRecordHoldsEachFieldInItsPlace) {
  auto b = make(2);  // 756, 757, and 742 (a battery)
  ASSERT_EQ(b->m_shipCount, 3);
  Bytes want;
  want.u8(3);
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    COBJCombatShip& ship = *b->m_ships[s];
    const ShipFields& f = kShipFields[s];
    ship.m_side = f.side;
    ship.m_overlayBase = f.overlayBase;
    ship.m_hull = f.hull;
    ship.m_maxHull = f.maxHull;
    ship.m_bobOffset = f.bobOffset;
    ship.m_bobDirection = f.bobDirection;
    ship.m_bobRange = f.bobRange;
    ship.m_reloadRating = f.reload;
    ship.m_hitChance = f.hitChance;
    ship.m_animFrame = f.animFrame;
    ship.m_overlayFrames[0] = f.overlay0;
    ship.m_overlayFrames[1] = f.overlay1;
    ship.m_overlayFrameCount = f.overlayCount;
    ship.m_sinkStartTick = f.sinkStartTick;
    ship.m_aimedSlot = f.aimedSlot;
    ship.m_animTick = f.animTick;
    ship.m_animDirection = f.animDirection;
    ship.updateDamageFrame();
    want.u8(ship.m_cannonCount).u8(f.side).u16(f.overlayBase).u16(uint16_t(f.hull)).u16(f.maxHull);
    want.u8(f.bobOffset).u8(f.bobDirection).u8(f.bobRange).u8(f.reload).u8(f.hitChance);
    want.u8(0).u8(f.animFrame).u16(ship.m_type).u16(ship.m_pictureSetBase).u16(ship.m_blobBase);
    want.u8(ship.m_damageFrame).u8(f.overlay0).u8(f.overlay1).u8(f.overlayCount).u8(ship.m_animated);
    want.u32(f.sinkStartTick).u8(f.aimedSlot).u32(f.animTick).u8(f.animDirection);
  }
  b->m_playerHealth->place(200, 150);
  b->m_enemyHealth->m_maximum = 80;
  b->m_enemyHealth->m_value = 20;
  b->m_enemyHealth->m_percentage = 25;
  b->m_reserved1 = 0x11223344;
  b->m_reserved2 = 0x5566;
  b->m_reserved3 = 0x7788;
  b->m_isOver = 1;
  b->m_gems = 1;
  b->m_fleetFactor = 77;
  b->m_skyTick = 0x00ABCDEF;
  b->m_loot = 0x1234;
  b->m_isFleeing = 1;
  // Bars (maximum, value, percentage), the assault flag, the reserved
  // fields, the player's slot, the assault's four pictures, then isOver,
  // gems, fleet factor, sky tick, loot and isFleeing.
  want.u16(200).u16(150).u8(75).u16(80).u16(20).u8(25);
  want.u8(0).u32(0x11223344).u16(0x5566).u16(0x7788).u8(0);
  want.u16(0).u16(0).u16(0).u16(0);
  want.u8(1).u8(1).u8(77).u32(0x00ABCDEF).u16(0x1234).u8(1);
  ASSERT_EQ(want.bytes.size(), 1 + 3 * 36 + 10 + 1 + 8 + 1 + 8 + 10u);
  const std::vector<uint8_t> written = worldtest::save(*b);
  ASSERT_EQ(written.size(), want.bytes.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], want.bytes[i]) << "byte " << i;

  auto back = make(2);
  ASSERT_EQ(worldtest::load(*back, want.bytes), kKVOk);
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    const COBJCombatShip& ship = *back->m_ships[s];
    const ShipFields& f = kShipFields[s];
    EXPECT_EQ(ship.m_type, b->m_ships[s]->m_type);
    EXPECT_EQ(ship.m_side, f.side);
    EXPECT_EQ(ship.m_overlayBase, f.overlayBase);
    EXPECT_EQ(ship.m_hull, f.hull);
    EXPECT_EQ(ship.m_maxHull, f.maxHull);
    EXPECT_EQ(ship.m_bobOffset, f.bobOffset);
    EXPECT_EQ(ship.m_bobDirection, f.bobDirection);
    EXPECT_EQ(ship.m_bobRange, f.bobRange);
    EXPECT_EQ(ship.m_reloadRating, f.reload);
    EXPECT_EQ(ship.m_hitChance, f.hitChance);
    EXPECT_EQ(ship.m_animFrame, f.animFrame);
    EXPECT_EQ(ship.m_overlayFrames[0], f.overlay0);
    EXPECT_EQ(ship.m_overlayFrames[1], f.overlay1);
    EXPECT_EQ(ship.m_overlayFrameCount, f.overlayCount);
    EXPECT_EQ(ship.m_sinkStartTick, f.sinkStartTick);
    EXPECT_EQ(ship.m_aimedSlot, f.aimedSlot);
    EXPECT_EQ(ship.m_animTick, f.animTick);
    EXPECT_EQ(ship.m_animDirection, f.animDirection);
  }
  EXPECT_EQ(back->m_playerHealth->m_maximum, 200);
  EXPECT_EQ(back->m_playerHealth->m_value, 150);
  EXPECT_EQ(back->m_enemyHealth->m_maximum, 80);
  EXPECT_EQ(back->m_enemyHealth->m_value, 20);
  EXPECT_EQ(back->m_reserved1, 0x11223344u);
  EXPECT_EQ(back->m_reserved2, 0x5566);
  EXPECT_EQ(back->m_reserved3, 0x7788);
  EXPECT_EQ(back->m_isOver, 1);
  EXPECT_EQ(back->m_gems, 1);
  EXPECT_EQ(back->m_fleetFactor, 77);
  EXPECT_EQ(back->m_skyTick, 0x00ABCDEFu);
  EXPECT_EQ(back->m_loot, 0x1234);
  EXPECT_EQ(back->m_isFleeing, 1);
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
