// The tavern and the travelling trader over a running game: the price of a
// round and the chance of a tip, the tips themselves (the month after
// December is January; a contraband tip names a port that forbids the good
// once the month turns; gems are never cheap), the trader's dolls bought and
// the captain's sold back with the list scrolling, and the task buttons of
// the tavern and the market.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_gadget_handler.h"
#include "game/layout_ids/task_ask_ids.h"
#include "game/layout_ids/task_button_ids.h"
#include "game/layout_ids/tavern_screens_ids.h"
#include "game/layout_ids/trader_buy_ids.h"
#include "game/layout_ids/trader_rows_ids.h"
#include "game/layout_ids/trader_sell_ids.h"
#include "game/model/app_ids.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/buildings/app_form_contraband.h"
#include "game/screens/buildings/app_form_game_trader.h"
#include "game/screens/buildings/app_form_game_trader_buy.h"
#include "game/screens/buildings/app_form_game_trader_sell.h"
#include "game/screens/buildings/app_form_tavern.h"
#include "game/screens/tasks/app_form_task_ask.h"
#include "game/screens/trade/app_form_game_market.h"
#include "tests/game/port_info_fixture.h"
#include "tests/game/story_game.h"
#include "tools/kvtask/kvtask.h"

namespace {

namespace ids = layout_ids;

using gametest::RunningGame;

// These rules need no running game: each is a plain function called with chosen numbers, so this
// test stands outside the Tavern fixture. The tables sit on both sides of every limit, where a
// slip in a comparison would show.
TEST(TavernRules, ChancesRoundsAndMonths) {
  const std::pair<int64_t, int32_t> chances[] = {{INT64_MIN, 0}, {-1, 0}, {0, 0},     {25, 25},
                                                  {100, 100},    {101, 100}, {INT64_MAX, 100}};
  // The result is the input held within 0 and 100. The two ends of int64_t are there because the
  // value must be clamped before it is narrowed to 32 bits: cut down first, INT64_MAX would become
  // -1 and read as no chance at all.
  for (auto [in, out] : chances) EXPECT_EQ(AppChancePercent(in), out) << in;

  // Modifier 11 is kept in hundredths; items may push it out of 0..255.
  const std::pair<int64_t, int64_t> prices[] = {{-5000, 0}, {0, 0}, {2000, 20}, {10099, 100}, {25500, 255}, {99999, 255}};
  // The hundredths are dropped, not rounded: 10099 is 100.99 and costs 100. The result is then
  // held within 0 and 255, so 25500 is the last value that comes through whole and 99999, which
  // would be 999, costs 255.
  for (auto [in, out] : prices) EXPECT_EQ(CAppTavernForm::roundPrice(in), out) << in;

  struct Tip {
    uint32_t draw;
    int64_t chance;
    bool due;
  };
  // A draw at most the chance brings a tip; a chance below 0 reads as 0, not
  // as a huge unsigned one that would make every round pay.
  const Tip tips[] = {{25, 25, true}, {26, 25, false}, {0, 25, true},  {99, 100, true}, {99, 250, true},
                      {0, -40, true}, {1, -40, false}, {1, INT64_MIN, false}, {0, 0, true}};
  // Draw 0 pays even at chance 0 or below, since 0 is at most 0, while draw 1 at -40 must not.
  // Comparing the unsigned draw with the signed chance directly would go wrong there, so the
  // negative rows guard the clamp.
  for (const Tip& t : tips) EXPECT_EQ(CAppTavernForm::tipDue(t.draw, t.chance), t.due) << t.draw << " " << t.chance;

  for (uint8_t m = 1; m <= 11; ++m) EXPECT_EQ(CAppTavernForm::monthAfter(m), m + 1);
  EXPECT_EQ(CAppTavernForm::monthAfter(12), 1) << "December is followed by January";
}

// Holds a running game and the numbers its random generator is told to give. Tests set the
// captain, market and modifiers directly, open a screen and read back its speech, its buttons and
// the log.
class Tavern : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use g.game without
  // checking it.
  void SetUp() override { ASSERT_TRUE(g.start(240, 320)); }
  // Ends a script that is still in force when a test finishes, as the tobacco case at the end of
  // the contraband test leaves one, so that its numbers do not reach the next test.
  void TearDown() override { KVScriptRandom(nullptr, 0); }
  COBJCharacter* captain() { return g.game->m_captain; }
  CAppTavernForm* openTavern() { return g.open<CAppTavernForm>(kAppFormTavern, AppNewScreen(kAppFormTavern), 0); }
  // The next draws answer these values, then the generator goes on.
  void script(std::vector<uint32_t> v) {
    // The numbers are kept in the fixture because the draws come after this function has returned,
    // when the argument is gone.
    values = std::move(v);
    KVScriptRandom(values.data(), uint32_t(values.size()));
  }
  // Entries written so far (the ring is not run round in these tests).
  int logCount() { return g.game->m_log->m_nextIndex; }
  std::u16string newestLog() {
    const COBJLog* log = g.game->m_log;
    // m_nextIndex is the slot to be written next, so the newest entry is the one before it. Adding
    // kEntryCount first keeps the index from going negative: at m_nextIndex 0 the newest entry is
    // the last slot of the ring.
    return log->m_entries[(log->m_nextIndex + COBJLog::kEntryCount - 1) % COBJLog::kEntryCount].text;
  }
  static bool has(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

  RunningGame g;
  std::vector<uint32_t> values;
};

TEST_F(Tavern, ARoundCostsItsPriceAndBringsATipWhenTheDrawIsAtMostTheChance) {
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  g.game->m_modifiers[kAppModifierDrinks] = 4000;  // 40 gold
  g.game->m_modifiers[kAppModifierTips] = 25;

  // One gold short of the price of 40. The greeting is read before the press, so that a refusal
  // can be told from a press that did nothing.
  captain()->m_money = 39;
  const std::u16string greeting = g.text(t, ids::tavern_screens::kSpeech);
  RunningGame::press(t, CAppTavernForm::kRound);
  EXPECT_EQ(t->lastTip().outcome, CAppTavernForm::kShortOfMoney);
  EXPECT_EQ(captain()->m_money, 39) << "nothing is paid";
  EXPECT_NE(g.text(t, ids::tavern_screens::kSpeech), greeting);

  struct Case {
    uint32_t draw;
    CAppTavernForm::Outcome outcome;
    int logged;
  };
  // The draws after the first (at most 50) keep the gossip to goods and make it a dear one.
  const Case cases[] = {{26, CAppTavernForm::kNoTip, 0}, {25, CAppTavernForm::kDearTip, 1}, {0, CAppTavernForm::kDearTip, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    // The purse is filled again for each case, because every round that is served takes all 40
    // gold.
    captain()->m_money = 40;
    const int before = logCount();
    // The first draw decides whether there is a tip, and the 10s keep the later choices low. The
    // script is far longer than a tip should need, so that no choice falls to the free generator.
    std::vector<uint32_t> draws(300, 10);
    draws[0] = c.draw;
    draws[2] = uint32_t(g.game->getCurrentPort() - 6);  // the tip's port: one in the game
    script(draws);
    RunningGame::press(t, CAppTavernForm::kRound);
    KVScriptRandom(nullptr, 0);
    EXPECT_EQ(int(t->lastTip().outcome), int(c.outcome));
    EXPECT_EQ(captain()->m_money, 0) << "money exactly the price pays the round";
    EXPECT_EQ(logCount(), before + c.logged);
    if (c.logged) {
      const CAppTavernForm::Tip& tip = t->lastTip();
      const std::u16string said = g.text(t, ids::tavern_screens::kSpeech);
      EXPECT_TRUE(has(said, g.game->getPortName(tip.port))) << "the speech names the port";
      EXPECT_TRUE(has(said, g.string(CAppGameForm::getGoodNameTextId(tip.good))));
      EXPECT_TRUE(has(said, g.string(CAppGameForm::getMonthNameTextId(tip.month))));
      EXPECT_FALSE(has(said, u"{")) << "every placeholder is filled";
      EXPECT_TRUE(has(newestLog(), g.game->getPortName(tip.port))) << "the log keeps the tip";
      EXPECT_FALSE(has(newestLog(), u"{"));
    }
  }
}

// With wine or tobacco on the market, a round's tip is of contraband when
// the draw after the tip's is above 50, of goods otherwise.
TEST_F(Tavern, ARoundsTipIsOfContrabandOnADrawAboveFifty) {
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  g.game->m_modifiers[kAppModifierDrinks] = 1000;  // 10 gold
  g.game->m_modifiers[kAppModifierTips] = 25;
  // Opens the contraband branch: a nonzero entry puts wine on the market. Without wine or tobacco
  // there the draw after the tip's would have no contraband to choose.
  g.game->m_goods[kAppGoodsWine] = 1;
  const struct {
    uint32_t draw;
    bool contraband;
  } cases[] = {{51, true}, {99, true}, {50, false}, {0, false}};
  // 51 and 50 are the two sides of the limit. The first draw is 0 in each case, so a tip is
  // certain and only its kind is in question.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    captain()->m_money = 10;
    std::vector<uint32_t> draws(300, 10);
    draws[0] = 0;  // a tip
    draws[1] = c.draw;
    draws[2] = 10;  // goods: a dear tip; contraband: the wine
    draws[3] = uint32_t(g.game->getCurrentPort() - 6);
    script(draws);
    RunningGame::press(t, CAppTavernForm::kRound);
    KVScriptRandom(nullptr, 0);
    const CAppTavernForm::Outcome outcome = t->lastTip().outcome;
    if (c.contraband) {
      EXPECT_EQ(int(outcome), int(CAppTavernForm::kContrabandTip));
    } else {
      // A goods tip may be cheap or dear here; what counts is that the round brought a tip and
      // that it was not of contraband.
      EXPECT_NE(int(outcome), int(CAppTavernForm::kContrabandTip));
      EXPECT_NE(int(outcome), int(CAppTavernForm::kNoTip));
    }
  }
}

TEST_F(Tavern, AContrabandTipNamesNextMonthAndAPortThatForbidsTheGoodWhenTheMonthTurns) {
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  COBJMarket* market = g.game->m_market;
  struct Case {
    uint8_t month;
    uint32_t goodDraw, portDraw;
    uint8_t good, next;
  };
  // In the first row a good draw of 60 is above 50 and gives good 8, a port draw of 10 is below 50
  // and gives the port at index 1, and month 12 turns to 1. The last row shows that the limits
  // differ: 50 still gives good 7 on the first draw, but on the second it is no longer below 50
  // and gives index 0.
  const Case cases[] = {{12, 60, 10, 8, 1}, {11, 40, 70, 7, 12}, {1, 51, 49, 8, 2}, {6, 50, 50, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.month));
    g.game->m_calendar->m_month = c.month;
    market->rerollContrabandPorts();
    // The tip is told directly and not through a paid round, so the script starts with the choice
    // of the good; there is no draw for the tip's chance or its kind.
    script({c.goodDraw, c.portDraw});
    t->tellContrabandTip();
    KVScriptRandom(nullptr, 0);
    const CAppTavernForm::Tip& tip = t->lastTip();
    ASSERT_EQ(tip.outcome, CAppTavernForm::kContrabandTip);
    EXPECT_EQ(tip.good, c.good);
    EXPECT_EQ(tip.month, c.next);
    EXPECT_EQ(tip.port, market->getNextContrabandPort(c.good, c.portDraw < 50 ? 1 : 0));
    const std::u16string said = g.text(t, ids::tavern_screens::kSpeech);
    EXPECT_TRUE(has(said, g.string(CAppGameForm::getMonthNameTextId(c.next))));
    EXPECT_TRUE(has(said, g.game->getPortName(tip.port)));
    EXPECT_TRUE(has(newestLog(), g.string(CAppGameForm::getGoodNameTextId(c.good))));
    // The market turns its month by this call: the ports that were next month's when the tip was
    // told become this month's. The port is compared after the turn because that is when a player
    // acting on the tip would arrive.
    market->rerollContrabandPorts();
    EXPECT_TRUE(market->isContrabandThisMonth(tip.port, c.good)) << "the month turned: the port forbids it now";
  }
  // With only tobacco of the two unlocked, the tip is of tobacco.
  g.game->m_goods[kAppGoodsWine] = 0;
  script({99, 0});
  t->tellContrabandTip();
  EXPECT_EQ(t->lastTip().good, kAppGoodsTobacco);
}

TEST_F(Tavern, GemsAreNeverTheSubjectOfACheapTip) {
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  int cheap = 0, dearGems = 0;
  // These draws are not scripted, so the counts below are loose: they only show that both kinds of
  // tip turn up often enough for the check on gems to mean something.
  for (int i = 0; i < 400; ++i) {
    t->tellGoodsTip();
    const CAppTavernForm::Tip& tip = t->lastTip();
    ASSERT_TRUE(tip.outcome == CAppTavernForm::kCheapTip || tip.outcome == CAppTavernForm::kDearTip);
    if (tip.outcome == CAppTavernForm::kCheapTip) {
      ++cheap;
      EXPECT_NE(tip.good, kAppGoodsGems);
    } else if (tip.good == kAppGoodsGems) {
      ++dearGems;
    }
  }
  EXPECT_GT(cheap, 100);
  EXPECT_GT(dearGems, 0) << "a dear tip may well be of gems";
  // Draws that only ever give a cheap tip about gems end without a tip.
  script(std::vector<uint32_t>(5000, 99));
  // Equal draws lead to the same choice at every retry, so a search for another good has to give
  // up at some point. The check after it accepts any result except a cheap tip about gems.
  t->tellGoodsTip();
  KVScriptRandom(nullptr, 0);
  EXPECT_TRUE(t->lastTip().outcome != CAppTavernForm::kCheapTip || t->lastTip().good != kAppGoodsGems);
}

TEST_F(Tavern, TheTraderDrinksOnlyInTheHomePortAndTheTaskButtonOnlyInAStory) {
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->getGadget(CAppTavernForm::kTrader), nullptr);
  EXPECT_EQ(t->getGadget(CAppTavernForm::kTaskOffer), nullptr) << "free trade has no tasks";
  EXPECT_EQ(std::u16string(t->getTitle()),
            std::u16string(g.game->m_portList->getTavernName(g.game->getCurrentPort())));
  // The screens replace each other rather than pile up: after the press the trader stands directly
  // above the port, and his back button, gadget 1, puts a tavern there again. The program runs
  // between the steps so that closing and opening can finish.
  RunningGame::press(t, CAppTavernForm::kTrader);
  g.program.run(20);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort, kAppFormTrader}));
  RunningGame::press(g.forms->getTopForm(), 1);
  g.program.run(20);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort, kAppFormTavern}))
      << "the trader's back returns to the tavern";
  RunningGame::press(g.forms->getTopForm(), 1);
  g.program.run(20);

  // Any port but the home port will do. The one at index 1 is taken unless it is the home port
  // itself, and then the one at index 2.
  const int16_t away = g.game->getPortIdAt(1) == int16_t(captain()->m_homePort) ? g.game->getPortIdAt(2)
                                                                                 : g.game->getPortIdAt(1);
  g.game->setCurrentPort(away);
  t = openTavern();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getGadget(CAppTavernForm::kTrader), nullptr);
  EXPECT_NE(t->getGadget(CAppTavernForm::kRound), nullptr);
}

// The customs house reads the same kind of chance: items that push the catch
// chance below 0 leave an officer who finds nothing, never one who always
// does; one above 100 is a certain find.
TEST_F(Tavern, ACatchChanceBelowZeroFindsNothing) {
  const int16_t port = g.game->getCurrentPort();
  // Every contraband place is emptied first, then one is given to the current port for wine. The
  // hold of wine is then the only thing an officer can object to, whatever the new game had drawn.
  for (int16_t& p : g.game->m_market->m_contrabandPorts) p = COBJMarket::kNoPort;
  g.game->m_market->m_contrabandPorts[COBJMarket::kWineFirst] = port;
  const std::pair<int64_t, CAppContrabandForm::Outcome> cases[] = {
      {-500, CAppContrabandForm::kMissed}, {-1, CAppContrabandForm::kMissed}, {30000, CAppContrabandForm::kCertain}};
  for (auto [modifier, outcome] : cases) {
    SCOPED_TRACE(modifier);
    // Refilled for each case, since a find takes the whole quantity and would leave the next case
    // nothing to look for.
    captain()->m_holds[kAppGoodsWine] = {20, 70, 1400};
    g.game->m_modifiers[kAppModifierContraband] = modifier;
    // The script is set before the form is opened because the outcome is settled during opening.
    // All draws are 0, the lowest there is: at a chance below 0 even that finds nothing, unlike a
    // tip, where draw 0 still pays.
    script(std::vector<uint32_t>(100, 0));
    auto* customs = g.open<CAppContrabandForm>(kAppFormContraband, AppNewScreen(kAppFormContraband), 0);
    KVScriptRandom(nullptr, 0);
    ASSERT_NE(customs, nullptr);
    EXPECT_EQ(int(customs->outcome()), int(outcome));
    EXPECT_EQ(captain()->m_holds[kAppGoodsWine].quantity, outcome == CAppContrabandForm::kMissed ? 20 : 0);
    g.forms->closeForm(kAppFormContraband);
    g.program.run(20);
  }
}

// The keys walk the buttons that are there: the links of a removed button
// pass on to its neighbours.
TEST_F(Tavern, TheKeysWalkTheButtonsThatRemain) {
  // Sends the key straight to the form and drops the result; the tests judge a key by where the
  // focus ends.
  auto key = [](CKVFForm* f, uint32_t code) { (void)f->handleKey(code, 0, 1); };
  auto focus = [](CKVFForm* f) { return f->getGadgetHandler()->getFocusId(); };
  CAppTavernForm* t = openTavern();
  ASSERT_NE(t, nullptr);
  // The walk depends on this start: two steps right from the talk button reach the trader, and one
  // step back and one down reach the back button.
  EXPECT_EQ(focus(t), CAppTavernForm::kTalk);
  key(t, kKeyRight);
  key(t, kKeyRight);
  EXPECT_EQ(focus(t), CAppTavernForm::kTrader);
  key(t, kKeyDown);
  EXPECT_EQ(focus(t), CAppTavernForm::kTrader) << "no task button in free trade, and nothing below";
  key(t, kKeyLeft);
  key(t, kKeyDown);
  EXPECT_EQ(focus(t), CAppTavernForm::kBack);
  key(t, kKeyRight);
  EXPECT_EQ(focus(t), CAppTavernForm::kBack);

  for (ItemSlot& s : captain()->m_items) s = ItemSlot{};
  // Two dolls fill two of the three rows, so the third row's buttons are taken out and the links
  // of the back button must lead to the second row.
  for (uint16_t id : {710, 711}) captain()->addItem(id, -1);
  auto* sell = g.open<CAppTraderSellForm>(kAppFormTraderSell, AppNewScreen(kAppFormTraderSell), 0);
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(focus(sell), CAppTavernScreen::kBack);
  key(sell, kKeyUp);
  EXPECT_EQ(focus(sell), ids::trader_sell::kSell + 1) << "the third row is gone: up reaches the second's sell";
  key(sell, kKeyLeft);
  key(sell, kKeyUp);
  EXPECT_EQ(focus(sell), ids::trader_rows::kInfo);
  key(sell, kKeyLeft);
  // The way down passes over the missing third row just as the way up did: the second step ends on
  // the back button.
  key(sell, kKeyDown);
  key(sell, kKeyDown);
  EXPECT_EQ(focus(sell), CAppTavernScreen::kBack);
}

class TraderScreens : public Tavern {
 protected:
  void clearItems() {
    for (ItemSlot& s : captain()->m_items) s = ItemSlot{};
  }
  // The expected amounts are worked out from the item's own data, so the tests hold when a doll's
  // price changes. A negative result from load means the item could not be read.
  int64_t price(uint16_t id) {
    CDataItem item(g.game);
    EXPECT_GE(item.load(id), 0);
    return item.price();
  }
  bool owns(uint16_t id) {
    for (const ItemSlot& s : captain()->m_items)
      if (s.itemId == id) return true;
    return false;
  }
};

TEST_F(TraderScreens, ADollBoughtLeavesItsRowAndItsPlaceEmptyUntilTheStockChanges) {
  clearItems();
  COBJTrader* trader = g.game->m_trader;
  // The trader has three places, and 0 marks an empty one. A gap in the middle shows that rows do
  // not move up: item 715 stays in the third row.
  trader->m_stock[0] = 708;
  trader->m_stock[1] = 0;
  trader->m_stock[2] = 715;
  auto* buy = g.open<CAppTraderBuyForm>(kAppFormTraderBuy, AppNewScreen(kAppFormTraderBuy), 0);
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(std::u16string(buy->getTitle()), std::u16string(trader->m_character->m_fullName));
  // Gadget numbers step by 3 from row to row for the name, info and buy gadgets, but by 1 for the
  // frame and price. The third row is therefore kName + 6 and kBuy + 6, yet kPrice + 2 and kFrame
  // + 2.
  EXPECT_EQ(buy->getGadget(ids::trader_rows::kName + 3), nullptr) << "the empty place has no row";
  EXPECT_EQ(buy->getGadget(ids::trader_rows::kFrame + 1), nullptr);
  ASSERT_NE(buy->getGadget(ids::trader_rows::kName), nullptr);
  EXPECT_EQ(g.text(buy, ids::trader_rows::kName + 6), u"Doll of Heavy Hands");
  char16_t gold[64] = {};
  g.game->formatMoney(price(715), gold, 0);
  EXPECT_EQ(g.text(buy, ids::trader_rows::kPrice + 2), std::u16string(gold));

  // Look: the doll's page above the list.
  RunningGame::press(buy, ids::trader_rows::kInfo + 6);
  EXPECT_EQ(g.forms->getTopFormId(), kAppFormInfo);
  EXPECT_EQ(g.forms->getTopForm()->getArgument(), 715u);
  g.forms->closeForm(kAppFormInfo);
  g.program.run(20);

  // One gold short: a message box, and nothing changes.
  captain()->m_money = price(715) - 1;
  RunningGame::press(buy, ids::trader_buy::kBuy + 6);
  EXPECT_EQ(g.forms->getTopFormId(), kAppFormGameOk);
  EXPECT_EQ(trader->m_stock[2], 715);
  EXPECT_FALSE(owns(715));
  g.forms->closeForm(kAppFormGameOk);
  g.program.run(20);

  // Exactly the price is enough.
  captain()->m_money = price(715);
  // The same open form serves the second try, so this also checks that a sale takes the row out in
  // place, without the screen being opened again.
  RunningGame::press(buy, ids::trader_buy::kBuy + 6);
  EXPECT_EQ(captain()->m_money, 0);
  EXPECT_TRUE(owns(715));
  EXPECT_EQ(trader->m_stock[2], 0);
  EXPECT_EQ(buy->getGadget(ids::trader_buy::kBuy + 6), nullptr);
  EXPECT_EQ(buy->getGadget(ids::trader_rows::kFrame + 2), nullptr);
  EXPECT_NE(buy->getGadget(ids::trader_buy::kBuy), nullptr) << "the other row stays";
  RunningGame::press(buy, ids::trader_rows::kBack);
  g.program.run(20);
  EXPECT_EQ(g.aboveRoot(), std::vector<uint16_t>({kAppFormPort, kAppFormTrader}));

  // Reopened, the sold place is still empty; with nothing left the rows go.
  trader->m_stock[0] = 0;
  buy = g.open<CAppTraderBuyForm>(kAppFormTraderBuy, AppNewScreen(kAppFormTraderBuy), 0);
  ASSERT_NE(buy, nullptr);
  for (uint16_t id :
       {ids::trader_rows::kInfo, ids::trader_rows::kName, ids::trader_buy::kBuy, uint16_t(ids::trader_rows::kInfo + 3),
        uint16_t(ids::trader_rows::kInfo + 6), ids::trader_rows::kPrice, uint16_t(ids::trader_rows::kPrice + 1),
        uint16_t(ids::trader_rows::kPrice + 2), ids::trader_rows::kFrame, uint16_t(ids::trader_rows::kFrame + 1),
        uint16_t(ids::trader_rows::kFrame + 2)})
    EXPECT_EQ(buy->getGadget(id), nullptr) << id;
  EXPECT_FALSE(g.text(buy, ids::tavern_screens::kSpeech).empty());

  // A captain whose every item slot is taken pays for nothing.
  trader->m_stock[1] = 720;
  buy = g.open<CAppTraderBuyForm>(kAppFormTraderBuy, AppNewScreen(kAppFormTraderBuy), 0);
  // The slots are filled with an item that is no doll after the form is open. buy() is then called
  // with the place's index, 1 for the second row, and must leave both purse and stock as they
  // were.
  for (ItemSlot& s : captain()->m_items) s.itemId = 630;
  captain()->m_money = 5000000;
  buy->buy(1);
  EXPECT_EQ(captain()->m_money, 5000000);
  EXPECT_EQ(trader->m_stock[1], 720);
}

TEST_F(TraderScreens, TheSellListScrollsOverFiveDollsAndASaleStartsItAgain) {
  clearItems();
  for (uint16_t id : {710, 630, 711, 712, 713, 714}) captain()->addItem(id, -1);  // 630 is no doll
  captain()->m_money = 1000;
  auto* sell = g.open<CAppTraderSellForm>(kAppFormTraderSell, AppNewScreen(kAppFormTraderSell), 0);
  ASSERT_NE(sell, nullptr);
  // Item 630 lies between the dolls in the captain's slots but is not counted. The list is 710,
  // 711, 712, 713, 714, and with three rows in view it can scroll from 0 to 2.
  EXPECT_EQ(sell->count(), 5);
  const std::u16string greeting = g.text(sell, ids::tavern_screens::kSpeech);
  EXPECT_EQ(greeting, std::u16string(sell->greeting()));
  EXPECT_EQ(sell->getGadget(CAppTraderSellForm::kUp), nullptr);
  ASSERT_NE(sell->getGadget(CAppTraderSellForm::kDown), nullptr);
  char16_t half[64] = {};
  g.game->formatMoney(price(710) / 2, half, 0);
  EXPECT_EQ(g.text(sell, ids::trader_rows::kPrice), std::u16string(half)) << "the trader pays half";

  struct Step {
    uint16_t press;
    uint8_t scroll;
    bool up, down;
  };
  // Each step gives the button, the position after it and which arrows are left. An arrow that
  // leads nowhere is removed from the form, so its gadget is null at that end of the list.
  const Step steps[] = {{CAppTraderSellForm::kDown, 1, true, true},
                        {CAppTraderSellForm::kDown, 2, true, false},
                        {CAppTraderSellForm::kUp, 1, true, true},
                        {CAppTraderSellForm::kDown, 2, true, false}};
  for (const Step& s : steps) {
    // Somebody else's random text in between must not change the greeting.
    (void)g.game->getRandomText(kAppTextsBarkeep, g.game->getCurrentPort());
    RunningGame::press(sell, s.press);
    EXPECT_EQ(sell->scrollPosition(), s.scroll);
    EXPECT_EQ(sell->getGadget(CAppTraderSellForm::kUp) != nullptr, s.up);
    EXPECT_EQ(sell->getGadget(CAppTraderSellForm::kDown) != nullptr, s.down);
    EXPECT_EQ(g.text(sell, ids::tavern_screens::kSpeech), greeting) << "the screen keeps its own greeting";
  }
  // Scrolling past the end is no error: the call reports success and the position stays.
  EXPECT_EQ(sell->scroll(1), kKVOk);
  EXPECT_EQ(sell->scrollPosition(), 2) << "no further than the last three";

  // Row 1 at scroll 2 is the fourth doll.
  const uint16_t sold = sell->entry(3);
  EXPECT_EQ(sold, 713);
  RunningGame::press(sell, ids::trader_sell::kSell + 1);
  EXPECT_EQ(captain()->m_money, 1000 + price(713) / 2);
  EXPECT_FALSE(owns(713));
  EXPECT_TRUE(owns(630));
  EXPECT_EQ(sell->scrollPosition(), 0);
  EXPECT_EQ(sell->count(), 4);
  EXPECT_EQ(sell->getGadget(CAppTraderSellForm::kUp), nullptr);

  // A purse at the cap keeps its doll rather than lose the gold.
  captain()->m_money = COBJCharacter::kMoneyCap - price(710) / 2 + 1;
  const int64_t before = captain()->m_money;
  RunningGame::press(sell, ids::trader_sell::kSell);
  EXPECT_TRUE(owns(710));
  EXPECT_EQ(captain()->m_money, before);
  EXPECT_EQ(g.forms->getTopFormId(), kAppFormGameOk);
  g.forms->closeForm(kAppFormGameOk);
  g.program.run(20);

  // Without dolls the rows go and the arrows with them.
  clearItems();
  sell = g.open<CAppTraderSellForm>(kAppFormTraderSell, AppNewScreen(kAppFormTraderSell), 0);
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->count(), 0);
  for (uint16_t id : {ids::trader_rows::kInfo, ids::trader_rows::kName, ids::trader_sell::kSell,
                      uint16_t(ids::trader_sell::kSell + 1), uint16_t(ids::trader_sell::kSell + 2),
                      ids::trader_sell::kUp, ids::trader_sell::kDown, ids::trader_rows::kFrame})
    EXPECT_EQ(sell->getGadget(id), nullptr) << id;
}

// The task buttons of the tavern and the market, in a story game where a
// task character waits in one of them.
class TaskButtons : public storytest::StoryGame {
 protected:
  // Assembles a small task in memory, in which a character waits in the given building of the
  // start port, and runs it up to that wait. A failed ASSERT leaves only this function, so the
  // caller has to look at HasFatalFailure() itself.
  void waitIn(CAppGameForm& game, const char* building) {
    kvtask::Context context;
    std::string error;
    const std::filesystem::path root = std::filesystem::path(KV_SOURCE_DIR) / "resources";
    ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
    ASSERT_TRUE(kvtask::loadTexts((root / "tasks").string(), context, error)) << error;
    const std::string source = std::string("task 2\nport startport given\ncharacter bart key 1 first master\n") +
                               "place 1 at startport in " + building + "\ntalk bart arms-thanks\nhold fish 5\n";
    kvtask::Task task;
    ASSERT_TRUE(kvtask::assemble(source, context, task, error)) << error;
    // The index and the script both have to be in the resources before startTask(2) looks for the
    // task.
    index_.push_back({2, {}});
    res_.setIndex(index_);
    res_.addScript(2, task.script);
    ASSERT_EQ(game.getTasksManager()->startTask(2), kKVOk);
    game.getTasksManager()->runTask(2);
    // A case that expects no button would pass just as well if the task had never run, so the wait
    // is checked before any building is opened.
    ASSERT_EQ(game.getTasksManager()->getTaskWait(2), 8);
  }
  tasktest::Resources res_;
  std::vector<std::pair<int, tasktest::IndexRecord>> index_;
};

TEST_F(TaskButtons, TheMarketAndTheTavernOfferTheTalkOfTheCharacterWaitingThere) {
  struct Case {
    const char* waitsIn;
    uint16_t form;
    uint8_t kind;
    bool button;
  };
  // Each building is opened once with the character inside and once with him in the other one, so
  // a button shown for any waiting character would fail.
  const Case cases[] = {{"market", kAppFormMarketUpTo4, 2, true},
                        {"market", kAppFormTavern, 5, false},
                        {"tavern", kAppFormTavern, 5, true},
                        {"tavern", kAppFormMarketUpTo4, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waitsIn) + " " + std::to_string(c.form));
    CAppGameForm* game = newStoryGame(3);
    ASSERT_NE(game, nullptr);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
    waitIn(*game, c.waitsIn);
    if (HasFatalFailure()) return;
    // Emptied so that waitIn() lists task 2 once in the next case and not a second time.
    index_.clear();
    CKVFForm* screen = AppNewScreen(c.form);
    ASSERT_EQ(forms->openForm(c.form, screen, 0), kKVOk);
    EXPECT_EQ(screen->getGadget(ids::task_button::kTaskButton) != nullptr, c.button);
    // Without a button there is no offer to follow. The screen is left open, as the next case
    // begins with a new game.
    if (!c.button) continue;
    press(screen, ids::task_button::kTaskButton);
    EXPECT_TRUE(screen->isClosing()) << "the building gives way to the offer";
    auto* offer = dynamic_cast<CAppTaskAskForm*>(forms->getTopForm());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->building(), c.kind);
    EXPECT_NE(offer->getGadget(ids::task_ask::kFirstLine), nullptr);
  }
}

}  // namespace

namespace {

// The captain's dolls one row down a list of five, the way up and down both
// open, as the player sees them in a tall mode and a wide one.
TEST(TraderFrames, TheSellListOneRowDown) {
  for (auto [w, h, name] : {std::tuple{240, 320, "tavern/sell_240x320.png"}, std::tuple{640, 480, "tavern/sell_640x480.png"}}) {
    SCOPED_TRACE(name);
    gametest::RunningGame g;
    ASSERT_TRUE(g.start(w, h));
    for (ItemSlot& s : g.game->m_captain->m_items) s = ItemSlot{};
    // Five dolls and three rows: scrolled down by one, the list shows 713, 716 and 720, with one
    // doll hidden above and one below, which is what keeps both arrows on the screen.
    for (uint16_t id : {710, 713, 716, 720, 724}) g.game->m_captain->addItem(id, -1);
    auto* sell = g.open<CAppTraderSellForm>(kAppFormTraderSell, AppNewScreen(kAppFormTraderSell), 0);
    ASSERT_NE(sell, nullptr);
    ASSERT_EQ(sell->scroll(1), kKVOk);
    // Gives the screen time to come to rest, so that the picture compared does not depend on a
    // moment in between.
    g.program.run(200);
    gametest::expectGoldenFrame(name);
  }
}

}  // namespace
