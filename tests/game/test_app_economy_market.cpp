// Goods, good lists and the market over the delivered goods data: the price
// roll of ordinary, dear and cheap months with scripted draws, the set-up of
// the goods, the first-day prices, the contraband ports and their monthly
// redraw, the rumour queries, and the saved blocks (sizes, exact round
// trips, damaged bodies refused whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_goods_item.h"
#include "game/model/economy/app_object_good.h"
#include "game/model/economy/app_object_good_list.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/world/app_object_date.h"
#include "tests/game/game_program.h"
#include "tests/game/world_fixture.h"

namespace {

using worldtest::countedSize;
using worldtest::load;
using worldtest::putU16;
using worldtest::save;
using worldtest::SpyWorld;

// The bytes of a good in the save: id 2, dear month 1, cheap month 1, two more bytes, then price,
// minimum, maximum, step and range at 2 each, and the contraband flag 1.
constexpr uint32_t kGoodBlock = 17;
// One byte for the port id, then ten goods: 1 + 10 * 17.
constexpr uint32_t kListBlock = 171;
// Eight contraband ports of 2 bytes each, then ten lists: 16 + 10 * 171.
constexpr uint32_t kMarketBlock = 1726;
constexpr uint32_t kMarker = 64;  // a draw taken after the roll, to count the roll's own draws

// One expected draw: KVFRandom(n) must return value.
struct Draw {
  uint32_t n;
  uint32_t value;
};

// A scripted random source: the seed after which the generator's next draws
// are exactly these.
uint32_t seedGiving(std::initializer_list<Draw> draws) {
  // The search tries seeds in turn and replays the draws from each. The work grows with the
  // product of the ranges: draws out of 20, 20 and 64 match about one seed in 25600, so long
  // scripts or wide ranges make a test slow.
  for (uint32_t seed = 1; seed < 100000000; ++seed) {
    // The search moves the shared generator, so the caller must seed it again with the result
    // before the code under test draws.
    KVSeedRandom(seed);
    bool all = true;
    for (const Draw& d : draws)
      if (KVFRandom(d.n) != d.value) {
        all = false;
        break;
      }
    if (all) return seed;
  }
  // This marks the test as failed but does not stop it; the caller goes on with seed 0.
  ADD_FAILURE() << "no seed gives these draws";
  return 0;
}

// Each test gets its own started program. The assertion in SetUp keeps the test body from running
// when the start fails, and worlds made in a body are destroyed before program_.
class Economy : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.start(240, 320)); }
  gametest::GameProgram program_;
};

// The price is minimum + step * index, held at the maximum, with steps = range / step. An ordinary
// month takes index r. A dear month takes steps + x / 2 and a cheap one x / 2; both draw r too but
// leave it out of the price. Cotton, dear, x 19: index 20 + 9 = 29, 10 + 5 * 29 = 155, capped to
// 150.
TEST_F(Economy, ThePriceRollOfOrdinaryDearAndCheapMonths) {
  constexpr uint8_t kDear = 3, kCheap = 7, kOrdinary = 5;
  // steps must be the good's own range / step, since it is the n that the roll passes to
  // KVFRandom; with another n the script would not match the draws.
  struct Case {
    int16_t good;
    uint8_t month;
    uint32_t steps, r, x;
    uint16_t price;
  } cases[] = {
      {614, kOrdinary, 10, 0, 0, 10},    {614, kOrdinary, 10, 9, 0, 55},   // fish: 10, 15 .. 55
      {614, kDear, 10, 3, 0, 60},        {614, kDear, 10, 3, 9, 80},       // 60 .. 80
      {614, kCheap, 10, 9, 0, 10},       {614, kCheap, 10, 9, 9, 30},      // 10 .. 30
      {615, kDear, 20, 0, 0, 110},       {615, kDear, 20, 0, 19, 150},     // cotton capped at its maximum
      {618, kDear, 20, 0, 18, 1000},     {618, kOrdinary, 20, 19, 0, 775},  // sugar
      {621, kOrdinary, 6, 5, 0, 5500},   {621, kDear, 6, 0, 5, 7000},      // tobacco
      {623, kOrdinary, 5, 4, 0, 22000},  {623, kCheap, 5, 0, 4, 16000},    // gems
      {623, kDear, 5, 0, 0, 25000},      {623, kDear, 5, 0, 1, 25000},     // gems dear: uncapped top ..
      {623, kDear, 5, 0, 2, 25000},      {623, kDear, 5, 0, 4, 25000},     // .. and capped
  };
  SpyWorld world(program_.app(), kAppGameModeStory);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    const std::string at = std::to_string(c.good) + " month " + std::to_string(c.month) + " r " +
                           std::to_string(c.r) + " x " + std::to_string(c.x);
    COBJGood good(&world);
    ASSERT_EQ(good.create(c.good), kKVOk);
    // create picks the two months at random, so they are set by hand to make the row's month the
    // intended kind.
    good.m_dearMonth = kDear;
    good.m_cheapMonth = kCheap;
    const bool second = c.month == kDear || c.month == kCheap;
    // The marker stands right behind the roll's own draws. A roll that takes one draw too many or
    // too few moves the marker check to another place in the sequence.
    const uint32_t seed = second ? seedGiving({{c.steps, c.r}, {c.steps, c.x}, {kMarker, 11}})
                                 : seedGiving({{c.steps, c.r}, {kMarker, 11}});
    // Seeding comes after create, so that the draws create makes do not use up the script.
    KVSeedRandom(seed);
    good.updatePrice(c.month);
    EXPECT_EQ(good.m_price, c.price) << at;
    EXPECT_EQ(KVFRandom(kMarker), 11u) << at << ": one draw, two in the dear and cheap months";
  }
}

TEST_F(Economy, GoodsAreSetUpFromTheirRecordsWithTwoMonthsAndAJanuaryPrice) {
  // Row i holds the figures of good 614 + i; range / step gives the number of ordinary prices, 10
  // for the first row and 5 for the last.
  struct Figures {
    uint16_t min, max, step, range;
    uint8_t contraband;
  } figures[kAppGoods] = {{10, 100, 5, 50, 0},         {10, 150, 5, 100, 0},       {50, 250, 25, 150, 0},
                          {150, 600, 25, 300, 0},      {300, 1000, 25, 500, 0},    {1000, 3000, 25, 1000, 0},
                          {2000, 6000, 50, 2000, 0},   {3000, 8000, 500, 3000, 1}, {5000, 10000, 500, 3500, 1},
                          {10000, 25000, 3000, 15000, 0}};
  SpyWorld world(program_.app(), kAppGameModeStory);
  bool sawDearJanuary = false, sawCheapJanuary = false;
  // The months are random, so many seeds are needed to meet goods whose dear or cheap month is
  // January.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    KVSeedRandom(seed);
    COBJGoodList list(&world);
    ASSERT_EQ(list.create(12), kKVOk);
    EXPECT_EQ(list.m_portId, 12);
    for (int i = 0; i < kAppGoods; ++i) {
      const COBJGood& g = *list.m_goods[i];
      const Figures& f = figures[i];
      const std::string at = std::to_string(seed) + " good " + std::to_string(614 + i);
      EXPECT_EQ(g.getTypeId(), kAppTypeGood);
      EXPECT_EQ(g.m_goodId, 614 + i) << at;
      EXPECT_EQ(std::make_tuple(g.m_minimumPrice, g.m_maximumPrice, g.m_step, g.m_range, g.m_contraband),
                std::make_tuple(f.min, f.max, f.step, f.range, f.contraband))
          << at;
      EXPECT_GE(g.m_dearMonth, 1);
      EXPECT_LE(g.m_dearMonth, 12);
      EXPECT_GE(g.m_cheapMonth, 1);
      EXPECT_LE(g.m_cheapMonth, 12);
      EXPECT_NE(g.m_dearMonth, g.m_cheapMonth) << at;
      // January's price lies in the band of January's kind of month.
      const uint32_t steps = f.range / f.step;
      uint32_t low = 0, high = steps - 1;
      if (g.m_dearMonth == 1) {
        low = steps, high = steps + (steps - 1) / 2;
        sawDearJanuary = true;
      } else if (g.m_cheapMonth == 1) {
        high = (steps - 1) / 2;
        sawCheapJanuary = true;
      }
      // Both ends are capped like the price itself: the second good's dear band would end at 155
      // but its maximum is 150.
      const uint32_t lowPrice = std::min<uint32_t>(f.min + f.step * low, f.max);
      const uint32_t highPrice = std::min<uint32_t>(f.min + f.step * high, f.max);
      EXPECT_GE(g.m_price, lowPrice) << at;
      EXPECT_LE(g.m_price, highPrice) << at;
      // A capped price is accepted as it is; below the maximum, a price must be a whole number of
      // steps above the minimum.
      EXPECT_TRUE(g.m_price == f.max || (g.m_price - f.min) % f.step == 0) << at << " off the grid";
      EXPECT_EQ(list.getPrice(int16_t(614 + i)), g.m_price);
    }
  }
  // Without this, the dear and cheap branches above could go unvisited and the test would still
  // pass.
  EXPECT_TRUE(sawDearJanuary && sawCheapJanuary) << "the seeds reach both kinds of January";
  COBJGood broken(&world);
  EXPECT_EQ(broken.create(700), kKVErrResourceNotFound) << "no goods record of that id";
}

TEST_F(Economy, AGoodWithoutStepsKeepsItsMinimum) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  COBJGood good(&world);
  ASSERT_EQ(good.create(614), kKVOk);
  // The number of steps is range / step, so a step of 0 must be caught before the division. The
  // price then stays at 10 in every month, the dear and cheap ones included.
  good.m_step = 0;
  for (uint8_t month = 1; month <= 12; ++month) {
    good.updatePrice(month);
    EXPECT_EQ(good.m_price, 10) << int(month);
  }
  good.m_step = 100;  // wider than the range: no step at all
  // 50 / 100 is 0 in whole numbers, and even the dear month must then leave the price at the
  // minimum.
  good.updatePrice(good.m_dearMonth);
  EXPECT_EQ(good.m_price, 10);
}

TEST_F(Economy, TheListAnswersOnlyItsTenGoodsAndRumoursGiveAnIndex) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(4);
  COBJGoodList list(&world);
  ASSERT_EQ(list.create(9), kKVOk);
  // 613 and 624 lie just outside the valid ids 614 to 623; an unknown good costs 0 rather than
  // giving an error.
  for (int16_t id : {613, 624, 0, -1}) EXPECT_EQ(list.getPrice(id), 0) << id;
  for (int draw = 0; draw < 40; ++draw) {
    uint8_t month = 0;
    // 99 is outside the list, so an index left unset fails the check before it is used on m_goods.
    uint16_t index = 99;
    list.getRandomCheapMonth(month, index);
    ASSERT_LT(index, 10);
    EXPECT_EQ(month, list.m_goods[index]->m_cheapMonth);
    list.getRandomDearMonth(month, index);
    ASSERT_LT(index, 10);
    EXPECT_EQ(month, list.m_goods[index]->m_dearMonth);
  }
  // Every month's roll keeps each good in the band of its kind of month.
  for (uint8_t month = 1; month <= 12; ++month) {
    list.updatePrices(month);
    for (const COBJGood* g : list.m_goods) {
      // For the good with minimum 300, step 25 and range 500 there are 20 steps: an ordinary month
      // ends at 775, a dear one starts at 800 and a cheap one ends at 300 + 25 * 9 = 525.
      const uint16_t steps = uint16_t(g->m_range / g->m_step);
      const uint16_t ordinaryTop = uint16_t(g->m_minimumPrice + g->m_step * (steps - 1));
      if (month == g->m_dearMonth)
        EXPECT_GE(g->m_price, std::min<uint32_t>(g->m_minimumPrice + g->m_step * steps, g->m_maximumPrice));
      else if (month == g->m_cheapMonth)
        EXPECT_LE(g->m_price, g->m_minimumPrice + g->m_step * ((steps - 1) / 2));
      else
        EXPECT_LE(g->m_price, ordinaryTop);
    }
  }
}

TEST_F(Economy, ANewMarketHasAListPerPortAndOnlyNextMonthsContraband) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  // The ports the world will name when asked for a random open one, in order. Construction draws
  // both wine ports first, then both tobacco ports.
  world.openPorts = {8, 9, 10, 11};
  COBJMarket market(&world);
  EXPECT_EQ(market.getTypeId(), kAppTypeMarket);
  for (int i = 0; i < COBJMarket::kLists; ++i) {
    ASSERT_NE(market.m_lists[i], nullptr);
    EXPECT_EQ(market.m_lists[i]->getTypeId(), kAppTypeGoodList);
    EXPECT_EQ(market.m_lists[i]->m_portId, world.portIds[i]);
  }
  // The slots hold the first ports of wine and tobacco for this month, then for next month, and
  // then the second ports in the same order. A new market has no ports for this month, so those
  // slots are -1.
  EXPECT_EQ(std::vector<int16_t>(market.m_contrabandPorts, market.m_contrabandPorts + 8),
            (std::vector<int16_t>{-1, -1, 8, 10, -1, -1, 9, 11}));
  EXPECT_EQ(world.openPortDraws, 4u);
  for (uint8_t good : {kAppGoodsWine, kAppGoodsTobacco})
    for (int16_t port = 6; port <= 25; ++port) EXPECT_EQ(market.isContrabandThisMonth(port, good), 0);
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsWine, 0), 8);
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsWine, 1), 9);
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsTobacco, 0), 10);
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsTobacco, 1), 11);
  EXPECT_EQ(market.getNextContrabandPort(0, 0), -1) << "only wine and tobacco are contraband";
}

TEST_F(Economy, AMonthChangeMakesNextMonthsPortsThisMonthsAndRedraws) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  world.openPorts = {8, 9, 10, 11};
  COBJMarket market(&world);
  // Drawn until each fits: wine first avoids 8; wine second avoids 9 and 8;
  // tobacco first avoids 10; tobacco second avoids 11 and 10.
  world.openPorts = {8, 12, 9, 8, 13, 10, 10, 6, 6};
  // Clears the four draws made by the constructor, so that the count covers the redraw alone.
  world.openPortDraws = 0;
  // The draws are used up as 8, 12 for wine's first port, 9, 8, 13 for its second, 10, 10, 6 for
  // tobacco's first and 6 for its second: nine in all. The last 6 is taken although tobacco's
  // first port is 6 as well, because a draw is compared with this month's ports of the good and
  // not with its other new port.
  market.rerollContrabandPorts();
  EXPECT_EQ(std::vector<int16_t>(market.m_contrabandPorts, market.m_contrabandPorts + 8),
            (std::vector<int16_t>{8, 10, 12, 6, 9, 11, 13, 6}));
  EXPECT_EQ(world.openPortDraws, 9u);
  EXPECT_TRUE(world.openPorts.empty());
  struct Case {
    int16_t port;
    uint8_t good;
    uint8_t banned;
  } cases[] = {{8, kAppGoodsWine, 1},     {9, kAppGoodsWine, 1},      {10, kAppGoodsWine, 0},
               {10, kAppGoodsTobacco, 1}, {11, kAppGoodsTobacco, 1},  {8, kAppGoodsTobacco, 0},
               {8, 0, 0},                 {10, kAppGoodsGems, 0},     {-1, kAppGoodsWine, 0}};
  for (const Case& c : cases) EXPECT_EQ(market.isContrabandThisMonth(c.port, c.good), c.banned) << c.port;
  EXPECT_EQ(market.getContrabandPort(kAppGoodsTobacco, 1), 11);
  // The month after, tobacco's two ports are one port.
  market.rerollContrabandPorts();
  // These 6s and the 12 were next month's ports until the second redraw moved them on, so the new
  // draws have no effect on them.
  EXPECT_EQ(market.getContrabandPort(kAppGoodsTobacco, 0), 6);
  EXPECT_EQ(market.getContrabandPort(kAppGoodsTobacco, 1), 6);
  EXPECT_EQ(market.getContrabandPort(kAppGoodsWine, 0), 12);
}

TEST_F(Economy, ContrabandDrawsEndWhenTheDrawsKeepMissing) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  world.openPorts = {6, 7, 8, 9};
  COBJMarket market(&world);  // next month: wine 6 and 7, tobacco 8 and 9
  // That month comes; a source that only ever names this month's first wine port: the draws
  // give up and the first open port in slot order that fits is taken.
  world.openPorts.assign(1000, 6);
  // The count restarts here, after the constructor's four draws.
  world.openPortDraws = 0;
  // Slot 1 is port 7. Closing it makes the fallback scan pass over a closed port as well as an
  // avoided one.
  world.portOpen[1] = 0;  // port 7 closed
  market.rerollContrabandPorts();
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsWine, 0), 8) << "6 is avoided, 7 closed";
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsWine, 1), 8) << "differs from 7 and 6";
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsTobacco, 0), 6);
  EXPECT_EQ(market.getNextContrabandPort(kAppGoodsTobacco, 1), 6);
  // A search gives up after 100 draws: 100 for each wine port, then one for each tobacco port, for
  // which 6 is not avoided.
  EXPECT_EQ(world.openPortDraws, 202u) << "two searches gave up, two took the first draw";

  // With one open port no draw can fit: every search ends, on that port.
  SpyWorld lonely(program_.app(), kAppGameModeStory);
  // Slot 0, port 6, alone stays open. It is also the port to avoid, so the search must end by
  // accepting it rather than loop for ever.
  for (int slot = 1; slot < 10; ++slot) lonely.portOpen[slot] = 0;
  COBJMarket alone(&lonely);
  for (int month = 0; month < 3; ++month) alone.rerollContrabandPorts();
  for (int slot : {COBJMarket::kNextWineFirst, COBJMarket::kNextWineSecond, COBJMarket::kNextTobaccoFirst,
                   COBJMarket::kNextTobaccoSecond})
    EXPECT_EQ(alone.m_contrabandPorts[slot], 6) << slot;
  // Four rounds, one at construction and three redraws, of four searches with at most 100 draws
  // each.
  EXPECT_LE(lonely.openPortDraws, 4u * 4u * 100u);
}

// On the first day getPrice answers with the good's minimum instead of the stored price. That day
// depends on the mode: 1 January 1700 in story mode and 1 January 1705 in free trade. The other
// rows change the day, month or year, or use the other mode's start.
TEST_F(Economy, TheFirstDayOfAGameSellsEveryGoodAtItsMinimum) {
  struct Case {
    uint8_t mode;
    int day, month, year;
    bool minimum;
  } cases[] = {
      {kAppGameModeStory, 1, 1, 1700, true},      {kAppGameModeStory, 8, 1, 1700, false},
      {kAppGameModeStory, 1, 2, 1700, false},     {kAppGameModeStory, 1, 1, 1701, false},
      {kAppGameModeStory, 1, 1, 1705, false},     {kAppGameModeFreeTrade, 1, 1, 1705, true},
      {kAppGameModeFreeTrade, 1, 1, 1706, false}, {kAppGameModeFreeTrade, 1, 1, 1700, false},
  };
  const uint16_t minimum[kAppGoods] = {10, 10, 50, 150, 300, 1000, 2000, 3000, 5000, 10000};
  for (const Case& c : cases) {
    SpyWorld world(program_.app(), c.mode);
    COBJDate date(&world);
    date.m_day = uint8_t(c.day);
    date.m_month = uint8_t(c.month);
    date.m_year = uint16_t(c.year);
    // The world is given the address of date, which therefore has to outlive its use by the
    // market.
    world.calendar = &date;
    COBJMarket market(&world);
    // Rolled prices told apart from every minimum.
    for (int i = 0; i < COBJMarket::kLists; ++i)
      for (int g = 0; g < kAppGoods; ++g) market.m_lists[i]->m_goods[g]->m_price = uint16_t(40000 + 100 * i + g);
    const std::string at = std::to_string(c.mode) + " " + std::to_string(c.day) + "/" + std::to_string(c.month) +
                           "/" + std::to_string(c.year);
    // The stored prices run from 40000 to 40909, above the largest minimum of 10000, and differ
    // for each list and good, so a price from the wrong list or slot shows up.
    for (int i = 0; i < COBJMarket::kLists; ++i)
      for (int g = 0; g < kAppGoods; ++g)
        EXPECT_EQ(market.getPrice(world.portIds[i], int16_t(614 + g)),
                  c.minimum ? minimum[g] : uint16_t(40000 + 100 * i + g))
            << at;
    // A port that is not in the game has no prices, except on the first day.
    EXPECT_EQ(market.getPrice(25, 623), c.minimum ? 10000 : 0) << at;
    // An unknown good costs 0 even on the first day.
    EXPECT_EQ(market.getPrice(6, 630), 0) << at;
  }
  SpyWorld noCalendar(program_.app(), kAppGameModeStory);
  COBJMarket market(&noCalendar);
  EXPECT_EQ(market.getPrice(6, 614), market.m_lists[0]->m_goods[0]->m_price) << "no calendar: no first day";
}

TEST_F(Economy, RumoursComeFromThePortsListOrTheFirst) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  COBJMarket market(&world);
  // Months that tell the lists apart: list i, good g dear in (i + g) % 12 + 1.
  for (int i = 0; i < COBJMarket::kLists; ++i)
    for (int g = 0; g < kAppGoods; ++g) {
      // Within a list the ten goods have ten different dear months, and for a given good the month
      // tells the list. List 3, good 4 is dear in 7 % 12 + 1 = 8 and cheap in 12 % 12 + 1 = 1, so
      // mixing up the two kinds shows too.
      market.m_lists[i]->m_goods[g]->m_dearMonth = uint8_t((i + g) % 12 + 1);
      market.m_lists[i]->m_goods[g]->m_cheapMonth = uint8_t((i + g + 5) % 12 + 1);
    }
  struct Case {
    int16_t port;
    int list;
  } cases[] = {{world.portIds[3], 3}, {world.portIds[9], 9}, {world.portIds[0], 0}, {99, 0}, {-1, 0}};
  // Ports 99 and -1 have no list and must be answered from list 0. The good is picked at random,
  // so the expected month is worked out from the index that comes back.
  for (const Case& c : cases)
    for (int draw = 0; draw < 20; ++draw) {
      uint8_t month = 0;
      uint16_t index = 99;
      market.getRandomDearMonth(c.port, month, index);
      ASSERT_LT(index, 10);
      EXPECT_EQ(month, (c.list + index) % 12 + 1) << c.port;
      market.getRandomCheapMonth(c.port, month, index);
      ASSERT_LT(index, 10);
      EXPECT_EQ(month, (c.list + index + 5) % 12 + 1) << c.port;
    }
}

TEST_F(Economy, SavedBlocksHaveTheirSizeAndComeBackByteForByte) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  // Eight ports for eight draws: construction takes 8 to 11 and the redraw 12 to 15. None of them
  // has to be avoided, so each is accepted at once.
  world.openPorts = {8, 9, 10, 11, 12, 13, 14, 15};
  KVSeedRandom(5);
  COBJMarket market(&world);
  market.rerollContrabandPorts();
  market.updatePrices(4);
  market.m_lists[2]->m_goods[3]->m_spare1 = 0xA5;  // kept though never used
  EXPECT_EQ(countedSize(*market.m_lists[0]->m_goods[0]), kGoodBlock);
  EXPECT_EQ(countedSize(*market.m_lists[0]), kListBlock);
  const std::vector<uint8_t> bytes = save(market);
  ASSERT_EQ(bytes.size(), kMarketBlock);
  // Contraband ports first in their saved order, big-endian; then the first
  // list's port id and its first good's id.
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 19);
  // The list's port is a single byte, 6, while the good's id takes two: 0x0266 is 614.
  EXPECT_EQ(head, (std::vector<uint8_t>{0, 8, 0, 10, 0, 12, 0, 14, 0, 9, 0, 11, 0, 13, 0, 15, 6, 0x02, 0x66}));
  const COBJGood& fish = *market.m_lists[0]->m_goods[0];
  // The first good starts at 17, after 16 bytes of contraband ports and the list's port byte.
  const std::vector<uint8_t> fishBlock(bytes.begin() + 17, bytes.begin() + 17 + kGoodBlock);
  EXPECT_EQ(fishBlock, (std::vector<uint8_t>{0x02, 0x66, fish.m_dearMonth, fish.m_cheapMonth, 0, 0,
                                             uint8_t(fish.m_price >> 8), uint8_t(fish.m_price), 0, 10, 0, 100, 0, 5,
                                             0, 50, 0}));

  SpyWorld other(program_.app(), kAppGameModeFreeTrade);
  // The target differs in mode, ports and seed, so equal bytes afterwards must have come from the
  // load and not from a like set-up.
  for (int i = 0; i < 10; ++i) other.portIds[i] = int16_t(16 + i);
  KVSeedRandom(99);
  COBJMarket target(&other);
  ASSERT_EQ(load(target, bytes), kKVOk);
  EXPECT_EQ(save(target), bytes);
  EXPECT_EQ(target.m_lists[0]->m_portId, 6) << "the lists' ports come from the save";
  EXPECT_EQ(target.getPrice(8, 617), market.getPrice(8, 617));
  EXPECT_EQ(target.getContrabandPort(kAppGoodsWine, 1), 9);
}

TEST_F(Economy, DamagedBodiesAreRefusedWholeAndChangeNothing) {
  SpyWorld world(program_.app(), kAppGameModeStory);
  KVSeedRandom(21);
  COBJMarket market(&world);
  market.rerollContrabandPorts();
  const std::vector<uint8_t> good = save(market);
  // Offsets into the saved market: goodAt(3, 2) is 16 + 171 * 3 + 1 + 17 * 2 = 564. Within a good,
  // the dear month is at 2, the cheap month at 3 and the step at 12. These must follow any change
  // to the block layout.
  auto list = [](int i) { return size_t(16 + kListBlock * i); };
  auto goodAt = [&](int i, int g) { return list(i) + 1 + kGoodBlock * g; };
  // Each row breaks one rule of the format: ports lie in 6 to 25, no two lists share a port, slot
  // g holds good 614 + g, months are 1 to 12 and differ within a good, and a step is not 0. List 7
  // is given port 6, which list 0 already has.
  struct Case {
    const char* what;
    size_t at;
    int width;  // 1 or 2 bytes
    uint16_t value;
  } cases[] = {
      {"contraband port past the last", 2, 2, 26},
      {"contraband port below the first", 14, 2, 5},
      {"contraband port -2", 0, 2, 0xFFFE},
      {"list port below the first", list(4), 1, 5},
      {"list port past the last", list(9), 1, 26},
      {"two lists of one port", list(7), 1, 6},
      {"good in the wrong slot", goodAt(3, 2), 2, 614},
      {"dear month 0", goodAt(5, 0) + 2, 1, 0},
      {"cheap month 13", goodAt(0, 9) + 3, 1, 13},
      {"cheap month the dear month", goodAt(8, 4) + 3, 1, good[goodAt(8, 4) + 2]},
      {"step 0", goodAt(9, 9) + 12, 2, 0},
  };
  for (const Case& c : cases) {
    // Another seed than the saved market's gives the target contents of its own, so a partly
    // applied load would show in the comparison.
    KVSeedRandom(77);
    COBJMarket target(&world);
    const std::vector<uint8_t> before = save(target);
    // Each row starts from an undamaged copy, so the refusal can come from that row's change
    // alone.
    std::vector<uint8_t> bad = good;
    if (c.width == 2)
      putU16(bad, c.at, c.value);
    else
      bad[c.at] = uint8_t(c.value);
    EXPECT_EQ(load(target, bad), kKVErrNoStoredData) << c.what;
    // The step row damages the very last good, so the lists before it are sound; none of them may
    // reach the target.
    EXPECT_EQ(save(target), before) << c.what;
  }
  KVSeedRandom(77);
  COBJMarket target(&world);
  const std::vector<uint8_t> before = save(target);
  // The missing byte is the last good's contraband flag. Running out of data has its own error
  // code, apart from the one for bad values.
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(load(target, cut), kKVErrStreamOverrun) << "one byte short";
  EXPECT_EQ(save(target), before);
  // A lone good refuses alike.
  COBJGood lone(&world);
  ASSERT_EQ(lone.create(616), kKVOk);
  const std::vector<uint8_t> loneBefore = save(lone);
  std::vector<uint8_t> badGood(good.begin() + 17, good.begin() + 17 + kGoodBlock);
  // Byte 2 is the dear month, and 13 is past December.
  badGood[2] = 13;
  EXPECT_EQ(load(lone, badGood), kKVErrNoStoredData);
  EXPECT_EQ(save(lone), loneBefore);
}

TEST_F(Economy, WithoutTheApplicationNothingIsMade) {
  SpyWorld world(nullptr, kAppGameModeStory);
  COBJMarket market(&world);
  // The constructor cannot return an error, so init is called to get it; the lists stay null, and
  // the queries below must cope with that.
  EXPECT_EQ(market.init(), kKVErrMissingOwner);
  for (const COBJGoodList* list : market.m_lists) EXPECT_EQ(list, nullptr);
  EXPECT_EQ(market.getPrice(6, 614), 0);
  // Both start at values the call must replace: without lists the month becomes 0, meaning none,
  // and the index still has to be usable for ten goods.
  uint8_t month = 9;
  uint16_t index = 99;
  market.getRandomDearMonth(6, month, index);
  EXPECT_EQ(month, 0);
  EXPECT_LT(index, 10);
  COBJGood good(&world);
  EXPECT_EQ(good.create(614), kKVErrMissingOwner);
  KVFStream count;
  EXPECT_EQ(market.serialize(count), kKVErrMissingOwner) << "a market without lists cannot be written";
}

}  // namespace
