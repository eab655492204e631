// The warehouse: its size and price steps, the sum of its stores, its
// links, and its saved block (exact places, the 32-bit totals, round trips,
// damaged blocks refused whole).
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_warehouse.h"
#include "tests/game/world_fixture.h"

namespace {

using worldtest::load;
using worldtest::save;
using worldtest::SpyWorld;
using worldtest::StubApp;

class Warehouse : public ::testing::Test {
 protected:
  StubApp app{true};
  SpyWorld world{&app, kAppGameModeStory};
};

// Gathers a store's three fields into one tuple, so a single comparison covers them all and a
// failure concerns the whole store.
auto holdOf(const CargoHold& h) { return std::make_tuple(h.quantity, h.averagePrice, h.totalPaid); }

TEST_F(Warehouse, EachSizeLeadsToTheNextSizeAndPrice) {
  // Rows come mostly in pairs, one just below a step and one exactly on it: 249 still leads to
  // 250, while 250 already leads to 1000. The top step leads to itself. The last value,
  // 4,000,000,000, is above the signed 32-bit range, so it would go negative if compared as
  // signed.
  const struct {
    uint16_t capacity;
    uint32_t value;
    uint16_t nextCapacity;
    uint32_t nextPrice;
  } cases[] = {
      {0, 0, 250, 100000},
      {249, 99999, 250, 100000},
      {250, 100000, 1000, 500000},
      {999, 499999, 1000, 500000},
      {1000, 500000, 2000, 1200000},
      {1999, 1199999, 2000, 1200000},
      {2000, 1200000, 5000, 5000000},
      {4999, 4999999, 5000, 5000000},
      {5000, 5000000, 9999, 10000000},
      {9999, 10000000, 9999, 10000000},
      {9999, 4000000000u, 9999, 10000000},
  };
  COBJWarehouse w(&world);
  for (const auto& k : cases) {
    w.m_capacity = k.capacity;
    w.m_value = k.value;
    EXPECT_EQ(std::make_pair(w.getNextCapacity(), w.getNextValueTier()), std::make_pair(k.nextCapacity, k.nextPrice))
        << k.capacity << " " << k.value;
  }
  // Buying every size in turn, as the warehouse screen does.
  ASSERT_EQ(w.reset(17), kKVOk);
  std::vector<std::pair<uint16_t, uint32_t>> bought;
  // There are five sizes, so the sixth purchase shows that buying at the top repeats 9999 and
  // 10,000,000.
  for (int purchase = 0; purchase < 6; ++purchase) {
    // Both steps are read before m_value is stored, so size and price belong to the same purchase.
    const uint32_t price = w.getNextValueTier();
    w.m_capacity = w.getNextCapacity();
    w.m_value = price;
    bought.emplace_back(w.m_capacity, w.m_value);
  }
  EXPECT_EQ(bought,
            (std::vector<std::pair<uint16_t, uint32_t>>{
                {250, 100000}, {1000, 500000}, {2000, 1200000}, {5000, 5000000}, {9999, 10000000}, {9999, 10000000}}));
}

TEST_F(Warehouse, ResetEmptiesTheStoresAndSumsWrapAt16Bits) {
  COBJWarehouse w(&world);
  EXPECT_EQ(w.getTypeId(), 4138);
  for (int i = 0; i < 10; ++i) w.m_goods[i] = CargoHold{7000, 12, 84000};
  // Ten stores of 7000 make 70000, which wraps to 4464. The capacity is still unset here, so the
  // sum is not limited by it.
  EXPECT_EQ(w.getTotalStored(), uint16_t(70000 - 65536));
  w.m_capacity = 1000;
  w.m_value = 500000;
  ASSERT_EQ(w.reset(9), kKVOk);
  EXPECT_EQ(std::make_tuple(w.m_port, w.m_capacity, w.m_value, w.getTotalStored()), std::make_tuple(9, 0, 0u, 0));
  for (const CargoHold& h : w.m_goods) EXPECT_EQ(holdOf(h), holdOf(CargoHold{}));
  EXPECT_EQ(std::make_pair(w.getNextCapacity(), w.getNextValueTier()), std::make_pair(uint16_t(250), 100000u));
}

TEST_F(Warehouse, InitNeedsTheApplicationAndItsGraphics) {
  COBJWarehouse linked(&world);
  EXPECT_EQ(linked.init(), kKVOk);
  EXPECT_EQ(linked.m_application, &app);
  // An application without graphics is refused with the same status as no application at all.
  StubApp bare(false);
  SpyWorld bareWorld(&bare, kAppGameModeStory);
  COBJWarehouse noGraphics(&bareWorld);
  EXPECT_EQ(noGraphics.init(), kKVErrMissingOwner);
  SpyWorld orphanWorld(nullptr, kAppGameModeStory);
  COBJWarehouse orphan(&orphanWorld);
  EXPECT_EQ(orphan.init(), kKVErrMissingOwner);
}

TEST_F(Warehouse, SavesItsFieldsWithTheLow32BitsOfEachTotal) {
  COBJWarehouse w(&world);
  ASSERT_EQ(w.reset(23), kKVOk);
  w.m_capacity = 5000;
  w.m_value = 5000000;
  w.m_goods[0] = CargoHold{300, 21, 6300};
  // Two at 3,000,000,000 cost 6,000,000,000, which needs more than 32 bits.
  w.m_goods[9] = CargoHold{2, 3000000000u, 6000000000ull};
  const std::vector<uint8_t> bytes = save(w);
  ASSERT_EQ(bytes.size(), COBJWarehouse::kSavedSize);
  // High byte first: port 23, capacity 5000 as 0x1388 and value 5,000,000 as 0x004C4B40 fill 8
  // bytes. The first store follows in 10 bytes: quantity 300 in two, then price 21 and total 6300
  // in four each.
  const std::vector<uint8_t> head{0, 23, 0x13, 0x88, 0x00, 0x4C, 0x4B, 0x40, 0x01, 0x2C, 0, 0, 0, 21, 0, 0, 0x18, 0x9C};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), head);
  // The last store ends the block. 6,000,000,000 is 0x165A0BC00, so 0x65A0BC00 is written, which
  // reads back as 1,705,032,704.
  const std::vector<uint8_t> gems{0, 2, 0xB2, 0xD0, 0x5E, 0x00, 0x65, 0xA0, 0xBC, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 10, bytes.end()), gems) << "6,000,000,000 keeps its low 32 bits";

  COBJWarehouse copy(&world);
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_EQ(std::make_tuple(copy.m_port, copy.m_capacity, copy.m_value), std::make_tuple(23, 5000, 5000000u));
  EXPECT_EQ(holdOf(copy.m_goods[0]), holdOf(w.m_goods[0]));
  EXPECT_EQ(copy.m_goods[9].totalPaid, 6000000000ull & 0xFFFFFFFFull) << "the high 32 bits read as 0";
  // The high bits are lost only in the first save, so saving the copy gives the same bytes again.
  EXPECT_EQ(save(copy), bytes);
}

TEST_F(Warehouse, ADamagedBlockLeavesTheWarehouseAsItWas) {
  COBJWarehouse source(&world);
  ASSERT_EQ(source.reset(6), kKVOk);
  source.m_capacity = 250;
  // Fills the capacity of 250 exactly, so that a single unit more in another store is too much.
  source.m_goods[2] = CargoHold{250, 4, 1000};
  const std::vector<uint8_t> good = save(source);
  // Stores start at offset 8 and take 10 bytes each, so 38 is the quantity of store 3; setting it
  // to 1 makes 251 goods for 250 places. 10000 is one above the largest size. The cut cases write
  // port 6, which the block already holds, so only the length is wrong.
  worldtest::expectRefusedWhole(good,
                                {
                                    {"port 5", 0, 5, good.size(), kKVErrNoStoredData},
                                    {"port 26", 0, 26, good.size(), kKVErrNoStoredData},
                                    {"a negative port", 0, 0xFFFF, good.size(), kKVErrNoStoredData},
                                    {"capacity past the largest", 2, 10000, good.size(), kKVErrNoStoredData},
                                    {"more goods than room", 8 + 10 * 3, 1, good.size(), kKVErrNoStoredData},
                                    {"cut in the last store", 0, 6, good.size() - 1, kKVErrStreamOverrun},
                                    {"cut after the port", 0, 6, 2, kKVErrStreamOverrun},
                                },
                                [&] {
                                  // Its port and stores differ from the source's, so a partly
                                  // applied block would change what it saves.
                                  auto w = std::make_unique<COBJWarehouse>(&world);
                                  EXPECT_EQ(w->reset(11), kKVOk);
                                  w->m_goods[5] = CargoHold{1, 2, 2};
                                  return w;
                                });
}

}  // namespace
