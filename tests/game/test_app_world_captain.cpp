// The captain: creation from each captain record and from a composed
// character, the money cap, the item slots, the ship and its load, and the
// saved block (exact size and places, round trips, damaged bodies refused
// whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/game/world_fixture.h"
#include "tests/support/big_endian_bytes.h"

namespace {

using worldtest::load;
using worldtest::putU16;
using worldtest::save;
using worldtest::SpyWorld;
using worldtest::StubApp;


// Captains are built from the linked resource tables, so SetUp installs them before the test body.
// TearDown sets the pointer back to null, so a table that one test puts in its place does not
// carry over to the next.
class WorldCaptain : public ::testing::Test {
 protected:
  void SetUp() override { pf::setLinkedResources(&kKVLinkedResources); }
  void TearDown() override { pf::setLinkedResources(nullptr); }
  // A failed creation is reported with EXPECT because the fatal ASSERT macros need a function that
  // returns void. The caller therefore still gets an object after a failure, and the checks that
  // follow may fail as well.
  std::unique_ptr<COBJCharacter> captain(int n) {
    auto c = std::make_unique<COBJCharacter>(&world);
    EXPECT_EQ(c->createFromCharacter(int16_t(n), kAppGameModeStory), kKVOk) << n;
    return c;
  }
  // The application is declared before the world that takes its address, so it is constructed
  // first and destroyed last.
  StubApp app;
  SpyWorld world{&app, kAppGameModeStory};
};

TEST_F(WorldCaptain, EachCaptainStartsWithTheNumbersOfItsRecordAndItsShipType) {
  const struct {
    // A row gives the expected state for one record. Captains 0 to 3 share ship type 754 with hull
    // 30 and value 20000, while captain 4 has type 756 with hull 60 and value 30000.
    int n, home;
    int64_t money, savings, debt;
    int fitting, personal, shipType, cannons, firePots, chainShots, rating, hull, hit, reload;
    uint32_t value;
  } cases[] = {
      {0, 6, 1000, 0, 0, 741, 732, 754, 5, 2, 2, 100, 30, 50, 15, 20000},
      {1, 8, 1000, 0, 0, 736, 729, 754, 5, 2, 2, 100, 30, 50, 15, 20000},
      {2, 7, 1000, 0, 0, 737, 730, 754, 5, 2, 2, 100, 30, 50, 15, 20000},
      {3, 9, 6000, 0, 2000, 739, 728, 754, 5, 2, 2, 200, 30, 50, 15, 20000},
      {4, 17, 20000, 0, 60000, 741, 731, 756, 10, 10, 10, 500, 60, 50, 10, 30000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&k - cases));
    auto c = captain(k.n);
    EXPECT_EQ(c->m_characterId, k.n);
    // The captain starts in the home port, so both fields are compared with the same column.
    EXPECT_EQ(std::make_tuple(c->m_homePort, c->m_portId), std::make_tuple(k.home, k.home)) << k.n;
    EXPECT_EQ(std::make_tuple(c->m_money, c->m_savings, c->m_debt), std::make_tuple(k.money, k.savings, k.debt))
        << k.n;
    // Slot 0 takes the ship's fitting and slot 1 the personal item, both with timer -1. Slot 2 is
    // therefore the first free one, which the item test relies on.
    EXPECT_EQ(std::make_tuple(c->m_items[0].itemId, c->m_items[0].timer, c->m_items[1].itemId, c->m_items[1].timer),
              std::make_tuple(k.fitting, -1, k.personal, -1))
        << k.n;
    EXPECT_EQ(c->m_items[2].itemId, COBJCharacter::kNoItem);
    EXPECT_EQ(std::make_tuple(c->m_shipType, c->m_cannons, c->m_firePots, c->m_chainShots, c->m_voodooDolls),
              std::make_tuple(k.shipType, k.cannons, k.firePots, k.chainShots, 0))
        << k.n;
    EXPECT_EQ(std::make_tuple(c->m_combatRating, c->m_chapter), std::make_tuple(k.rating, 0)) << k.n;
    // The current hull and the base maximum both start at the ship type's hull, so a new captain's
    // ship is undamaged.
    EXPECT_EQ(std::make_tuple(c->m_hull, c->m_baseMaxHull, c->m_hitChance, c->m_reloadRating, c->m_shipValue),
              std::make_tuple(k.hull, k.hull, k.hit, k.reload, k.value))
        << k.n;
    ASSERT_NE(c->m_shipRecord, nullptr);
    EXPECT_EQ(c->m_shipRecord->id, k.shipType);
    EXPECT_NE(c->m_fullName[0], 0) << k.n;
    EXPECT_NE(c->m_shipName[0], 0) << k.n;
    ASSERT_NE(c->m_portrait, nullptr);
    EXPECT_NE(c->m_portrait->m_layerBlobs[0], COBJPortrait::kEmpty) << k.n << ": a fixed picture";
    EXPECT_NE(c->getCharacterText1()[0], 0) << k.n;
  }
  // Index 5 is the id the composed captain carries, so 6 is the first index past all captains, and
  // it gives an error.
  COBJCharacter bad(&world);
  EXPECT_EQ(bad.createFromCharacter(6, kAppGameModeStory), kKVErrResourceNotFound);
  // Without an owner the creation stops before anything is filled in, which is why the ship type
  // is still 0.
  COBJCharacter orphan(nullptr);
  EXPECT_EQ(orphan.createFromCharacter(0, kAppGameModeStory), kKVErrMissingOwner);
  EXPECT_EQ(orphan.m_shipType, 0) << "nothing is set up";
}

TEST_F(WorldCaptain, TheRecordsAmountsAreUnsignedThousands) {
  // Captain 0's record with amounts past 32,767 thousand, found before the
  // delivered one.
  const pf::LinkedResource* delivered = pf::findLinkedResource("kSET", 4100);
  ASSERT_NE(delivered, nullptr);
  std::vector<uint8_t> record(delivered->data, delivered->data + delivered->size);
  // The last amount patched below starts at byte 5125 and is two bytes wide, so the record must
  // hold at least 5127 bytes.
  ASSERT_GE(record.size(), 5127u);
  // The record stores its numbers low byte first, the reverse of the saved block, which is
  // big-endian.
  const auto put = [&](size_t at, uint16_t v) {
    record[at] = uint8_t(v);
    record[at + 1] = uint8_t(v >> 8);
  };
  // Money, savings and debt lie next to each other, two bytes each. Read as a signed 16-bit
  // number, 40000 would be -25536 and give -25,536,000 instead of 40,000,000.
  put(5121, 40000);
  put(5123, 32768);
  put(5125, 65535);
  std::vector<pf::LinkedResource> table{{"kSET", 4100, record.data(), uint32_t(record.size())}};
  // The delivered entries follow the patched one, so lookups for ship types, names and pictures
  // are still answered.
  table.insert(table.end(), kKVLinkedResources.resources,
               kKVLinkedResources.resources + kKVLinkedResources.resourceCount);
  // A copy of the table structure keeps its other fields and leaves the delivered table itself
  // unchanged. Only the resource list and its count are exchanged.
  pf::LinkedResourceTable linked = kKVLinkedResources;
  linked.resources = table.data();
  linked.resourceCount = table.size();
  pf::setLinkedResources(&linked);
  auto c = captain(0);
  EXPECT_EQ(std::make_tuple(c->m_money, c->m_savings, c->m_debt),
            std::make_tuple(int64_t(40000000), int64_t(32768000), int64_t(65535000)));
}

TEST_F(WorldCaptain, TheComposedCaptainGetsCaptainZerosShipAndAHomePortWithAWarehouse) {
  COBJNpc npc(&world);
  const char16_t name[] = u"Ann Bonny";
  // The loop stops at the terminator without copying it, so the name ends properly only because
  // the field already holds zeros behind it.
  for (size_t i = 0; name[i]; ++i) npc.m_fullName[i] = name[i];
  npc.m_firstName[0] = u'A';
  ASSERT_NE(npc.m_portrait, nullptr);
  // One sprite on layer 3 serves as a mark: finding it in the captain's portrait shows that the
  // face was taken over.
  npc.m_portrait->m_layerBlobs[3] = 2270;
  // The home port and the fitting are drawn at random, so creation is repeated to test the rules
  // on many draws rather than on one lucky result.
  for (int round = 0; round < 30; ++round) {
    COBJCharacter c(&world);
    ASSERT_EQ(c.createFromNpc(&npc, kAppGameModeFreeTrade), kKVOk);
    EXPECT_EQ(c.m_characterId, 5);
    EXPECT_EQ(std::u16string(c.m_formalName), u"Ann Bonny");
    EXPECT_EQ(std::u16string(c.m_fullName), u"Ann Bonny");
    EXPECT_EQ(c.m_firstName[0], u'A');
    EXPECT_EQ(c.m_portrait->m_layerBlobs[3], 2270);
    // The port's own record is loaded to check the draw, so the test needs no list of warehouse
    // ports.
    CDataPort port(nullptr);
    ASSERT_EQ(port.load(c.m_homePort), kKVOk);
    EXPECT_NE(port.warehouse, 0) << c.m_homePort;
    EXPECT_EQ(c.m_portId, c.m_homePort);
    EXPECT_EQ(std::make_tuple(c.m_shipType, c.m_cannons, c.m_firePots, c.m_chainShots), std::make_tuple(754, 5, 2, 2));
    // The personal item is fixed at 733, which none of the five records uses. The fitting is drawn
    // from the eight ids 734 to 741.
    EXPECT_EQ(c.m_items[1].itemId, 733);
    EXPECT_GE(c.m_items[0].itemId, 734);
    EXPECT_LE(c.m_items[0].itemId, 741);
    // Money and ship equal captain 0's, but the combat rating is 200 where captain 0 starts with
    // 100.
    EXPECT_EQ(std::make_tuple(c.m_money, c.m_savings, c.m_debt, c.m_combatRating, c.m_chapter),
              std::make_tuple(1000, 0, 0, 200, 0));
    EXPECT_EQ(std::make_tuple(c.m_hull, c.m_baseMaxHull, c.m_shipValue), std::make_tuple(30, 30, 20000u));
  }
}

TEST_F(WorldCaptain, AHomePortDrawThatKeepsMissingEndsAtTheFirstWarehousePort) {
  // 250 draws of port 10, which has no warehouse, then the fitting's draw.
  std::vector<uint32_t> script(250, 4);
  // The 3 picks the fitting: 734 + 3 = 737. If the port search gave up a draw sooner, the fitting
  // would receive a leftover 4 instead, so the test also pins the limit of 250 tries.
  script.push_back(3);
  KVScriptRandom(script.data(), uint32_t(script.size()));
  COBJNpc npc(&world);
  COBJCharacter c(&world);
  ASSERT_EQ(c.createFromNpc(&npc, kAppGameModeFreeTrade), kKVOk);
  // The script is taken out again before its local vector goes away, so later draws do not depend
  // on it.
  KVScriptRandom(nullptr, 0);
  EXPECT_EQ(std::make_tuple(c.m_homePort, c.m_portId), std::make_tuple(6, 6));
  EXPECT_EQ(c.m_items[0].itemId, 737) << "the draws after the home port are the script's";
}

TEST_F(WorldCaptain, MoneyIsCappedAtTwoBillionAndNegativeAmountsStay) {
  const struct {
    // The rows lie just below, exactly at and beyond the cap. 5,000,000,000 also needs 64-bit
    // arithmetic: cut to 32 bits it would be 705,032,704, which is under the cap and would be
    // stored as it is. There is no lower limit, so even INT64_MIN is kept.
    int64_t amount, stored;
  } cases[] = {{1999999999, 1999999999}, {2000000000, 2000000000}, {5000000000, 2000000000},
               {-10, -10}, {INT64_MIN, INT64_MIN}};
  auto c = captain(0);
  for (const auto& k : cases) {
    c->setMoney(k.amount);
    EXPECT_EQ(c->m_money, k.stored) << k.amount;
  }
}

TEST_F(WorldCaptain, ItemsTakeTheFirstFreeSlotAndEveryChangeRebuildsTheModifiers) {
  auto c = captain(0);
  // Entries from the creation are dropped, so the list compared at the end holds only what the
  // item calls below cause.
  world.calls.clear();
  c->addItem(700, 3);
  EXPECT_EQ(std::make_tuple(c->m_items[2].itemId, c->m_items[2].timer), std::make_tuple(700, 3));
  // The second copy is written by hand into slot 5 because addItem would have used slot 3. It
  // shows that setItemTimer and removeItem act on all slots holding the id and do not stop at the
  // first.
  c->m_items[5].itemId = 700;
  c->setItemTimer(700, 9);
  EXPECT_EQ(std::make_tuple(c->m_items[2].timer, c->m_items[5].timer), std::make_tuple(9, 9));
  c->removeItem(700);
  EXPECT_EQ(std::make_tuple(c->m_items[2].itemId, c->m_items[5].itemId), std::make_tuple(kKVNoId, kKVNoId));
  EXPECT_EQ(c->m_items[2].timer, 9) << "the timer byte stays";
  c->addItem(701, -1);
  EXPECT_EQ(c->m_items[2].itemId, 701) << "the lowest free slot";
  // With no free slot left, addItem must not overwrite one: the new item is lost and the slots
  // keep 650.
  for (auto& slot : c->m_items) slot.itemId = 650;
  c->addItem(702, -1);
  for (auto& slot : c->m_items) EXPECT_EQ(slot.itemId, 650) << "a full set drops the item";
  // Writing m_items directly records nothing, so the entries come from the method calls alone.
  // Code that edits slots by hand has to rebuild the modifiers itself.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"modifiers", "modifiers", "modifiers", "modifiers"}));
}

TEST_F(WorldCaptain, TheShipGivesLoadCapacityAndTheModifiersGiveHullAndBattleValues) {
  auto c = captain(0);
  c->m_holds[0].quantity = 7;
  c->m_holds[9].quantity = 3;
  // Captain 0's five cannons weigh 5 each and the two filled holds add 7 + 3, so the load is 35.
  // The fire pots and chain shots on board do not count.
  EXPECT_EQ(c->getCargoLoad(), 5 * 5 + 10);
  c->m_holds[1].quantity = 40000;
  // The sum is 40035, which wraps to 40035 - 65536 = -25501 as a signed 16-bit number. Callers can
  // therefore see a negative load.
  EXPECT_EQ(c->getCargoLoad(), int16_t(uint16_t(25 + 10 + 40000))) << "16-bit arithmetic";
  EXPECT_EQ(std::make_tuple(c->getShipHoldCapacity(), c->getMaxCannons()), std::make_tuple(75, 6));
  world.modifiers[2] = 4599;
  world.modifiers[6] = 1250;
  world.modifiers[7] = 4000;
  // The modifiers are hundredths and the getters cut off the fraction: 4599 gives 45, not 46, and
  // 1250 gives 12.
  EXPECT_EQ(std::make_tuple(c->getMaxHull(), c->getModifier6(), c->getModifier7()), std::make_tuple(45, 12, 40));

  world.calls.clear();
  // Both values are changed first to show what setShip keeps and what it resets: the 4 cannons
  // stay, while the fitting's timer goes back to -1.
  c->m_cannons = 4;
  c->m_items[0].timer = 5;
  ASSERT_EQ(c->setShip(756, u"Sea Hawk", 738, 33000), kKVOk);
  EXPECT_EQ(std::u16string(c->m_shipName), u"Sea Hawk");
  // The base maximum comes from type 756 and is 60, but the hull is set to the modified maximum,
  // 4599 / 100 = 45. The value is the 33000 passed in, not the 30000 that captain 4 starts with.
  EXPECT_EQ(std::make_tuple(c->m_shipType, c->m_shipValue, c->m_baseMaxHull, c->m_hull, c->m_cannons),
            std::make_tuple(756, 33000u, 60, 45, 4));
  EXPECT_EQ(std::make_tuple(c->m_items[0].itemId, c->m_items[0].timer), std::make_tuple(738, -1));
  EXPECT_EQ(c->getShipHoldCapacity(), 125);
  EXPECT_EQ(world.calls, std::vector<std::string>{"modifiers"});
  EXPECT_EQ(c->setShip(800, u"Nowhere", 734, 1), kKVErrResourceNotFound);
  EXPECT_EQ(c->m_shipType, 756) << "an unknown type changes nothing";
}

// Places in the 779-byte block.
constexpr size_t kAtShipRecord = 404, kAtHull = 422, kAtHolds = 424, kAtItems = 524, kAtMoney = 674,
                 kAtHomePort = 698, kAtPortrait = 701, kAtShipType = 763, kAtRating = 771, kAtBaseHull = 777;

// Joins bytes with the highest first, up to eight of them. There is no range check, so at + bytes
// must lie within the vector.
uint64_t readBE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + i];
  return v;
}

// The places add up without gaps: 4 + 5 names of 80 bytes = 404, 424 + 10 holds of 10 bytes = 524,
// 524 + 50 slots of 3 bytes = 674, three 8-byte amounts end at 698, and the 62-byte portrait runs
// from 701 to 763.
TEST_F(WorldCaptain, TheSavedBlockHas779BytesInItsOrderAndComesBackExactly) {
  auto c = captain(4);
  // The total has bit 32 set, so a writer that keeps 32 bits leaves 5, and the check can tell that
  // apart from the full value.
  c->m_holds[2] = CargoHold{12, 345, 0x100000005ull};
  c->m_items[7] = ItemSlot{700, 4};
  c->setMoney(1234567890);
  c->m_savings = -77;
  c->m_combatRating = 16000;
  c->m_hull = 17;
  const std::vector<uint8_t> bytes = save(*c);
  ASSERT_EQ(bytes.size(), COBJCharacter::kSavedSize);
  EXPECT_EQ(readBE(bytes, 0, 2), 4u);
  EXPECT_EQ(readBE(bytes, 2, 2), 17u);
  EXPECT_EQ(readBE(bytes, kAtShipRecord, 2), 756u);
  EXPECT_EQ(readBE(bytes, kAtHull, 2), 17u);
  EXPECT_EQ(readBE(bytes, kAtHolds + 20, 2), 12u);
  EXPECT_EQ(readBE(bytes, kAtHolds + 22, 4), 345u);
  EXPECT_EQ(readBE(bytes, kAtHolds + 26, 4), 5u) << "the low 32 bits of the total";
  // A slot is read as one 3-byte number: the id in the upper two bytes, the timer in the last. An
  // empty slot is all ones, id 0xFFFF and timer -1.
  EXPECT_EQ(readBE(bytes, kAtItems + 7 * 3, 3), 700u << 8 | 4u);
  EXPECT_EQ(readBE(bytes, kAtItems + 9 * 3, 3), 0xFFFFFFu);
  EXPECT_EQ(readBE(bytes, kAtMoney, 8), 1234567890u);
  EXPECT_EQ(readBE(bytes, kAtMoney + 8, 8), uint64_t(int64_t(-77)));
  EXPECT_EQ(readBE(bytes, kAtMoney + 16, 8), 60000u);
  EXPECT_EQ(readBE(bytes, kAtHomePort, 2), 17u);
  EXPECT_EQ(readBE(bytes, kAtPortrait, 2), c->m_portrait->m_layerBlobs[0]);
  EXPECT_EQ(readBE(bytes, kAtShipType, 2), 756u);
  // These six bytes are 10 cannons, 10 fire pots, 10 chain shots, 0 voodoo dolls, hit chance 0x32
  // = 50 and reload rating 10.
  EXPECT_EQ(readBE(bytes, kAtShipType + 2, 6), 0x0A0A0A00'320Aull);
  EXPECT_EQ(readBE(bytes, kAtRating, 2), 16000u);
  EXPECT_EQ(readBE(bytes, kAtRating + 2, 4), 30000u);
  EXPECT_EQ(readBE(bytes, kAtBaseHull, 2), 60u);

  // Read into a fresh captain, which has no ship-type record yet.
  COBJCharacter fresh(&world);
  ASSERT_EQ(fresh.m_shipRecord, nullptr);
  // Loading must also look up the ship type's record, because the pointer is not part of the block
  // and getters such as the hold capacity depend on the ship type.
  ASSERT_EQ(load(fresh, bytes), kKVOk);
  ASSERT_NE(fresh.m_shipRecord, nullptr);
  EXPECT_EQ(fresh.m_shipRecord->hull, 60);
  EXPECT_EQ(fresh.m_holds[2].totalPaid, 5u) << "the low 32 bits of the total";
  EXPECT_EQ(save(fresh), bytes);
}

// The five names after the captain's index and port: first name, last name,
// full name, the name with its form of address, the ship's name.
TEST_F(WorldCaptain, TheFiveNamesLieInTheirOrderAfterTheIndexAndPort) {
  struct Name {
    const char* role;
    // The accessor returns the start of the array inside the captain, so one table serves for both
    // writing and reading the fields.
    char16_t* (*field)(COBJCharacter&);
  };
  const Name names[] = {
      {"first name", [](COBJCharacter& c) { return c.m_firstName; }},
      {"last name", [](COBJCharacter& c) { return c.m_surname; }},
      {"full name", [](COBJCharacter& c) { return c.m_fullName; }},
      {"name with form of address", [](COBJCharacter& c) { return c.m_formalName; }},
      {"ship name", [](COBJCharacter& c) { return c.m_shipName; }},
  };
  // The second letter numbers the field and the first tells the direction: Wa to We are written by
  // save, Ra to Re are read by load. A swapped pair of names therefore shows up either way.
  const auto textOf = [](int i, char16_t letter) { return std::u16string(1, letter) + char16_t(u'a' + i); };
  auto c = captain(2);
  for (int i = 0; i < 5; ++i) {
    char16_t* field = names[i].field(*c);
    // The block stores 40 characters of a field, so the rest of the captain's old name has to be
    // cleared or it would appear behind the two new letters.
    std::fill(field, field + COBJCharacter::kNameLength, 0);
    std::u16string t = textOf(i, u'W');
    std::copy(t.begin(), t.end(), field);
  }
  std::vector<uint8_t> bytes = save(*c);
  ASSERT_EQ(bytes.size(), COBJCharacter::kSavedSize);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i].role);
    // The names start at 4, 84, 164, 244 and 324, and the last ends at 404, where the ship record
    // begins.
    const size_t at = 4 + 80 * size_t(i);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at) + 80),
              bigendian::Bytes().chars(textOf(i, u'W'), 40).bytes);
    const std::vector<uint8_t> text = bigendian::Bytes().chars(textOf(i, u'R'), 40).bytes;
    // The new texts are put into the bytes directly, so load is tested on its own. If save and
    // load had the same wrong order, a plain round trip would not notice.
    std::copy(text.begin(), text.end(), bytes.begin() + long(at));
  }
  auto back = captain(4);
  ASSERT_EQ(load(*back, bytes), kKVOk);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::u16string(names[i].field(*back)), textOf(i, u'R')) << names[i].role;
}

TEST_F(WorldCaptain, DamagedBodiesAreRefusedWholeAndLeaveTheCaptainAsItWas) {
  auto source = captain(1);
  const std::vector<uint8_t> good = save(*source);
  const struct {
    // A case overwrites two bytes of a good block at the given place. The combat rating marks the
    // exact limit: 16000 is accepted in the round-trip test and 16001 is refused here.
    const char* what;
    size_t at;
    uint16_t value;
  } cases[] = {
      {"captain id", 0, 6},
      {"current port", 2, 26},
      {"ship record's type", kAtShipRecord, 900},
      {"item id", kAtItems + 3 * 3, 623},
      {"timer", kAtItems + 3 * 3 + 1, 0x80FF},  // the slot's timer byte becomes 0x80
      {"home port", kAtHomePort, 5},
      {"ship type", kAtShipType, 741},
      {"combat rating", kAtRating, 16001},
  };
  // The target is a different captain from the source, so even one field taken over from a refused
  // block changes its saved bytes.
  auto target = captain(4);
  const std::vector<uint8_t> before = save(*target);
  for (const auto& k : cases) {
    std::vector<uint8_t> bad = good;
    putU16(bad, k.at, k.value);
    EXPECT_EQ(load(*target, bad), kKVErrNoStoredData) << k.what;
    EXPECT_EQ(save(*target), before) << k.what;
  }
  // One missing byte at the end gives the overrun error, not the one for bad values, and by then
  // nearly the whole block has been read. The captain must still be unchanged.
  std::vector<uint8_t> shortBody(good.begin(), good.end() - 1);
  EXPECT_EQ(load(*target, shortBody), kKVErrStreamOverrun);
  EXPECT_EQ(save(*target), before);
  // The undamaged block loads at last, so the refusals above came from the altered bytes, and the
  // target can still be loaded after them.
  ASSERT_EQ(load(*target, good), kKVOk);
  EXPECT_EQ(save(*target), good);
}

}  // namespace
