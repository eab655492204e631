// The ports of a running game over the delivered data: generation over many
// seeds, the keepers, the ship for sale, the queries by port id, and the
// saved blocks (sizes, exact round trips, damaged bodies refused whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_resource_lock.h"
#include "game/model/app_font_manager.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "tests/game/game_program.h"
#include "tests/game/world_fixture.h"
#include "tests/support/big_endian_bytes.h"

namespace {

using worldtest::load;
using worldtest::putU16;
using worldtest::save;
using worldtest::SpyWorld;

constexpr uint32_t kPortBlock = 3541;

class Ports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.start(240, 320)); }
  gametest::GameProgram program_;
};

int regionOf(int16_t portId) {
  CDataPort record(nullptr);
  EXPECT_EQ(record.load(portId), kKVOk);
  return record.region;
}

TEST_F(Ports, GenerationKeepsItsSlotsOverManySeeds) {
  for (uint8_t mode : {kAppGameModeStory, kAppGameModeFreeTrade}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(mode));
    SpyWorld world(program_.app(), mode);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      KVSeedRandom(seed);
      const int16_t home = int16_t(6 + seed % 20);
      COBJPortList list(&world);
      ASSERT_EQ(list.generate(home, mode), kKVOk);
      std::set<int16_t> ids;
      for (int slot = 0; slot < 10; ++slot) {
        const int16_t id = list.getPortIdAt(slot);
        ids.insert(id);
        if (slot >= 1 && slot <= 7) {
          EXPECT_EQ(regionOf(id), slot) << seed;
        }
        EXPECT_EQ(list.isOpenAt(slot), mode == kAppGameModeFreeTrade || slot <= 4) << seed << " " << slot;
        EXPECT_EQ(list.indexOfPort(id), slot);
      }
      EXPECT_EQ(ids.size(), 10u) << seed;
      EXPECT_EQ(list.getPortIdAt(0), home);
    }
  }
}

TEST_F(Ports, TheLastLeftoverOfEachHalfIsNeverDrawn) {
  // The leftovers are the region lists without the ports of slots 1..7, in
  // region order; with home port 6 they number 12 and h is 6.
  std::vector<int16_t> regions[8];
  for (int16_t p = 7; p <= 25; ++p) regions[regionOf(p)].push_back(p);
  SpyWorld world(program_.app(), kAppGameModeFreeTrade);
  std::set<size_t> drawn8, drawn9;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    KVSeedRandom(seed);
    COBJPortList list(&world);
    ASSERT_EQ(list.generate(6, kAppGameModeFreeTrade), kKVOk);
    std::vector<int16_t> leftovers;
    for (int r = 1; r <= 7; ++r)
      for (int16_t p : regions[r])
        if (p != list.getPortIdAt(r)) leftovers.push_back(p);
    ASSERT_EQ(leftovers.size(), 12u);
    for (size_t i = 0; i < leftovers.size(); ++i) {
      if (leftovers[i] == list.getPortIdAt(8)) drawn8.insert(i);
      if (leftovers[i] == list.getPortIdAt(9)) drawn9.insert(i);
    }
  }
  EXPECT_EQ(drawn8, (std::set<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(drawn9, (std::set<size_t>{6, 7, 8, 9, 10}));
}

TEST_F(Ports, KeepersAreMadeByKindAndAnsweredByKeeperKind) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  COBJNpc trader(&world);
  world.trader = &trader;
  KVSeedRandom(7);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(10, kAppGameModeStory), kKVOk);
  COBJPort* port = list.getPortAt(0);
  struct Case {
    int kind;
    int slot;
    uint8_t gender;
  } cases[] = {{kAppKeeperBank, COBJPort::kSlotBank, 1},     {kAppKeeperGovernor, COBJPort::kSlotGovernor, 1},
               {kAppKeeperLender, COBJPort::kSlotLender, 1}, {kAppKeeperShipwright, COBJPort::kSlotShipwright, 1},
               {kAppKeeperTavern, COBJPort::kSlotTavern, 2}, {kAppKeeperSixth, COBJPort::kSlotSixth, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    COBJNpc* keeper = list.getKeeper(10, c.kind);
    ASSERT_NE(keeper, nullptr) << c.kind;
    EXPECT_EQ(keeper, port->m_keepers[c.slot]) << c.kind;
    EXPECT_EQ(keeper->m_gender, c.gender) << c.kind;
    EXPECT_NE(keeper->m_firstName[0], 0) << c.kind;
    EXPECT_EQ(list.getKeeperFirstName(10, c.kind), keeper->m_firstName);
    EXPECT_EQ(list.getKeeperFullName(10, c.kind), keeper->m_fullName);
  }
  EXPECT_EQ(list.getKeeper(10, kAppKeeperTrader), &trader);
  EXPECT_EQ(list.getKeeper(99, kAppKeeperTrader), &trader) << "whatever the port";
  for (int kind : {5, 6, 8, -1}) EXPECT_EQ(list.getKeeperFirstName(10, kind), nullptr) << kind;
  EXPECT_EQ(list.getKeeper(10, 6), nullptr);
  EXPECT_EQ(list.getKeeper(99, kAppKeeperBank), port->m_keepers[COBJPort::kSlotBank]) << "unknown id: slot 0";
}

// The culture of each name part of the shipped name tables (one table's
// source: "culture gender title | text" a line), "any" for a part of every
// culture.
std::map<std::u16string, std::set<std::string>> culturesOfParts(const char* table) {
  std::map<std::u16string, std::set<std::string>> out;
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/resources/data/tables/" + table + ".txt");
  for (std::string line; std::getline(in, line);) {
    const size_t bar = line.find(" | ");
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    const std::string text = line.substr(bar + 3);
    out[std::u16string(text.begin(), text.end())].insert(line.substr(0, line.find(' ')));
  }
  return out;
}

// The culture codes (byte 1 of each 4-byte entry after the u16 count) of a
// shipped name-part index, by the table's text: 1 English, 2 Spanish,
// 3 French, 0 any.
std::map<std::u16string, std::set<uint8_t>> cultureCodesOfParts(char digit) {
  std::map<std::u16string, std::set<uint8_t>> out;
  CKVFResourceLock index;
  const uint8_t* entries = index.lock(KV_FOURCC('n', 'I', '0', digit), 1);
  if (!entries || index.size() < 2) return out;
  const uint32_t count = uint32_t(entries[0]) << 8 | entries[1];
  if (index.size() < 2 + 4 * count) return out;
  for (uint32_t r = 0; r < count; ++r) {
    CKVFResourceLock text;
    const uint8_t* t = text.lock(KV_FOURCC('n', 'T', '0', digit), uint16_t(r + 1));
    if (!t) continue;
    std::u16string part;
    for (uint32_t n = 0; n < text.size() && t[n]; ++n) part += char16_t(t[n]);
    out[part].insert(entries[2 + 4 * r + 1]);
  }
  return out;
}

// The game names every keeper, trader and officer with culture 0, so each
// part of a name is drawn from its whole table: a name reads as one nation's
// only when no more than one of the part tables ties its parts to nations.
// The surnames carry the nations; titles, forms of address, epithets, first
// names and nicknames serve them all, and the game's tongue is English, so a
// title is an English word ("Conde George Fontaine" mixed three nations).
TEST_F(Ports, OnlyTheSurnamesTieANameToANation) {
  const struct {
    char digit;
    const char* table;
  } tables[] = {{'3', "titles"}, {'2', "first names"}, {'4', "nicknames"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    const auto parts = cultureCodesOfParts(t.digit);
    ASSERT_FALSE(parts.empty()) << "the shipped table is read";
    for (const auto& [part, codes] : parts)
      EXPECT_EQ(codes, std::set<uint8_t>{0}) << std::string(part.begin(), part.end()) << " belongs to one nation";
  }
  // The surnames still name people of the three nations of the islands.
  std::set<uint8_t> nations;
  for (const auto& [part, codes] : cultureCodesOfParts('1')) nations.insert(codes.begin(), codes.end());
  EXPECT_EQ(nations, (std::set<uint8_t>{1, 2, 3}));
}

// No keeper's name mixes nations: over many new games the title, first name
// and surname of every keeper of every port come from one culture (a part of
// any culture goes with all).
TEST_F(Ports, EveryKeepersNameKeepsToOneCulture) {
  const auto titles = culturesOfParts("nT03"), firsts = culturesOfParts("nT02"), surnames = culturesOfParts("nT01");
  ASSERT_FALSE(titles.empty() || firsts.empty() || surnames.empty());
  SpyWorld world(program_.app(), kAppGameModeStory);
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    KVSeedRandom(seed);
    COBJPortList list(&world);
    ASSERT_EQ(list.generate(10, kAppGameModeStory), kKVOk);
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) {
      COBJPort* port = list.getPortAt(slot);
      ASSERT_NE(port, nullptr);
      for (COBJNpc* keeper : port->m_keepers) {
        ASSERT_NE(keeper, nullptr);
        const std::u16string full = keeper->m_fullName;
        SCOPED_TRACE(std::string(full.begin(), full.end()));
        std::set<std::string> cultures;
        auto add = [&](const std::map<std::u16string, std::set<std::string>>& table, const char16_t* part) {
          if (!part[0]) return;
          const auto it = table.find(part);
          ASSERT_NE(it, table.end()) << "a part the tables do not hold";
          // A part several cultures share goes with each of them.
          if (it->second.count("any") || it->second.size() > 1) return;
          cultures.insert(*it->second.begin());
        };
        add(titles, keeper->m_title);
        add(firsts, keeper->m_firstName);
        add(surnames, keeper->m_surname);
        EXPECT_LE(cultures.size(), 1u) << "a name of more than one nation";
        seen.insert(cultures.begin(), cultures.end());
      }
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"english", "french", "spanish"})) << "every nation still has its people";
}

TEST_F(Ports, QueriesOfAnUnknownPortAnswerTheirDefaults) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(3);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(6, kAppGameModeStory), kKVOk);
  const int16_t closed = list.getPortIdAt(9);
  EXPECT_EQ(list.getOfferedTask(6), -1);
  EXPECT_EQ(list.isTaskMarked(6), 0);
  list.setOfferedTask(6, 12);
  list.setTaskMarked(6, 1);
  list.setHostile(closed, 1);
  list.openPort(closed);
  EXPECT_EQ(std::make_tuple(list.getOfferedTask(6), list.isTaskMarked(6), list.isHostile(closed), list.isOpen(closed)),
            std::make_tuple(12, 1, 1, 1));
  for (int16_t missing : {5, 26, -1}) {
    SCOPED_TRACE(testing::Message() << "missing " << int(missing));
    list.setOfferedTask(missing, 3);
    list.openPort(missing);
    EXPECT_EQ(list.hasPort(missing), 0);
    EXPECT_EQ(list.getOfferedTask(missing), -1);
    EXPECT_EQ(list.isOpen(missing), 0);
    EXPECT_EQ(list.isHostile(missing), 0);
    EXPECT_EQ(list.getMapX(missing), 0);
    EXPECT_EQ(list.indexOfPort(missing), 0);
    EXPECT_EQ(std::u16string(list.getPortName(missing)), std::u16string(list.getPortName(6)));
  }
  // Building names come from their tables, in building order, for the asking port.
  const char16_t* names[] = {list.getBankName(6),   list.getLenderName(6),   list.getShipyardName(6),
                             list.getWarehouseName(6), list.getTavernName(6), list.getGovernorName(6),
                             list.getMarketName(6)};
  const char16_t* expected[] = {u"bT02 6", u"bT05 6", u"bT06 6", u"bT07 6", u"bT01 6", u"bT03 6", u"bT04 6"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(std::u16string(names[i]), expected[i]) << i;
  CDataPort record(nullptr);
  ASSERT_EQ(record.load(6), kKVOk);
  const COBJPort* home = list.getPortAt(0);
  EXPECT_EQ(std::make_tuple(home->m_buildings[COBJPort::kTavern], home->m_buildings[COBJPort::kBank],
                            home->m_buildings[COBJPort::kShipyard]),
            std::make_tuple(record.tavern, record.bank, record.shipyard));
}

TEST_F(Ports, TheShipForSaleIsPricedInWholeThousandsBelowItsHighest) {
  SpyWorld world(program_.app(), kAppGameModeFreeTrade);
  world.shipTypes = {742, 750, 760, 767};
  COBJPortList list(&world);
  KVSeedRandom(11);
  ASSERT_EQ(list.generate(6, kAppGameModeFreeTrade), kKVOk);
  std::set<std::u16string> names;
  for (int month = 0; month < 30; ++month) {
    ASSERT_EQ(list.renewShipsForSale(), kKVOk);
    for (int slot = 0; slot < 10; ++slot) {
      const COBJPort* port = list.getPortAt(slot);
      const CDataShips* ship = list.getShipForSale(port->m_portId);
      ASSERT_EQ(ship, port->m_shipType);
      const uint32_t low = ship->lowestPrice * 1000u, high = ship->highestPrice * 1000u;
      EXPECT_EQ(port->m_shipPrice % 1000, 0u);
      EXPECT_GE(port->m_shipPrice, low) << ship->id;
      if (high > low) {
        EXPECT_LT(port->m_shipPrice, high) << ship->id;
      }
      EXPECT_GE(port->m_shipItem, kAppShipFittingFirst);
      EXPECT_LE(port->m_shipItem, kAppShipFittingLast);
      EXPECT_NE(port->m_shipName[0], 0);
      names.insert(port->m_shipName);
    }
  }
  EXPECT_GT(names.size(), 5u);
  // The last text of the ship names is never drawn.
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(KV_FOURCC('v', 'I', '0', '0'), 1);
  ASSERT_TRUE(index && lock.size() >= 2);
  const uint16_t n = uint16_t(index[0] << 8 | index[1]);
  const uint8_t* last = lock.lock(KV_FOURCC('v', 'T', '0', '0'), n);
  ASSERT_NE(last, nullptr);
  const std::u16string lastName(last, last + std::string(reinterpret_cast<const char*>(last)).size());
  EXPECT_EQ(names.count(lastName), 0u);
}

TEST_F(Ports, MapPositionsComeFromTheGridAndOnlyXIsOffset) {
  SpyWorld world(program_.app(), kAppGameModeFreeTrade);
  KVSeedRandom(4);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(6, kAppGameModeFreeTrade), kKVOk);
  CDataMapGrid grid(program_.app());
  ASSERT_EQ(grid.load(), kKVOk);
  for (int slot = 0; slot < 10; ++slot) {
    CDataPort record(nullptr);
    ASSERT_EQ(record.load(list.getPortIdAt(slot)), kKVOk);
    const int16_t x = int16_t(program_.app()->scaleDown(grid.columnToScreenX(record.column)) + AppLayoutValue(531));
    const int16_t y = program_.app()->scaleDown(grid.rowToScreenY(record.row));
    EXPECT_EQ(std::make_pair(list.getMapXAt(slot), list.getMapYAt(slot)), std::make_pair(x, y)) << slot;
    EXPECT_EQ(list.getMapX(list.getPortIdAt(slot)), x);
  }
}

TEST_F(Ports, SavedBlocksHaveTheirSizeAndComeBackByteForByte) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(5);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(8, kAppGameModeStory), kKVOk);
  list.setOfferedTask(8, -1);
  EXPECT_EQ(worldtest::countedSize(*list.getPortAt(0)), kPortBlock);
  const std::vector<uint8_t> bytes = save(list);
  ASSERT_EQ(bytes.size(), 10 * kPortBlock);
  // Port id first, then open and hostile; no offered task saves 0xFFFF just before the task mark.
  EXPECT_EQ(std::make_tuple(bytes[0], bytes[1], bytes[2], bytes[3]), std::make_tuple(0, 8, 1, 0));
  EXPECT_EQ(std::make_tuple(bytes[kPortBlock - 3], bytes[kPortBlock - 2]), std::make_tuple(0xFF, 0xFF));

  KVSeedRandom(99);
  COBJPortList other(&world);
  ASSERT_EQ(other.generate(6, kAppGameModeFreeTrade), kKVOk);
  ASSERT_EQ(load(other, bytes), kKVOk);
  EXPECT_EQ(save(other), bytes);
  EXPECT_EQ(other.getOfferedTask(8), -1);
  EXPECT_EQ(other.getPortIdAt(0), 8);
}

// The port's texts, keepers and building flags, each with a value of its
// own, at the places of the port's block: the port name and the eight names
// after it, the six keepers (their first name leads each 464-byte keeper),
// and the flags behind the sale ship's item and price.
TEST_F(Ports, EachNameKeeperAndBuildingFlagHasItsOwnPlaceInTheBlock) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(5);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(8, kAppGameModeStory), kKVOk);
  struct Text {
    const char* role;
    size_t at;
    char16_t* (*field)(COBJPort&);
  };
  const Text texts[] = {
      {"port", 4, [](COBJPort& p) { return p.m_name; }},
      {"bank", 4 + 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameBank]; }},
      {"money lender", 4 + 2 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameLender]; }},
      {"shipyard", 4 + 3 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameShipyard]; }},
      {"warehouse", 4 + 4 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameWarehouse]; }},
      {"tavern", 4 + 5 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameTavern]; }},
      {"governor's building", 4 + 6 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameGovernor]; }},
      {"market", 4 + 7 * 80, [](COBJPort& p) { return p.m_buildingNames[COBJPort::kNameMarket]; }},
      {"ship for sale", 4 + 8 * 80, [](COBJPort& p) { return p.m_shipName; }},
      {"governor", 724, [](COBJPort& p) { return p.getKeeper(kAppKeeperGovernor)->m_firstName; }},
      {"banker", 724 + 464, [](COBJPort& p) { return p.getKeeper(kAppKeeperBank)->m_firstName; }},
      {"money lender", 724 + 2 * 464, [](COBJPort& p) { return p.getKeeper(kAppKeeperLender)->m_firstName; }},
      {"shipwright", 724 + 3 * 464, [](COBJPort& p) { return p.getKeeper(kAppKeeperShipwright)->m_firstName; }},
      {"tavern keeper", 724 + 4 * 464, [](COBJPort& p) { return p.getKeeper(kAppKeeperTavern)->m_firstName; }},
      {"sixth keeper", 724 + 5 * 464, [](COBJPort& p) { return p.getKeeper(kAppKeeperSixth)->m_firstName; }},
  };
  // Tavern, bank, governor, money lender, warehouse, shipyard.
  const size_t flagsAt = 724 + 6 * 464 + 18 + 2 + 4;
  const COBJPort::Building flags[] = {COBJPort::kTavern,    COBJPort::kBank,      COBJPort::kGovernor,
                                      COBJPort::kLender,    COBJPort::kWarehouse, COBJPort::kShipyard};
  const auto textOf = [](int i, char16_t letter) { return std::u16string(1, letter) + char16_t(u'a' + i); };

  COBJPort& port = *list.getPortAt(0);
  for (int i = 0; i < 15; ++i) {
    char16_t* field = texts[i].field(port);
    std::fill(field, field + 40, 0);
    std::u16string t = textOf(i, u'W');
    std::copy(t.begin(), t.end(), field);
  }
  for (int i = 0; i < 6; ++i) port.m_buildings[flags[i]] = uint8_t(0x21 + i);
  std::vector<uint8_t> bytes = save(list);
  ASSERT_EQ(bytes.size(), 10 * kPortBlock);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(texts[i].role);
    const std::vector<uint8_t> want = bigendian::Bytes().chars(textOf(i, u'W'), 40).bytes;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(texts[i].at), bytes.begin() + long(texts[i].at) + 80), want);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[flagsAt + i], 0x21 + i) << "building flag " << i;

  // Read back from the same block with every text and flag put in by hand.
  for (int i = 0; i < 15; ++i) {
    const std::vector<uint8_t> text = bigendian::Bytes().chars(textOf(i, u'R'), 40).bytes;
    std::copy(text.begin(), text.end(), bytes.begin() + long(texts[i].at));
  }
  for (int i = 0; i < 6; ++i) bytes[flagsAt + i] = uint8_t(0x31 + i);
  KVSeedRandom(99);
  COBJPortList other(&world);
  ASSERT_EQ(other.generate(6, kAppGameModeFreeTrade), kKVOk);
  ASSERT_EQ(load(other, bytes), kKVOk);
  COBJPort& back = *other.getPortAt(0);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(std::u16string(texts[i].field(back)), textOf(i, u'R')) << texts[i].role;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.m_buildings[flags[i]], 0x31 + i) << "building flag " << i;
}

TEST_F(Ports, DamagedBodiesAreRefusedWholeAndChangeNothing) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(21);
  COBJPortList list(&world);
  ASSERT_EQ(list.generate(6, kAppGameModeStory), kKVOk);
  const std::vector<uint8_t> good = save(list);
  const size_t shipType = 4 + 9 * 80 + 6 * 464;  // the ship-type record's id
  const size_t item = shipType + 18;
  const size_t secondPort = kPortBlock;
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    KVStatus status;
  } cases[] = {
      {"port id below the first", secondPort, 5, kKVErrNoStoredData},
      {"port id above the last", secondPort, 26, kKVErrNoStoredData},
      {"port id twice", secondPort, 6, kKVErrNoStoredData},
      {"unknown ship type", kPortBlock * 9 + shipType, 741, kKVErrNoStoredData},
      {"ship type past the last", shipType, 768, kKVErrNoStoredData},
      {"item that is no fitting", kPortBlock * 3 + item, 733, kKVErrNoStoredData},
      {"port name without its end", 4 + 78, 0x4141, kKVErrNoStoredData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KVSeedRandom(77);
    COBJPortList target(&world);
    ASSERT_EQ(target.generate(9, kAppGameModeFreeTrade), kKVOk);
    const std::vector<uint8_t> before = save(target);
    std::vector<uint8_t> bad = good;
    putU16(bad, c.at, c.value);
    // A name without its end: every character of the first port's name filled.
    if (c.at == 4 + 78)
      for (size_t i = 4; i < 4 + 80; i += 2) putU16(bad, i, c.value);
    EXPECT_EQ(load(target, bad), c.status) << c.what;
    EXPECT_EQ(save(target), before) << c.what;
  }
  KVSeedRandom(77);
  COBJPortList target(&world);
  ASSERT_EQ(target.generate(9, kAppGameModeFreeTrade), kKVOk);
  const std::vector<uint8_t> before = save(target);
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(load(target, cut), kKVErrStreamOverrun) << "one byte short";
  EXPECT_EQ(save(target), before);
}

}  // namespace
