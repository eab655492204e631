// The in-game root form's modifiers, interest, random texts and money over
// the delivered data: a captain with real items, the shipped text tables
// drawn for the captains and ports they are written for, and the strings
// that money is written with.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "core/kv_system.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_world_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port_list.h"
#include "tests/game/game_program.h"

namespace {

constexpr uint32_t fourcc(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

class GameForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.start(240, 320));
    form_.setParent(program_.app());
    ASSERT_EQ(form_.load(CAppGameForm::kFormId, kAppGameModeStory), kKVOk);
  }
  // Captain n with no item at all, in its home port.
  COBJCharacter& captain(int n) {
    delete form_.m_captain;
    form_.m_captain = new COBJCharacter(&form_);
    EXPECT_EQ(form_.m_captain->createFromCharacter(int16_t(n), kAppGameModeStory), kKVOk);
    for (ItemSlot& slot : form_.m_captain->m_items) slot = ItemSlot{};
    form_.recalculateModifiers();
    return *form_.m_captain;
  }
  void ports(int16_t home) {
    delete form_.m_portList;
    form_.m_portList = new COBJPortList(&form_);
    ASSERT_EQ(form_.m_portList->generate(home, kAppGameModeFreeTrade), kKVOk);
  }
  std::u16string text(const char (&table)[5], int16_t port) {
    char index[5] = {table[0], 'I', table[2], table[3], 0};
    return form_.getRandomText(fourcc(table), fourcc(index), port);
  }

  gametest::GameProgram program_;
  CAppGameForm form_;
};

TEST_F(GameForm, ModifiersFromTheShipAndTheItems) {
  COBJCharacter& c = captain(0);
  const int64_t hold = c.getShipHoldCapacity(), hull = c.m_baseMaxHull;
  ASSERT_GT(hold, 0);
  const struct {
    const char* what;
    std::initializer_list<uint16_t> items;
    int k;
    int64_t stored;
  } cases[] = {
      {"no item: hold", {}, 1, hold * 100},
      {"no item: hull", {}, 2, hull * 100},
      {"no item: off course", {}, 3, 0},
      {"no item: storms", {}, 4, 1000},
      {"no item: pirates", {}, 5, 3300},
      {"no item: tips", {}, 10, 25},
      {"no item: savings rate", {}, 12, 100},
      {"no item: debt rate", {}, 13, 1000},
      {"no item: customs", {}, 15, 10000},
      {"beyond the sixteen", {}, 16, 0},
      {"storms 70, then storms 0", {692, 712}, 4, 0},
      {"storms 0, then storms 70", {712, 692}, 4, 0},
      {"storms 70", {692}, 4, 7000},
      {"pirates 20, then 100", {708, 702}, 5, 10000},
      {"pirates 20 and -20%", {708, 651}, 5, 2000 - 660},
      {"hold +20% and -40", {694, 688}, 1, hold * 100 + hold * 20 - 4000},
      {"hull +10% twice", {645, 741}, 2, hull * 100 + 2 * hull * 10},
      {"black sails: off course 95% beside pirates -20%", {734}, 3, 95},
      {"tips +50%, the medal's first effect", {690}, 10, 37},
      {"tips 50 beside +100%", {679, 639}, 10, 75},
      {"debt rate +200%, then -50%", {663, 695}, 13, 1500},
      {"debt rate 0", {706, 663}, 13, 0},
      {"customs 50", {634}, 15, 5000},
      {"an item id outside the items", {0x7FFF}, 4, 1000},
  };
  for (const auto& cs : cases) {
    for (ItemSlot& slot : c.m_items) slot = ItemSlot{};
    for (uint16_t id : cs.items) c.addItem(id, -1);  // each addition rebuilds the modifiers
    EXPECT_EQ(form_.getModifier(uint8_t(cs.k)), cs.stored) << cs.what;
  }
  // The round's price: 20 to 100 in steps of 20, halved by the medal's second effect.
  for (ItemSlot& slot : c.m_items) slot = ItemSlot{};
  c.addItem(690, -1);
  for (int i = 0; i < 20; ++i) {
    form_.recalculateModifiers();
    const int64_t price = form_.getModifier(kAppModifierDrinks);
    EXPECT_TRUE(price % 1000 == 0 && price >= 1000 && price <= 5000) << price;
  }
  // The captain reads its hull from modifier 2.
  for (ItemSlot& slot : c.m_items) slot = ItemSlot{};
  c.addItem(736, -1);
  EXPECT_EQ(c.getMaxHull(), uint16_t((hull * 100 + hull * 20) / 100));
}

TEST_F(GameForm, CreditLimitEnemyShipsAndInterest) {
  COBJCharacter& c = captain(3);
  c.setMoney(5000);
  EXPECT_EQ(form_.getModifier(kAppModifierCredit), 1000000);
  c.setMoney(7000);  // the limit follows the money at once
  EXPECT_EQ(form_.getModifier(kAppModifierCredit), 1400000);
  c.addItem(699, -1);  // credit +200%
  EXPECT_EQ(form_.computeCreditLimit(), 4200000);
  c.addItem(681, -1);  // credit 0
  EXPECT_EQ(form_.computeCreditLimit(), 0);

  EXPECT_EQ(form_.applyAdditiveModifier(50), 50);
  EXPECT_EQ(form_.applyCappedModifier(200), 200);
  c.addItem(716, -1);  // enemy hit -10
  c.addItem(714, -1);  // enemy reload -10%
  EXPECT_EQ(form_.applyAdditiveModifier(50), 40);
  EXPECT_EQ(form_.applyCappedModifier(200), 180);

  const struct {
    int64_t savings, debt, savingsAfter, debtAfter;
  } months[] = {
      {12345, 2000, 12468, 2200},
      {99, 99, 99, 99},
      {0, 0, 0, 0},
      {std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::max() - 1,
       std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
  };
  for (ItemSlot& slot : c.m_items) slot = ItemSlot{};
  form_.recalculateModifiers();
  for (const auto& m : months) {
    c.m_savings = m.savings;
    c.m_debt = m.debt;
    form_.applyInterest();
    EXPECT_EQ(c.m_savings, m.savingsAfter) << m.savings;
    EXPECT_EQ(c.m_debt, m.debtAfter) << m.debt;
  }
}

TEST_F(GameForm, RandomTextsForTheCaptainAndThePort) {
  KVSeedRandom(3);
  captain(0);
  ports(6);
  const std::u16string cayman = form_.getPortName(6);
  ASSERT_FALSE(cayman.empty());
  for (int i = 0; i < 30; ++i) {
    const std::u16string arrival = text("sT57", 6);
    EXPECT_NE(arrival.find(cayman), std::u16string::npos) << i;
    EXPECT_EQ(arrival.find(u'{'), std::u16string::npos) << i;
    // Only character 4 is ever refused by the bank; nothing fits captain 0.
    EXPECT_EQ(text("sT19", 6), u"");
    // Captain 0's own greeting belongs to Great Cayman; van Dam's to him alone.
    EXPECT_EQ(text("sT02", 6).find(u"van Dam"), std::u16string::npos);
  }
  // The arrival line follows storms and fights as well as calm voyages, and
  // opens a new game: none of its texts tells of fair winds or money paid.
  for (int i = 0; i < 200; ++i) {
    const std::u16string arrival = text("sT57", 6);
    for (const char16_t* claim : {u"Fair winds", u"fair winds", u"paid"})
      EXPECT_EQ(arrival.find(claim), std::u16string::npos) << std::string(arrival.begin(), arrival.end());
  }
  bool ownGreeting = false;
  for (int i = 0; i < 200 && !ownGreeting; ++i) ownGreeting = text("sT02", 6).find(u"Tom Blake") != std::u16string::npos;
  EXPECT_TRUE(ownGreeting);

  captain(4);
  for (int i = 0; i < 10; ++i) EXPECT_NE(text("sT19", 17).find(u"van Dam"), std::u16string::npos);

  // The ports' building names were drawn through the form with their keepers.
  for (int slot = 0; slot < COBJPortList::kPorts; ++slot) {
    const int16_t id = form_.m_portList->getPortIdAt(slot);
    for (const char16_t* name : {form_.m_portList->getTavernName(id), form_.m_portList->getGovernorName(id),
                                 form_.m_portList->getBankName(id), form_.m_portList->getMarketName(id)}) {
      ASSERT_NE(name, nullptr);
      EXPECT_NE(name[0], 0) << id;
      EXPECT_EQ(std::u16string(name).find(u'{'), std::u16string::npos) << id;
    }
  }

  // Before the captain exists, the captain's names stay empty and only the
  // texts for any captain are drawn.
  delete form_.m_captain;
  form_.m_captain = nullptr;
  for (int i = 0; i < 50; ++i) {
    const std::u16string greeting = text("sT02", 6);
    EXPECT_FALSE(greeting.empty());
    EXPECT_EQ(greeting.find(u"{player"), std::u16string::npos) << i;
    EXPECT_EQ(greeting.find(u"Tom Blake"), std::u16string::npos) << i;
  }
  // A table the program does not hold gives an empty text.
  EXPECT_EQ(text("sT01", 6), u"");
}

TEST_F(GameForm, MoneyWithTheDeliveredWords) {
  const struct {
    int64_t amount;
    uint8_t cap;
    const char16_t* text;
  } cases[] = {
      {0, 1, u"0"},
      {1234567, 1, u"1,234,567"},
      {-1234567, 1, u"-1,234,567"},
      {12345678, 1, u"12 mill."},
      {1950000000, 1, u"2 billion"},
      {1950000000, 0, u"1 billion"},
      {1234567890123, 0, u"1,234 billion"},
      {1234567890123, 1, u"2 billion"},
  };
  for (const auto& c : cases) {
    char16_t out[50];
    form_.formatMoney(c.amount, out, c.cap);
    EXPECT_EQ(std::u16string(out), std::u16string(c.text)) << c.amount;
  }
}

}  // namespace
