// The travelling trader: which dolls he picks from scripted draws, his own
// character, and his saved block (exact size and places, round trips,
// damaged blocks refused whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "game/model/app_world_ids.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "tests/game/game_program.h"
#include "tests/game/world_fixture.h"

namespace {

using worldtest::load;
using worldtest::save;
using worldtest::SpyWorld;

// Checks the trader's three places of stock against the dolls a captain owns. Scripted draws fix
// what pickItems sees, so some tests name the exact ids it must choose, while others seed the
// generator and check what must hold for any draw. The fixture starts the program, builds a world
// on its application and a captain on that world, then links the captain into the world so that
// his items count. A stock is compared as one vector in which 0 marks an empty place. The script
// sits in the shared generator, not in a trader, so it is cleared after each test.
std::vector<uint16_t> stockOf(const COBJTrader& t) { return {t.m_stock[0], t.m_stock[1], t.m_stock[2]}; }

class Trader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.start(240, 320));
    world_ = std::make_unique<SpyWorld>(program_.app(), kAppGameModeStory);
    captain_ = std::make_unique<COBJCharacter>(world_.get());
    ASSERT_EQ(captain_->createFromCharacter(0, kAppGameModeStory), kKVOk);
    world_->captain = captain_.get();
  }
  void TearDown() override { KVScriptRandom(nullptr, 0); }

  void script(const std::vector<uint32_t>& draws) { KVScriptRandom(draws.data(), uint32_t(draws.size())); }
  void own(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) captain_->addItem(id, -1);
  }
  // The captain owns every doll 708..727 but those given.
  void ownAllDollsBut(std::initializer_list<uint16_t> free) {
    for (uint16_t id = 708; id <= 727; ++id)
      if (std::find(free.begin(), free.end(), id) == free.end()) captain_->addItem(id, -1);
  }

  // Members are destroyed in reverse order: the captain goes before the world he was built on, and
  // the world before the program whose application it points to. Keep this order when adding
  // members.
  gametest::GameProgram program_;
  std::unique_ptr<SpyWorld> world_;
  std::unique_ptr<COBJCharacter> captain_;
};

// In the second case 5 gives 713, the next 5 repeats it, 0 gives 708, 5 repeats again and 18 gives
// 726. In the fourth, 0, 1 and 2 hit dolls already on offer, so 3 gives 711, 2 is skipped once
// more, and 4 and 5 give 712 and 713.
TEST_F(Trader, PicksDollsFromTheDrawsAndSkipsOwnedOfferedAndRepeatedOnes) {
  // Each draw r stands for doll 708 + r.
  const struct {
    const char* what;
    std::vector<uint16_t> owned, onOffer;
    std::vector<uint32_t> draws;
    std::vector<uint16_t> stock;
  } cases[] = {
      {"the first three draws", {}, {0, 0, 0}, {0, 1, 2}, {708, 709, 710}},
      {"a repeat is drawn again", {}, {0, 0, 0}, {5, 5, 0, 5, 18}, {713, 708, 726}},
      {"an owned doll is never offered", {709, 715}, {0, 0, 0}, {1, 7, 0, 1, 2, 3}, {708, 710, 711}},
      {"no doll on offer stays on offer", {}, {708, 709, 710}, {0, 1, 2, 3, 2, 4, 5}, {711, 712, 713}},
      {"a sold place counts as nothing on offer", {}, {0, 709, 0}, {0, 1, 2, 3}, {708, 710, 711}},
  };
  for (const auto& k : cases) {
    // A new trader has already drawn a stock, so the offer is set and the draws are scripted only
    // after he is made. Scripted earlier, the numbers would be used up by his making.
    COBJTrader trader(world_.get());
    for (uint16_t id : k.owned) captain_->addItem(id, -1);
    for (int i = 0; i < 3; ++i) trader.m_stock[i] = k.onOffer[size_t(i)];
    script(k.draws);
    trader.pickItems();
    EXPECT_EQ(stockOf(trader), k.stock) << k.what;
    // The captain is shared by the cases, so his dolls are taken back before the next one.
    for (uint16_t id : k.owned) captain_->removeItem(id);
  }
}

TEST_F(Trader, DrawsAtMost250TimesAndLeavesThePlacesTheyMissedEmpty) {
  COBJTrader trader(world_.get());
  ownAllDollsBut({});
  // 251 draws scripted: the last one is still there after the trader's 250.
  std::vector<uint32_t> draws(250, 0);
  draws.push_back(1234);
  script(draws);
  trader.pickItems();
  EXPECT_EQ(stockOf(trader), (std::vector<uint16_t>{0, 0, 0})) << "every doll owned";
  // Reading 1234 shows that exactly 250 draws were used: one fewer would leave a 0 here, one more
  // would have taken the 1234.
  EXPECT_EQ(KVRandom(100000), 1234);

  // Two dolls left: the draws find them in their order.
  captain_->removeItem(720);
  captain_->removeItem(712);
  // 12 gives 720, 3 gives 711, which is owned, and 4 gives 712. No third doll is free, so the last
  // place stays empty whatever is drawn afterwards.
  script({12, 3, 4});
  trader.pickItems();
  EXPECT_EQ(stockOf(trader), (std::vector<uint16_t>{720, 712, 0}));

  // Both were on offer, so nothing is left: the stock empties.
  script(std::vector<uint32_t>(250, 4));
  trader.pickItems();
  EXPECT_EQ(stockOf(trader), (std::vector<uint16_t>{0, 0, 0}));
  // Draws that only ever hit 712 leave 720 unoffered: the places the 250
  // draws missed stay empty.
  script(std::vector<uint32_t>(250, 4));
  // The stock before this call is empty, so 712 may be offered again: the first 4 takes it and the
  // other 249 are repeats.
  trader.pickItems();
  EXPECT_EQ(stockOf(trader), (std::vector<uint16_t>{712, 0, 0}));
}

TEST_F(Trader, NewStockNeverRepeatsTheStockBeforeIt) {
  KVSeedRandom(3);
  COBJTrader trader(world_.get());
  for (int visit = 0; visit < 30; ++visit) {
    // Copied before pickItems overwrites the places. On the first visit this is the stock drawn
    // when the trader was made.
    const std::vector<uint16_t> before = stockOf(trader);
    trader.pickItems();
    for (uint16_t id : stockOf(trader)) {
      // An empty place holds 0 and would fail here, so each visit must also fill all three places.
      EXPECT_TRUE(id >= 708 && id <= 726) << id;
      EXPECT_EQ(std::count(before.begin(), before.end(), id), 0) << visit;
    }
    const std::vector<uint16_t> now = stockOf(trader);
    EXPECT_TRUE(now[0] != now[1] && now[1] != now[2] && now[0] != now[2]) << visit;
  }
}

TEST_F(Trader, HasANamedCharacterWithAFaceOfHisOwn) {
  KVSeedRandom(9);
  COBJTrader trader(world_.get());
  EXPECT_EQ(trader.getTypeId(), 4135);
  ASSERT_NE(trader.m_character, nullptr);
  EXPECT_EQ(trader.m_character->getParent(), &trader);
  EXPECT_NE(trader.m_character->m_firstName[0], 0);
  EXPECT_NE(trader.m_character->m_fullName[0], 0);
  EXPECT_EQ(trader.m_character->m_gender, 1);
  ASSERT_NE(trader.m_character->m_portrait, nullptr);
  EXPECT_EQ(trader.m_character->m_portrait->m_class, 4);
  EXPECT_NE(trader.m_character->m_portrait->m_layerBlobs[0], COBJPortrait::kEmpty);
  for (uint16_t id : stockOf(trader)) EXPECT_NE(id, 0) << "stock drawn when he is made";

  // Without the application he has neither.
  SpyWorld orphanWorld(nullptr, kAppGameModeStory);
  COBJTrader orphan(&orphanWorld);
  EXPECT_EQ(orphan.m_character, nullptr);
  EXPECT_EQ(stockOf(orphan), (std::vector<uint16_t>{0, 0, 0}));
  KVFStream count;
  EXPECT_EQ(orphan.serialize(count), kKVErrMissingOwner) << "no block without a character";
}

TEST_F(Trader, SavesTheIdsThenHisCharacterAndReadsThemBack) {
  KVSeedRandom(21);
  COBJTrader trader(world_.get());
  // One place is emptied and one holds 727, the highest id a block may carry, so the round trip
  // covers both.
  trader.m_stock[0] = 711;
  trader.m_stock[1] = 0;
  trader.m_stock[2] = 727;
  const std::vector<uint8_t> bytes = save(trader);
  ASSERT_EQ(bytes.size(), COBJTrader::kSavedSize);
  // Ids are written high byte first: 711 is 0x02C7 and 727 is 0x02D7, with two zero bytes between
  // them for the empty place.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{2, 0xC7, 0, 0, 2, 0xD7}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 6, bytes.end()), save(*trader.m_character));

  // Another seed gives the copy its own random start, so a matching name has to come from the
  // block and not from equal draws.
  KVSeedRandom(22);
  COBJTrader copy(world_.get());
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_EQ(stockOf(copy), stockOf(trader));
  EXPECT_EQ(std::u16string(copy.m_character->m_fullName), std::u16string(trader.m_character->m_fullName));
  EXPECT_EQ(save(copy), bytes);
}

TEST_F(Trader, ADamagedBlockLeavesTheTraderAsHeWas) {
  KVSeedRandom(5);
  COBJTrader source(world_.get());
  const std::vector<uint8_t> good = save(source);
  // The six bytes of ids come first, then 400 bytes of the character's block, which puts the
  // damaged value at offset 406.
  constexpr size_t kGender = 6 + 5 * 80;
  // 707 and 728 lie just outside the dolls, in the second and third id. The cut cases write 711, a
  // valid doll, over the first id so that only the missing bytes can cause the refusal; keeping 5
  // bytes ends the block halfway through the third id.
  worldtest::expectRefusedWhole(good,
                                {
                                    {"an item that is no doll", 2, 707, good.size(), kKVErrNoStoredData},
                                    {"an id past the dolls", 4, 728, good.size(), kKVErrNoStoredData},
                                    {"a damaged character", kGender, 3, good.size(), kKVErrNoStoredData},
                                    {"cut inside the ids", 0, 711, 5, kKVErrStreamOverrun},
                                    {"cut inside the character", 0, 711, good.size() - 1, kKVErrStreamOverrun},
                                },
                                [&] {
                                  // Seeded apart from the source's 5, so anything copied from a
                                  // refused block would show in this trader's own saved bytes.
                                  KVSeedRandom(6);
                                  return std::make_unique<COBJTrader>(world_.get());
                                });
}

}  // namespace
