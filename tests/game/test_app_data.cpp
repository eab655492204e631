// The data-set records: readers over small hand-made sets (text fields, odd
// offsets, scans, damaged sets), and the data sets linked into the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/kv_app_hooks.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_stream.h"
#include "game/app/app_application.h"
#include "game/model/data/app_data_character.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/model/data/app_data_item_effect.h"
#include "game/model/data/app_data_items.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/framework/graphics_env.h"

namespace {

// Builds a data set byte by byte in the layout the readers expect. Each call appends at the end
// and returns the builder, so a chain of calls reads as the record's field order; nothing is
// aligned or padded between fields.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  // Low byte first: u16(0x1234) appends 0x34, then 0x12. Both halves are masked, so bits above the
  // low 16 are dropped.
  Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // A text field of width characters; wide fields put high in each high byte.
  Bytes& text(const std::string& s, size_t width, bool wide, int high = 0) {
    // Exactly width characters are written whatever the length of s. A shorter string is filled up
    // with zeros and a longer one is cut, so the fields that follow keep their offsets.
    for (size_t i = 0; i < width; ++i) {
      u8(i < s.size() ? uint8_t(s[i]) : 0);
      if (wide) u8(high);
    }
    return *this;
  }
};

// The text of a field up to its closing 0 (the array is one wider).
std::u16string field(const char16_t* t, size_t width) { return std::u16string(t, width); }
// s must not be longer than width: the subtraction is unsigned and would wrap to a huge count of
// blanks.
std::u16string padded(const std::u16string& s, size_t width) { return s + std::u16string(width - s.size(), u' '); }

// Puts hand-made data sets in place of the linked ones. The registered table holds plain pointers
// into the members, so sets_, resources_ and table_ must stay alive and unchanged for as long as a
// record may be loaded.
class DataSets : public ::testing::Test {
 protected:
  // The table belongs to the fixture and dies with it, so it is taken out before the members are
  // destroyed; otherwise the next lookup would follow dangling pointers.
  void TearDown() override { pf::setLinkedResources(nullptr); }
  void install(std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sets) {
    // The bytes are moved into the member first and only then pointed at: the pointers taken in
    // the loop must refer to the kept vectors, not to the parameter, which ends with this call. A
    // second install replaces the whole earlier table, so sets that are not passed again can no
    // longer be found.
    sets_ = std::move(sets);
    resources_.clear();
    for (const auto& [id, bytes] : sets_) {
      pf::LinkedResource r{"kSET", id, bytes.data(), uint32_t(bytes.size())};
      resources_.push_back(r);
    }
    table_ = {nullptr, 0, resources_.data(), resources_.size()};
    pf::setLinkedResources(&table_);
  }
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sets_;
  std::vector<pf::LinkedResource> resources_;
  pf::LinkedResourceTable table_;
};

// A star and a NUL both end the text and leave blanks behind, but the star itself is dropped while
// the NUL stays in the field. "Ab*" becomes Ab and 38 blanks; "Xy" with a NUL becomes Xy, the NUL
// and 37 blanks. The two letters stored after that NUL must not show up.
TEST_F(DataSets, TextFieldsEndAtAStarOrANulAndFillWithBlanks) {
  // Port 6: four wide text cases in one name field each time; the high byte
  // of every character is set and must be ignored.
  struct Case {
    // A std::string, not a char pointer, because one case carries a NUL in the middle and needs
    // its length given explicitly.
    std::string stored;
    std::u16string expected;
  } cases[] = {
      {"Havana", padded(std::u16string(u"Havana\0", 7), 40)},  // the NUL is kept, blanks follow
      {"Port*Royale", padded(u"Port", 40)},
      {"Ab*", padded(u"Ab", 40)},
      {std::string("Xy\0zz", 5), padded(std::u16string(u"Xy\0", 3), 40)},
      {std::string(40, 'w'), std::u16string(40, u'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    Bytes port;
    // The record is 94 bytes: 80 for the wide name, two 16-bit numbers at 80 and 82, three bytes
    // for region, column and row, and seven flag bytes. The flags alternate between 1 and 0, so a
    // reader that is off by one byte gets them wrong.
    port.text(c.stored, 40, true, 0x41).u16(596).u16(611).u8(7).u8(25).u8(15);
    port.u8(1).u8(0).u8(1).u8(0).u8(1).u8(0).u8(1);
    // Ports are found at resource 4126 plus their id, so port 6 is resource 4132.
    install({{4132, port.b}});
    CDataPort p(nullptr);
    ASSERT_EQ(p.load(6), kKVOk) << c.stored;
    EXPECT_EQ(field(p.name, 40), c.expected) << c.stored;
    // The closing 0 lies outside the 40 stored characters. The case of forty w's has no terminator
    // of its own and depends on it.
    EXPECT_EQ(p.name[40], 0);
    EXPECT_EQ(p.sceneId, 596) << "the field's whole width is consumed";
    EXPECT_EQ(std::make_tuple(p.region, p.column, p.row, p.tavern, p.bank, p.shipyard, p.market),
              std::make_tuple(7, 25, 15, 1, 0, 0, 1));
  }
  // Two different failures: 26 lies just past the last port id, 25, while 7 is a port id whose
  // resource, 4133, is not in the installed table.
  EXPECT_EQ(CDataPort(nullptr).load(26), kKVErrResourceNotFound);
  EXPECT_EQ(CDataPort(nullptr).load(7), kKVErrGeneral) << "no data set";
  install({{4132, std::vector<uint8_t>(93)}});
  EXPECT_EQ(CDataPort(nullptr).load(6), kKVErrFormatRefused) << "one byte short";
}

// Four names of 80 bytes and four texts of 1200 bytes take up the first 5120 bytes. The single
// home port byte then pushes money, savings and debt to 5121, 5123 and 5125, so the 16-bit numbers
// there cannot be read as aligned words.
TEST_F(DataSets, ACaptainsNumbersSitAtOddOffsets) {
  Bytes c;
  c.text("Anne*Bonny", 40, true).text("Mistress Read", 40, true).text("Anne", 40, true).text("Read", 40, true);
  for (const char* t : {"A tale", "Story", "Trade", "Locked*away"}) c.text(t, 600, true);
  // Each number has its own value so that swapped fields show up. 0xFEDC is 65244, which would
  // turn negative if debt were read as a signed 16-bit number.
  c.u8(17).u16(0x1234).u16(7).u16(0xFEDC).u8(9).u16(731).text("Revenge", 40, true).u16(756);
  c.u8(10).u8(11).u8(12).u8(13).u16(741);
  ASSERT_EQ(c.b.size(), 5218u);
  // Captain n is resource 4100 plus n. Captain 4 gets the whole record and captain 5 the same
  // bytes without the last one, so the two loads differ in nothing but the length.
  install({{4104, c.b}, {4105, std::vector<uint8_t>(c.b.begin(), c.b.end() - 1)}});
  CDataCharacter captain(nullptr);
  EXPECT_EQ(captain.getTypeId(), 4102);
  ASSERT_EQ(captain.load(4), kKVOk);
  // The blanks directly after the name show that this is the first field, ended by a star. The
  // third field also says Anne, but it ends in a NUL, which would have been kept.
  EXPECT_EQ(field(captain.fullName, 40), padded(u"Anne", 40));
  EXPECT_EQ(std::u16string(captain.addressName).substr(0, 13), u"Mistress Read");
  EXPECT_EQ(field(captain.lockedText, 600), padded(u"Locked", 600));
  EXPECT_EQ(std::make_tuple(captain.homePort, captain.money, captain.savings, captain.debt, captain.spare5127),
            std::make_tuple(17, 0x1234, 7, 0xFEDC, 9))
      << "money at 5121, debt above 32767 stays unsigned";
  EXPECT_EQ(captain.personalItem, 731);
  EXPECT_EQ(std::u16string(captain.shipName), u"Revenge");
  EXPECT_EQ(std::make_tuple(captain.shipType, captain.cannons, captain.firePots, captain.chainShots,
                            captain.spare5215, captain.shipFitting),
            std::make_tuple(756, 10, 11, 12, 13, 741));
  EXPECT_EQ(CDataCharacter(nullptr).load(5), kKVErrFormatRefused) << "the last byte missing";
  EXPECT_EQ(CDataCharacter(nullptr).load(6), kKVErrResourceNotFound);
  EXPECT_EQ(CDataCharacter(nullptr).load(-1), kKVErrResourceNotFound);
}

// Ships and goods are stored as many fixed-size records in one resource, and load walks them until
// the id matches. A ship record is 18 bytes and a goods record 1293: 2 for the id, 80 and 1200 for
// the texts, 8 for the prices and 3 single bytes.
TEST_F(DataSets, ScannedSetsFindTheirIdAndEndAtTheirEnd) {
  Bytes ships;
  ships.u16(742).u8(0).u8(1).u16(10).u8(2).u8(15).u8(0).u8(1).u8(100).u8(0).u16(0).u16(0).u16(0);
  ships.u16(743).u8(1).u8(1).u16(300).u8(6).u8(15).u8(4).u8(9).u8(50).u8(5).u16(75).u16(20).u16(2520);
  Bytes goods;
  for (int id : {614, 615}) goods.u16(id).text("Fish", 40, true).text("Salty", 600, true).u16(10).u16(100).u16(5).u16(50).u8(id - 614).u8(0).u8(0);
  std::vector<uint8_t> cut = ships.b;
  // Keeps the first 18-byte record and half of the second. The id 743 is still there to be
  // matched, so the expected answer is a refused format, not a missing resource.
  cut.resize(18 + 9);
  install({{4154, ships.b}, {4153, goods.b}});
  CDataShips ship(nullptr);
  ASSERT_EQ(ship.load(743), kKVOk);
  EXPECT_EQ(std::make_tuple(ship.id, ship.isShip, ship.hull, ship.cannons, ship.requiredScore, ship.loot,
                            ship.hitChance, ship.spacePerCannon, ship.hold, ship.lowestPrice, ship.highestPrice),
            std::make_tuple(743, 1, 300, 6, 4, 9, 50, 5, 75, 20, 2520));
  EXPECT_EQ(ship.load(744), kKVErrResourceNotFound);
  // The same object held ship 743 a moment ago, so a failed search has to clear the old values as
  // well as return an error.
  EXPECT_EQ(ship.id, 0) << "a missing id leaves no record behind";
  CDataGoodsItem good(nullptr);
  ASSERT_EQ(good.load(615), kKVOk);
  EXPECT_EQ(std::make_tuple(good.id, good.minimumPrice, good.maximumPrice, good.priceStep, good.priceSpread,
                            good.contraband),
            std::make_tuple(615, 10, 100, 5, 50, 1));
  install({{4154, cut}});
  EXPECT_EQ(ship.load(742), kKVOk) << "the first record is whole";
  EXPECT_EQ(ship.load(743), kKVErrFormatRefused) << "the second is cut";
}

// One item record as stored: effects as (kind, value, percent).
Bytes itemRecord(int id, const std::string& name, std::vector<std::tuple<int, int, int>> effects, int timerMode,
                 int timer, int thousands, int millions, const std::string& offer = "", int renewal = 0) {
  // A record has a fixed part of 647 bytes: 2 for the id, 40 and 600 for the narrow texts, and one
  // each for kind, effect count, timer mode, thousands and millions. Every effect adds 4 bytes, a
  // timer 1, and a price 603.
  Bytes r;
  r.u16(id).text(name, 40, false).text(name + " described", 600, false).u8(3).u8(int(effects.size()));
  // The mask turns a negative value into its 16-bit two's complement form: -20 is stored as 0xFFEC
  // and must come back as -20.
  for (auto [k, v, p] : effects) r.u8(k).u16(v & 0xFFFF).u8(p);
  r.u8(timerMode);
  // Optional parts are left out altogether, not stored as zeros. The timer byte exists in mode 3
  // alone, and the offer text, renewal and closing byte exist only with a price. A scan therefore
  // has to decode each record to find where the next one starts.
  if (timerMode == 3) r.u8(timer);
  r.u8(thousands).u8(millions);
  if (thousands || millions) r.text(offer, 600, false).u16(renewal).u8(4);
  return r;
}

// One item object is used for all the loads, so every load also checks that nothing from the item
// before survives: effects, timer, price or renewal.
TEST_F(DataSets, ItemRecordsOfEveryShapeAreScannedAndTheirEffectsReplaced) {
  Bytes set;
  // A timer byte makes the next record start at an odd offset.
  const Bytes a = itemRecord(624, "Parrot", {{5, -20, 1}, {3, 95, 1}}, 3, 10, 20, 0, "Buy*it", 1000);
  const Bytes b = itemRecord(625, "Goat", {}, 1, 0, 0, 0);
  const Bytes c = itemRecord(626, "Doll", {{5, 20, 0}}, 2, 0, 0, 2, "Two million");
  for (const Bytes* r : {&a, &b, &c}) set.b.insert(set.b.end(), r->b.begin(), r->b.end());
  ASSERT_EQ(a.b.size(), 647u + 8 + 1 + 603);
  Bytes high = itemRecord(700, "Letter", {{13, 0, 0}}, 3, 12, 0, 0);
  install({{4155, set.b}, {4156, high.b}});

  CDataItem item(nullptr);
  EXPECT_EQ(item.getTypeId(), 4116);
  // The last record is loaded first: to reach it the scan must step over one record with two
  // effects, a timer and a price, and one with none of these.
  ASSERT_EQ(item.load(626), kKVOk);
  EXPECT_EQ(std::u16string(item.name), u"Doll");
  // The price comes from two bytes: 0 thousands and 2 millions make 2000000 here, while the
  // Parrot's 20 thousands make 20000. The 4 is the byte that closes the offer part.
  EXPECT_EQ(std::make_tuple(item.effectCount, item.timerMode, item.timer, item.price(), item.renewal, item.spare),
            std::make_tuple(1, 2, 0, 2000000u, 0, 4));
  ASSERT_NE(item.effects[0], nullptr);
  EXPECT_EQ(item.effects[0]->getTypeId(), 4117);
  EXPECT_EQ(item.effects[0]->getParent(), &item);
  EXPECT_EQ(std::make_tuple(item.effects[0]->kind, item.effects[0]->value, item.effects[0]->percent),
            std::make_tuple(5, 20, 0));
  EXPECT_EQ(std::u16string(item.offerText), u"Two million");

  ASSERT_EQ(item.load(624), kKVOk);
  EXPECT_EQ(std::make_tuple(item.effectCount, item.timerMode, item.timer, item.price(), item.renewal),
            std::make_tuple(2, 3, 10, 20000u, 1000));
  ASSERT_NE(item.effects[1], nullptr);
  EXPECT_EQ(std::make_tuple(item.effects[0]->kind, item.effects[0]->value, item.effects[1]->kind,
                            item.effects[1]->value, item.effects[1]->percent),
            std::make_tuple(5, -20, 3, 95, 1));
  EXPECT_EQ(field(item.offerText, 600), padded(u"Buy", 600));

  ASSERT_EQ(item.load(625), kKVOk);
  EXPECT_EQ(std::make_tuple(item.id, item.effectCount, item.timer, item.price(), item.renewal),
            std::make_tuple(625, 0, 0, 0u, 0));
  EXPECT_EQ(item.effects[0], nullptr) << "the effects of the item before are gone";
  EXPECT_EQ(item.effects[1], nullptr);

  ASSERT_EQ(item.load(700), kKVOk) << "ids from 700 on are in the second set";
  EXPECT_EQ(std::make_tuple(item.timerMode, item.timer, item.effects[0]->kind), std::make_tuple(3, 12, 13));
  EXPECT_EQ(item.load(627), kKVErrResourceNotFound);
  EXPECT_EQ(item.effects[0], nullptr);

  // Damaged sets: three effects claimed; a record cut inside its offer text
  // after a whole one.
  std::vector<uint8_t> claims = b.b;
  // Offset 643 is the effect count, after 2 bytes of id, 640 of text and 1 of kind. An item has
  // two effect slots, and this record has only 3 bytes left after the count, too few even for one
  // effect.
  claims[643] = 3;
  std::vector<uint8_t> cut = high.b;
  const Bytes next = itemRecord(701, "Curse", {{4, 90, 0}, {5, 100, 0}}, 1, 0, 5, 0, "Cheap");
  // Dropping 10 bytes removes the 3 bytes after the offer text and its last 7 characters. The id,
  // the effects and the price of 701 are still whole, so the damage is met only after the effects
  // have been passed.
  cut.insert(cut.end(), next.b.begin(), next.b.end() - 10);
  install({{4155, claims}, {4156, cut}});
  EXPECT_EQ(item.load(625), kKVErrFormatRefused);
  ASSERT_EQ(item.load(700), kKVOk);
  // Makes sure there is an effect to lose: the null pointers expected after the failed load would
  // prove little if the slots had been empty before it.
  ASSERT_NE(item.effects[0], nullptr);
  EXPECT_EQ(item.load(701), kKVErrFormatRefused);
  EXPECT_EQ(item.id, 701) << "what was read is kept";
  EXPECT_EQ(std::make_tuple(item.effectCount, item.effects[0], item.effects[1]),
            std::make_tuple(0, nullptr, nullptr))
      << "no effects from a damaged record, and the count says so";
}

// The save stream writes numbers high byte first, the reverse of the data sets, so the two formats
// cannot share their bytes. The field order is the same 18-byte one, and serialize both writes and
// reads, depending on the mode of the stream.
TEST_F(DataSets, ShipTypesAndTheGridMoveThroughTheSaveStream) {
  CDataShips ship(nullptr);
  ship.id = 0x02F2;
  ship.isShip = 1;
  ship.spare3 = 1;
  ship.hull = 0x0102;
  ship.cannons = 6;
  ship.hitChance = 50;
  ship.hold = 75;
  ship.highestPrice = 0x0A0B;
  uint8_t out[18] = {};
  KVFStream w{kKVFStreamWriteMemory, out, sizeof out, 0, nullptr};
  ASSERT_EQ(ship.serialize(w), kKVOk);
  // The 16-bit fields have two different bytes where possible: id 0x02F2 gives 02 F2 and hull
  // 0x0102 gives 01 02, so a swapped order is seen at once.
  const uint8_t expected[18] = {0x02, 0xF2, 1, 1, 0x01, 0x02, 6, 0, 0, 0, 50, 0, 0, 75, 0, 0, 0x0A, 0x0B};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 18), std::vector<uint8_t>(expected, expected + 18)) << "big-endian";
  CDataShips back(nullptr);
  KVFStream r{kKVFStreamReadMemory, out, sizeof out, 0, nullptr};
  ASSERT_EQ(back.serialize(r), kKVOk);
  EXPECT_EQ(std::make_tuple(back.id, back.hull, back.hold, back.highestPrice), std::make_tuple(0x02F2, 0x0102, 75, 0x0A0B));
  // Five bytes end in the middle of hull, which occupies offsets 4 and 5. The write has to report
  // the overrun instead of passing the end of the buffer.
  KVFStream shortStream{kKVFStreamWriteMemory, out, 5, 0, nullptr};
  EXPECT_EQ(ship.serialize(shortStream), kKVErrStreamOverrun);

  CDataMapGrid grid(nullptr);
  // The first and last of the 6000 cells, 100 columns by 60 rows at one byte each, show that the
  // whole grid goes through the stream.
  grid.cells[0] = 1;
  grid.cells[5999] = 7;
  std::vector<uint8_t> cells(6000);
  KVFStream g{kKVFStreamWriteMemory, cells.data(), 6000, 0, nullptr};
  ASSERT_EQ(grid.serialize(g), kKVOk);
  EXPECT_EQ(std::make_tuple(cells[0], cells[5999]), std::make_tuple(1, 7));
  KVFStream small{kKVFStreamWriteMemory, cells.data(), 100, 0, nullptr};
  EXPECT_EQ(grid.serialize(small), kKVErrStreamOverrun);
  EXPECT_EQ(grid.load(), kKVErrMissingOwner) << "no application";
}

// ---- the delivered data sets --------------------------------------------------

class DeliveredData : public ::testing::Test {
 protected:
  void SetUp() override { pf::setLinkedResources(&kKVLinkedResources); }
  void TearDown() override { pf::setLinkedResources(nullptr); }
};

TEST_F(DeliveredData, EverySetHasItsSize) {
  // The fixed-record sets follow from their counts: 10 goods of 1293 bytes make 12930, and 26
  // ships of 18 bytes make 468. The two item sets, 4155 and 4156, have records of varying length.
  std::vector<std::pair<uint16_t, uint32_t>> sizes = {{4152, 6000}, {4153, 12930}, {4154, 468}, {4155, 51700}, {4156, 42418}};
  for (uint16_t id = 4100; id <= 4105; ++id) sizes.push_back({id, 5218});
  for (uint16_t id = 4132; id <= 4151; ++id) sizes.push_back({id, 94});
  for (auto [id, size] : sizes) {
    const pf::LinkedResource* r = pf::findLinkedResource("KSET", id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->size, size) << id;
  }
}

TEST_F(DeliveredData, CaptainsGoodsShipsAndPortsHoldTheGamesNumbers) {
  // One row per captain, with the columns in the order of got below. The ship types are ids from
  // the ship set: 754 and 756 are its 13th and 15th records.
  const int captains[6][10] = {{6, 1, 0, 0, 732, 754, 5, 2, 2, 741},   {8, 1, 0, 0, 729, 754, 5, 2, 2, 736},
                               {7, 1, 0, 0, 730, 754, 5, 2, 2, 737},   {9, 6, 0, 2, 728, 754, 5, 2, 2, 739},
                               {17, 20, 0, 60, 731, 756, 10, 10, 10, 741}, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  for (int n = 0; n < 6; ++n) {
    CDataCharacter c(nullptr);
    ASSERT_EQ(c.load(n), kKVOk);
    const int got[10] = {c.homePort, c.money, c.savings, c.debt, c.personalItem, c.shipType,
                         c.cannons,  c.firePots, c.chainShots, c.shipFitting};
    EXPECT_EQ(std::vector<int>(got, got + 10), std::vector<int>(captains[n], captains[n] + 10)) << n;
    EXPECT_NE(c.fullName[0], u' ') << n;
    // A field stored empty starts with a NUL, which the reader keeps, so the first character tells
    // an empty text from a real one.
    EXPECT_EQ(c.lockedText[0] != u'\0', n >= 4) << n << ": only the locked captains have a locked text";
  }
  const struct {
    const char16_t* name;
    int min, max, step, spread, contraband;
  } goods[] = {{u"Fish", 10, 100, 5, 50, 0},         {u"Cotton", 10, 150, 5, 100, 0},
               {u"Timber", 50, 250, 25, 150, 0},     {u"Cocoa", 150, 600, 25, 300, 0},
               {u"Sugar", 300, 1000, 25, 500, 0},    {u"Arms", 1000, 3000, 25, 1000, 0},
               {u"Textiles", 2000, 6000, 50, 2000, 0}, {u"Tobacco", 3000, 8000, 500, 3000, 1},
               {u"Wine", 5000, 10000, 500, 3500, 1}, {u"Gem", 10000, 25000, 3000, 15000, 0}};
  for (int n = 0; n < 10; ++n) {
    CDataGoodsItem g(nullptr);
    ASSERT_EQ(g.load(614 + n), kKVOk);
    // The comparison stops at the NUL kept after the name, so the blanks that fill the rest of the
    // field do not matter.
    EXPECT_EQ(std::u16string(g.name), goods[n].name);
    EXPECT_EQ(std::make_tuple(g.minimumPrice, g.maximumPrice, g.priceStep, g.priceSpread, g.contraband),
              std::make_tuple(goods[n].min, goods[n].max, goods[n].step, goods[n].spread, goods[n].contraband))
        << 614 + n;
  }
  // Row n is id 742 plus n, with the columns in the order of got below. The first 12 rows have
  // isShip 0 and carry no hold or prices; the other 14 come in pairs with the same price range.
  const int ships[26][11] = {
      {0, 10, 2, 15, 0, 1, 100, 0, 0, 0, 0},      {0, 30, 2, 15, 0, 3, 100, 0, 0, 0, 0},
      {0, 30, 4, 15, 0, 4, 100, 0, 0, 0, 0},      {0, 50, 4, 15, 0, 7, 100, 0, 0, 0, 0},
      {0, 40, 8, 15, 0, 5, 100, 0, 0, 0, 0},      {0, 80, 8, 15, 0, 10, 100, 0, 0, 0, 0},
      {0, 50, 16, 15, 0, 10, 100, 0, 0, 0, 0},    {0, 125, 16, 15, 0, 20, 100, 0, 0, 0, 0},
      {0, 100, 20, 15, 0, 20, 100, 0, 0, 0, 0},   {0, 175, 30, 15, 0, 50, 100, 0, 0, 0, 0},
      {0, 150, 30, 15, 0, 50, 100, 0, 0, 0, 0},   {0, 200, 40, 15, 0, 100, 100, 0, 0, 0, 0},
      {1, 30, 6, 15, 0, 100, 50, 5, 75, 20, 40},  {1, 5, 1, 15, 0, 1, 70, 5, 50, 20, 40},
      {1, 60, 10, 10, 4, 1, 50, 5, 125, 30, 50},  {1, 25, 2, 10, 4, 3, 70, 5, 125, 30, 50},
      {1, 100, 15, 9, 8, 3, 50, 5, 200, 70, 90},  {1, 50, 4, 9, 8, 5, 70, 5, 100, 70, 90},
      {1, 200, 20, 8, 16, 5, 50, 5, 250, 200, 250}, {1, 75, 8, 8, 16, 20, 80, 5, 200, 200, 250},
      {1, 250, 20, 7, 24, 20, 50, 5, 300, 900, 1000}, {1, 100, 16, 7, 24, 50, 90, 5, 400, 900, 1000},
      {1, 300, 25, 6, 30, 50, 50, 5, 400, 2050, 2250}, {1, 125, 20, 6, 30, 40, 100, 5, 300, 2050, 2250},
      {1, 350, 30, 6, 40, 40, 50, 5, 250, 2000, 2520}, {1, 200, 30, 10, 40, 100, 100, 5, 250, 2000, 2520}};
  for (int n = 0; n < 26; ++n) {
    CDataShips s(nullptr);
    ASSERT_EQ(s.load(742 + n), kKVOk);
    const int got[11] = {s.isShip, s.hull, s.cannons, s.reload, s.requiredScore, s.loot,
                         s.hitChance, s.spacePerCannon, s.hold, s.lowestPrice, s.highestPrice};
    EXPECT_EQ(std::vector<int>(got, got + 11), std::vector<int>(ships[n], ships[n] + 11)) << 742 + n;
    EXPECT_EQ(s.spare3, 1);
  }
  // Row n is port id 6 plus n; the columns follow got below: scene, region, column, row, then the
  // seven flags.
  const struct {
    const char16_t* name;
    int values[11];
  } ports[] = {{u"Great Cayman", {607, 1, 27, 25, 1, 1, 1, 1, 1, 0, 1}},
               {u"Caraccas", {599, 1, 72, 51, 1, 0, 1, 0, 1, 1, 1}},
               {u"Port Royale", {608, 3, 44, 27, 1, 1, 1, 0, 1, 1, 1}},
               {u"Santo Domingo", {604, 1, 58, 29, 1, 0, 1, 1, 1, 0, 1}},
               {u"Barbados", {601, 2, 92, 42, 1, 1, 1, 0, 0, 1, 1}},
               {u"San Juan Del Norte", {593, 2, 20, 50, 1, 1, 1, 0, 0, 1, 1}},
               {u"St. Thomas", {589, 2, 77, 27, 1, 1, 1, 0, 0, 1, 1}},
               {u"Martinique", {605, 3, 87, 38, 1, 1, 1, 1, 0, 0, 1}},
               {u"Trujillo", {591, 3, 12, 36, 1, 1, 1, 1, 0, 0, 1}},
               {u"Belize", {600, 4, 8, 29, 1, 1, 1, 0, 0, 0, 1}},
               {u"Guadeloupe", {597, 4, 86, 34, 1, 1, 1, 0, 0, 0, 1}},
               {u"Curacao", {598, 4, 65, 45, 1, 1, 1, 0, 1, 0, 1}},
               {u"Freeport", {602, 5, 36, 10, 1, 1, 1, 1, 0, 1, 1}},
               {u"Antigua", {603, 5, 86, 29, 1, 1, 1, 1, 0, 1, 1}},
               {u"Cartagena", {606, 5, 43, 54, 1, 1, 1, 1, 0, 1, 1}},
               {u"Nevis", {592, 6, 82, 30, 0, 0, 1, 1, 0, 1, 1}},
               {u"Portobelo", {590, 6, 32, 54, 0, 0, 1, 1, 0, 1, 1}},
               {u"Porto Rico", {594, 7, 73, 29, 1, 1, 1, 0, 0, 0, 1}},
               {u"Havana", {596, 7, 25, 15, 1, 1, 1, 0, 0, 0, 1}},
               {u"Merida", {595, 7, 6, 19, 1, 1, 1, 0, 0, 0, 1}}};
  for (int n = 0; n < 20; ++n) {
    CDataPort p(nullptr);
    ASSERT_EQ(p.load(6 + n), kKVOk);
    EXPECT_EQ(std::u16string(p.name), ports[n].name);
    const int got[11] = {p.sceneId, p.region, p.column, p.row, p.tavern, p.bank,
                         p.governor, p.lender, p.warehouse, p.shipyard, p.market};
    EXPECT_EQ(std::vector<int>(got, got + 11), std::vector<int>(ports[n].values, ports[n].values + 11)) << 6 + n;
    EXPECT_GE(p.spare82, 611);
    EXPECT_LE(p.spare82, 613);
  }
}

TEST_F(DeliveredData, ItemsHaveTheirKindsEffectsTimersAndPrices) {
  // Indexed by kind, with index 0 unused since kinds start at 1. The counts add up to 118, the
  // number of ids from 624 to 741.
  const int perKind[19] = {0, 15, 24, 13, 4, 5, 3, 6, 4, 1, 3, 4, 4, 1, 20, 1, 1, 1, 8};
  int kinds[19] = {};
  int pricedLow = 0, pricedHigh = 0, effectsLow = 0, effectsHigh = 0;
  std::set<std::tuple<int, int, int>> combos;
  std::vector<std::pair<int, int>> timed;
  CDataItem item(nullptr);
  for (int id = 624; id <= 741; ++id) {
    ASSERT_EQ(item.load(id), kKVOk) << id;
    ASSERT_EQ(item.id, id);
    // These two stop the run instead of just noting a failure, because kind is used as an index
    // into kinds right after.
    ASSERT_GE(item.kind, 1);
    ASSERT_LE(item.kind, 18);
    ++kinds[item.kind];
    EXPECT_LE(item.effectCount, 2);
    (id < 700 ? effectsLow : effectsHigh) += item.effectCount;
    for (int e = 0; e < item.effectCount; ++e)
      combos.insert({item.effects[e]->kind, item.effects[e]->value, item.effects[e]->percent});
    // A price is given in thousands or in millions, never in both.
    EXPECT_FALSE(item.priceThousands && item.priceMillions) << id;
    if (item.price()) ++(id < 700 ? pricedLow : pricedHigh);
    EXPECT_EQ(item.timerMode == 3, item.timer != 0) << id;
    if (item.timerMode == 3) {
      timed.push_back({id, item.timer});
    } else {
      EXPECT_EQ(item.timerMode, item.kind == 18 ? 2 : 1) << id;
    }
    EXPECT_EQ(id >= 708 && id <= 727, item.kind == 14) << id;
    EXPECT_EQ(id >= 734, item.kind == 18) << id;
  }
  EXPECT_EQ(std::vector<int>(kinds, kinds + 19), std::vector<int>(perKind, perKind + 19));
  // The first set holds 76 items: 76 * 647 + 28 effects * 4 + 4 prices * 603 + 4 timers = 51700
  // bytes. The second holds 42: 42 * 647 + 41 * 4 + 25 * 603 + 5 = 42418. Changing one of these
  // counts changes the size of a set.
  EXPECT_EQ(std::make_tuple(pricedLow, pricedHigh, effectsLow, effectsHigh), std::make_tuple(4, 25, 28, 41))
      << "the counts that give the two sets their sizes";
  const std::vector<std::pair<int, int>> expectedTimed = {{691, 10}, {694, 10}, {696, 10}, {697, 10}, {700, 10},
                                                          {703, 10}, {704, 12}, {705, 10}, {706, 12}};
  EXPECT_EQ(timed, expectedTimed);
  // Every value the effects use, as (modifier, value, percent).
  const std::set<std::tuple<int, int, int>> values = {
      {1, -40, 0}, {1, -25, 0}, {1, 20, 1}, {1, 50, 1}, {1, 100, 1}, {2, 10, 1}, {2, 20, 1}, {3, 95, 1},
      {4, 0, 0}, {4, 70, 0}, {4, 90, 0}, {4, -20, 1}, {4, -50, 1}, {5, 0, 0}, {5, 5, 0}, {5, 10, 0},
      {5, 20, 0}, {5, 100, 0}, {5, -40, 1}, {5, -20, 1}, {5, 10, 1}, {5, 100, 1}, {6, 2, 0}, {6, 20, 1},
      {6, 30, 1}, {7, 10, 0}, {7, 20, 0}, {8, -10, 1}, {8, -25, 1}, {9, -10, 0}, {9, -40, 0}, {10, 50, 0},
      {10, 50, 1}, {10, 100, 1}, {11, 0, 0}, {11, -50, 1}, {11, 200, 1}, {12, 20, 1}, {12, 50, 1}, {13, 0, 0},
      {13, 5, 0}, {13, -50, 1}, {13, 200, 1}, {14, 0, 0}, {14, 200, 1}, {15, 0, 0}, {15, 50, 0}};
  // Sets are compared, so a combination that is new and one that has disappeared both fail, but
  // how often each is used is not checked.
  EXPECT_EQ(combos, values);

  struct Effect {
    int kind, value, percent;
  };
  const struct {
    int id, kind;
    std::vector<Effect> effects;
    int timer;
    uint32_t price;
    int renewal;
  } telling[] = {{690, 2, {{10, 50, 1}, {11, -50, 1}}, 0, 0, 0},
                 {694, 3, {{1, 20, 1}}, 10, 20000, 1000},
                 {706, 5, {{13, 0, 0}}, 12, 0, 0},
                 {708, 14, {{5, 20, 0}}, 0, 2000000, 0},
                 {734, 18, {{5, -20, 1}, {3, 95, 1}}, 0, 0, 0}};
  for (const auto& t : telling) {
    SCOPED_TRACE(testing::Message() << "row " << (&t - telling));
    ASSERT_EQ(item.load(t.id), kKVOk);
    EXPECT_EQ(std::make_tuple(int(item.kind), int(item.effectCount), int(item.timer), item.price(), int(item.renewal)),
              std::make_tuple(t.kind, int(t.effects.size()), t.timer, t.price, t.renewal))
        << t.id;
    // Bounded by both counts: the check above only records a wrong count and goes on, and a slot
    // beyond effectCount may be null.
    for (size_t e = 0; e < t.effects.size() && e < item.effectCount; ++e)
      EXPECT_EQ(std::make_tuple(int(item.effects[e]->kind), int(item.effects[e]->value), int(item.effects[e]->percent)),
                std::make_tuple(t.effects[e].kind, t.effects[e].value, t.effects[e].percent))
          << t.id;
  }
  // 699 closes the first set and 700 opens the second.
  const pf::LinkedResource* low = pf::findLinkedResource("kSET", 4155);
  const pf::LinkedResource* high = pf::findLinkedResource("kSET", 4156);
  ASSERT_TRUE(low && high);
  EXPECT_EQ(high->data[0] | high->data[1] << 8, 700);
  ASSERT_EQ(item.load(699), kKVOk);
  // The length of item 699 worked out from its own contents: the fixed 647 bytes and whatever
  // optional parts it has. Counting that far back from the end of the set must land on its id,
  // which proves that no record follows it.
  const uint32_t last = 647 + 4u * item.effectCount + (item.timerMode == 3) + (item.price() ? 603 : 0);
  EXPECT_EQ(low->data[low->size - last] | low->data[low->size - last + 1] << 8, 699);
}

TEST_F(DeliveredData, TheGridHasALandBorderAndThePortsStandWhereTheyShould) {
  kvtest::GraphicsEnvironment env;
  KVSetAppHooks(KVAppHooks{});
  KVFInstallAppBridge(AppCreateApplication);
  ASSERT_EQ(AppStart(), kKVOk);
  auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
  ASSERT_NE(app, nullptr);
  // Registered again once the application has started, so the loads below read this table even if
  // starting up put another in its place.
  pf::setLinkedResources(&kKVLinkedResources);
  // The grid gets the running application as its owner; without one, load answers
  // kKVErrMissingOwner.
  CDataMapGrid grid(app);
  EXPECT_EQ(grid.getTypeId(), 4111);
  ASSERT_EQ(grid.load(), kKVOk);
  for (int c = 0; c < 100; ++c) EXPECT_TRUE(grid.getCell(c, 0) == 1 && grid.getCell(c, 59) == 1) << c;
  for (int r = 0; r < 60; ++r) EXPECT_TRUE(grid.getCell(0, r) == 1 && grid.getCell(99, r) == 1) << r;
  for (int id = 6; id <= 25; ++id) {
    CDataPort p(nullptr);
    ASSERT_EQ(p.load(id), kKVOk);
    // Barbados, St. Thomas and Havana stand on land cells; the other 17 ports stand on cells of
    // value 0.
    const bool land = id == 10 || id == 12 || id == 24;
    EXPECT_EQ(grid.getCell(p.column, p.row), land ? 1 : 0) << id;
  }
  // A cell is 172 units wide and 256 high in every mode; the map starts
  // at entry 390 scaled up.
  EXPECT_EQ(grid.columnToScreenX(1) - grid.columnToScreenX(0), 172);
  EXPECT_EQ(grid.rowToScreenY(3), 3 * 256);
  // Adding 171 reaches the last unit of a 172-unit cell, which must still belong to column c; a
  // conversion that rounded to the nearest column would give c + 1.
  for (int c : {0, 1, 50, 99}) EXPECT_EQ(grid.screenXToColumn(grid.columnToScreenX(c) + 171), c);
  EXPECT_EQ(grid.screenYToRow(grid.rowToScreenY(59)), 59);
  grid.reset();
  EXPECT_EQ(grid.getCell(1, 1), 0);
  AppStop();
}

}  // namespace
