// Trading: the arithmetic of purchases, sales, moves and the quantity
// dialog's maximum, and the market, hold, warehouse, transfer and guns
// screens above a running game, in every display mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_factory.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/app/app_form_registry.h"
#include "game/layout_ids/guns_and_ammo_ids.h"
#include "game/layout_ids/info_ids.h"
#include "game/layout_ids/market_ids.h"
#include "game/layout_ids/quantity_ids.h"
#include "game/layout_ids/stock_ids.h"
#include "game/layout_ids/trade_ids.h"
#include "game/layout_ids/transfer_ids.h"
#include "game/layout_ids/warehouse_contract_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_market_deals.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/economy/app_trade.h"
#include "game/model/tasks/app_object_task.h"
#include "game/screens/common/app_form_standin.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/buildings/app_form_game_warehouse_contract.h"
#include "game/screens/trade/app_form_game_cargo_buy_sell.h"
#include "game/screens/trade/app_form_game_guns_and_ammo.h"
#include "game/screens/trade/app_form_game_market.h"
#include "game/screens/trade/app_form_game_transfer.h"
#include "game/screens/trade/app_form_game_transfer_move.h"
#include "game/screens/trade/app_trade_support.h"
#include "platform/pf_display.h"
#include "tests/game/game_program.h"
#include "tests/game/screen_fit.h"

namespace {

namespace ids = layout_ids;

CargoHold hold(uint16_t q, uint32_t average, uint64_t total) {
  CargoHold h;
  h.quantity = q;
  h.averagePrice = average;
  h.totalPaid = total;
  return h;
}

void expectHold(const CargoHold& h, uint16_t q, uint32_t average, uint64_t total, const char* what) {
  EXPECT_EQ(h.quantity, q) << what;
  EXPECT_EQ(h.averagePrice, average) << what;
  EXPECT_EQ(h.totalPaid, total) << what;
}

TEST(TradeArithmetic, PurchasesAndSalesOfAStore) {
  struct Case {
    const char* what;
    CargoHold before;
    bool buy;
    int64_t n;
    int64_t price;
    bool warehouse;
    CargoHold after;
  } cases[] = {
      // 5 at 10 (50 paid) and 10 more at 8: 130 over 15 is 8 a unit; the hold keeps whole units.
      {"worked example, hold", hold(5, 10, 50), true, 10, 8, false, hold(15, 8, 120)},
      {"worked example, warehouse", hold(5, 10, 50), true, 10, 8, true, hold(15, 8, 130)},
      {"first purchase", hold(0, 0, 0), true, 7, 33, false, hold(7, 33, 231)},
      {"dear goods do not wrap", hold(0, 0, 0), true, 60000, 4000000000, true,
       hold(60000, 4000000000u, 240000000000000ull)},
      {"quantity stops at its limit", hold(65000, 1, 65000), true, 1000, 1, true, hold(65535, 1, 65535)},
      {"hold sale keeps the average", hold(10, 7, 70), false, 4, 0, false, hold(6, 7, 42)},
      {"warehouse sale works it out again", hold(3, 3, 10), false, 1, 0, true, hold(2, 3, 7)},
      {"last unit sold empties the store", hold(4, 9, 37), false, 4, 0, false, hold(0, 0, 0)},
      {"last unit sold, warehouse", hold(4, 9, 37), false, 4, 0, true, hold(0, 0, 0)},
  };
  for (const Case& c : cases) {
    CargoHold h = c.before;
    if (c.buy) apptrade::buyInto(h, c.n, c.price, !c.warehouse);
    else apptrade::sellFrom(h, c.n, c.warehouse);
    expectHold(h, c.after.quantity, c.after.averagePrice, c.after.totalPaid, c.what);
  }
}

TEST(TradeArithmetic, TheMaximumKey) {
  struct Case {
    const char* what;
    char kind;  // g goods, c cannons, s other supplies
    int64_t money, price, free, count, most, expected;
  } cases[] = {
      {"money decides", 'g', 100, 8, 50, 0, 0, 12},
      {"space decides", 'g', 10000, 8, 50, 0, 0, 50},
      {"less than one unit", 'g', 7, 8, 50, 0, 0, 0},
      {"no price to divide by", 'g', 1000, 0, 50, 0, 0, 0},
      {"a hold loaded beyond its size", 'g', 1000, 1, -30, 0, 0, 0},
      {"cannons by money", 'c', 12000, 6000, 100, 0, 20, 2},
      {"cannons by space, five units each", 'c', 600000, 6000, 23, 0, 20, 4},
      {"cannons by the ship's most", 'c', 600000, 6000, 500, 17, 20, 3},
      {"cannons at the most", 'c', 600000, 6000, 500, 20, 20, 0},
      {"shot below the cap", 's', 5000, 1000, 0, 10, 0, 5},
      {"shot stops at 99", 's', 1000000, 1000, 0, 90, 0, 9},
      {"shot at 99", 's', 1000000, 1000, 0, 99, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t got = 0;
    if (c.kind == 'g') got = apptrade::maxGoods(c.money, c.price, c.free);
    else if (c.kind == 'c') got = apptrade::maxCannons(c.money, c.price, c.free, c.count, c.most);
    else got = apptrade::maxSupply(c.money, c.price, c.count);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(TradeArithmetic, ASaleNeverPassesTheMoneyCap) {
  const Money cap = COBJCharacter::kMoneyCap;
  struct Case {
    Money money, price;
    int64_t n, expected;
  } cases[] = {{0, 100, 5, 5}, {cap - 250, 100, 5, 2}, {cap, 100, 5, 0}, {cap - 1, 0, 5, 5}, {cap - 100, 100, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(apptrade::saleThatFits(c.money, c.price, c.n), c.expected) << c.money;
}

TEST(TradeArithmetic, MovesCarryTheAveragePrice) {
  struct Case {
    const char* what;
    CargoHold from, to;
    int64_t n, free;
    int moved;
    CargoHold fromAfter, toAfter;
  } cases[] = {
      {"part of a batch", hold(10, 7, 70), hold(5, 10, 50), 4, 100, 1, hold(6, 7, 42), hold(9, 8, 78)},
      // 10 over 3 leaves a remainder that must not stay on the empty store.
      {"all of it", hold(3, 3, 10), hold(0, 0, 0), 3, 100, 1, hold(0, 0, 0), hold(3, 3, 9)},
      {"more than there is", hold(3, 3, 9), hold(0, 0, 0), 4, 100, 0, hold(3, 3, 9), hold(0, 0, 0)},
      {"more than fits", hold(30, 3, 90), hold(0, 0, 0), 21, 20, 0, hold(30, 3, 90), hold(0, 0, 0)},
      {"nothing", hold(3, 3, 9), hold(0, 0, 0), 0, 100, 0, hold(3, 3, 9), hold(0, 0, 0)},
  };
  for (const Case& c : cases) {
    CargoHold from = c.from, to = c.to;
    EXPECT_EQ(apptrade::moveBetween(from, to, c.n, c.free), c.moved) << c.what;
    expectHold(from, c.fromAfter.quantity, c.fromAfter.averagePrice, c.fromAfter.totalPaid, c.what);
    expectHold(to, c.toAfter.quantity, c.toAfter.averagePrice, c.toAfter.totalPaid, c.what);
  }
}

// --- the screens above a running game ---

class TradeScreens : public ::testing::Test {
 protected:
  void start(int w, int h, uint8_t mode = kAppGameModeFreeTrade) {
    ASSERT_TRUE(program.start(w, h));
    forms = program.app()->ui->getFormHandler();
    CKVFForm* form = AppNewScreen(kAppFormGameRoot);
    ASSERT_EQ(forms->openForm(kAppFormGameRoot, form, mode), kKVOk);
    g = dynamic_cast<CAppGameForm*>(form);
    ASSERT_NE(g, nullptr);
    g->newGame(0, nullptr);
    program.run(100);  // the port opens above the game
    ASSERT_NE(forms->findForm(kAppFormPort), nullptr);
    captain = g->m_captain;
    warehouse = g->m_warehouse;
  }
  void SetUp() override { start(240, 320); }

  CKVFForm* top() const { return forms->getTopForm(); }
  // Opens a trading screen above whatever is on top.
  CKVFForm* open(uint16_t formId, CKVFForm* screen, uint32_t argument) {
    EXPECT_EQ(forms->openForm(formId, screen, argument), kKVOk);
    program.run(50);
    return screen;
  }
  void press(uint16_t gadget) {
    settle();
    GadgetEvent e;
    e.gadgetId = gadget;
    e.kind = kGadgetEventButton;
    top()->onGadgetEvent(e);
    program.run(50);
  }
  void type(const char* keys) {
    settle();
    for (const char* k = keys; *k; ++k) top()->handleKey(uint8_t(*k), 0, 0);
    program.run(50);
  }
  // The form handler takes closed forms away on a later tick.
  void settle() {
    for (int i = 0; i < 50 && top() && top()->isClosing(); ++i) program.run(10);
  }
  int count(uint16_t formId) const {
    int n = 0;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
      if (f->getFormId() == formId && !f->isClosing()) ++n;
    return n;
  }
  void buyWarehouse(uint16_t capacity) {
    warehouse->m_capacity = capacity;
    captain->m_homePort = uint16_t(g->getCurrentPort());
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* g = nullptr;
  COBJCharacter* captain = nullptr;
  COBJWarehouse* warehouse = nullptr;
};

TEST_F(TradeScreens, APurchaseReopensTheMarketOnceWithTheNewFigures) {
  captain->m_money = 10000;
  const int16_t port = g->getCurrentPort();
  const int64_t price = g->m_market->getPrice(port, 614);
  ASSERT_GT(price, 0);
  const uint16_t before = captain->m_holds[0].quantity;
  CKVFForm* market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  EXPECT_EQ(std::u16string(market->getGadgetText(ids::market::kQuantity)), u"0");
  press(ids::market::kBuy);
  ASSERT_EQ(top()->getFormId(), kAppFormQuantity);
  type("3*");
  EXPECT_EQ(captain->m_holds[0].quantity, before + 3);
  EXPECT_EQ(captain->m_money, 10000 - 3 * price);
  EXPECT_EQ(count(kAppFormMarketUpTo4), 1) << "one fresh market, no second copy";
  CKVFForm* fresh = forms->findForm(kAppFormMarketUpTo4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, market);
  EXPECT_EQ(std::u16string(fresh->getGadgetText(ids::market::kQuantity)), u"3");
  program.run(200);
  EXPECT_EQ(forms->findForm(kAppFormMarketUpTo4), fresh) << "a market that found no change stays";
  EXPECT_NE(g->m_log, nullptr);
}

TEST_F(TradeScreens, TheDialogRefusesWithoutMoneyOrSpaceAndSellsWithinTheCap) {
  const int16_t port = g->getCurrentPort();
  const int64_t price = g->m_market->getPrice(port, 614);
  captain->m_money = price - 1;
  open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  press(ids::market::kBuy);
  type("^");
  EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kEntry)), u"0");
  type("\b1*");
  EXPECT_EQ(top()->getFormId(), kAppFormGameOk) << "short of gold";
  EXPECT_EQ(captain->m_holds[0].quantity, 0);
  forms->closeForm(kAppFormGameOk);
  program.run(50);

  captain->m_money = 1000000;
  const int64_t free = g->getModifier(1) / 100 - captain->getCargoLoad();
  press(ids::market::kBuy);
  char keys[32];
  snprintf(keys, sizeof keys, "%lld*", static_cast<long long>(free + 1));
  type(keys);
  EXPECT_EQ(top()->getFormId(), kAppFormGameOk) << "hold full";
  EXPECT_EQ(captain->m_holds[0].quantity, 0);
  forms->closeForm(kAppFormGameOk);
  program.run(50);

  // A hold loaded past 16 bits is full, not empty.
  captain->m_holds[3] = hold(40000, 1, 40000);
  captain->m_holds[4] = hold(25536, 1, 25536);  // 65,536 crates: 16 bits would read 0
  press(ids::market::kBuy);
  type("^");
  EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kEntry)), u"0");
  type("\b1*");
  EXPECT_EQ(top()->getFormId(), kAppFormGameOk) << "hold full";
  EXPECT_EQ(captain->m_holds[0].quantity, 0);
  forms->closeForm(kAppFormGameOk);
  captain->m_holds[3] = captain->m_holds[4] = CargoHold{};
  program.run(50);

  captain->m_holds[0] = hold(10, 1, 10);
  captain->m_money = COBJCharacter::kMoneyCap - 2 * price - 1;
  program.run(50);  // the market sees the new quantity and reopens
  press(ids::market::kSell);
  type("10*");
  EXPECT_EQ(captain->m_holds[0].quantity, 8) << "only what the purse can take is sold";
  EXPECT_EQ(captain->m_money, COBJCharacter::kMoneyCap - 1);
}

// The market's deals on the running game, as the dialog strikes them: a
// refusal changes nothing, a deal moves exactly units x price.
// Shortcut, on purpose: each row sets the purse, the stores or the hull
// directly and calls the deal itself, to reach edge states (the money cap,
// a full hold, a debt) that playing to would take hours; the screen tests
// above walk the same deals through the dialogs as a player does.
TEST_F(TradeScreens, TheMarketsDealsMoveExactlyWhatThePriceSays) {
  constexpr Money kCap = COBJCharacter::kMoneyCap;
  constexpr int64_t kBeyondTheRoom = -1;  // n: one more than the store has room for
  const uint16_t most = captain->getMaxCannons();
  const struct {
    const char* what;
    bool selling, supply, inWarehouse;
    uint16_t index;
    Money price, money;
    uint16_t held;
    int64_t n;
    deals::Answer answer;
    int64_t units;
    Money moneyAfter;
    uint16_t heldAfter;
  } cases[] = {
      {"bought", false, false, false, 0, 100, 1000, 0, 3, deals::Answer::kDone, 3, 700, 3},
      {"one piece of gold short", false, false, false, 0, 100, 299, 0, 3, deals::Answer::kShortOfMoney, 0, 299, 0},
      {"a purse in debt buys nothing", false, false, false, 0, 100, -100, 0, 1, deals::Answer::kShortOfMoney, 0, -100,
       0},
      {"the hold full", false, false, false, 2, 100, 1000000000, 0, kBeyondTheRoom, deals::Answer::kNoSpace, 0,
       1000000000, 0},
      {"the warehouse full", false, false, true, 2, 100, 1000, 5, 1, deals::Answer::kNoSpace, 0, 1000, 5},
      {"into the warehouse", false, false, true, 2, 100, 1000, 4, 1, deals::Answer::kDone, 1, 900, 5},
      {"sold", true, false, false, 0, 100, 1000, 10, 4, deals::Answer::kDone, 4, 1400, 6},
      {"more than is held", true, false, false, 0, 100, 1000, 10, 11, deals::Answer::kNothing, 0, 1000, 10},
      {"what the cap leaves room for", true, false, false, 0, 100, kCap - 250, 10, 10, deals::Answer::kDone, 2,
       kCap - 50, 8},
      {"nothing at the cap", true, false, false, 0, 100, kCap, 10, 1, deals::Answer::kNothing, 0, kCap, 10},
      {"out of the warehouse", true, false, true, 2, 100, 1000, 5, 5, deals::Answer::kDone, 5, 1500, 0},
      {"cannons up to the ship's most", false, true, false, market::kCannons, 6000, 100000, uint16_t(most - 1), 3,
       deals::Answer::kDone, 1, 94000, most},
      {"fire pots up to 99", false, true, false, market::kFirePots, 1000, 100000, 97, 5, deals::Answer::kDone, 2,
       98000, 99},
      {"chain shot short", false, true, false, market::kChainShots, 1000, 999, 0, 1, deals::Answer::kShortOfMoney, 0,
       999, 0},
      {"dolls sold, no more than held", true, true, false, market::kVoodooDolls, 12500, 0, 2, 5, deals::Answer::kDone,
       2, 25000, 0},
  };
  buyWarehouse(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CargoHold& h : captain->m_holds) h = CargoHold{};
    for (CargoHold& h : warehouse->m_goods) h = CargoHold{};
    captain->m_cannons = captain->m_firePots = captain->m_chainShots = captain->m_voodooDolls = 0;
    const market::Lot lot{c.supply, c.index, c.inWarehouse, c.price};
    auto held = [&]() -> uint16_t {
      if (c.supply) return *market::supplyCount(*captain, c.index);
      return market::goodsStore(*g, lot)->quantity;
    };
    if (c.supply) *market::supplyCount(*captain, c.index) = uint8_t(c.held);
    else *market::goodsStore(*g, lot) = hold(c.held, uint32_t(c.price), uint64_t(c.held) * uint64_t(c.price));
    captain->m_money = c.money;
    const int64_t n =
        c.n == kBeyondTheRoom ? market::holdCapacity(*g) - market::holdLoad(*g) + 1 : c.n;
    const market::Trade t = c.selling ? market::sell(*g, lot, n) : market::buy(*g, lot, n);
    EXPECT_EQ(t.answer, c.answer);
    EXPECT_EQ(t.units, c.units);
    EXPECT_EQ(captain->m_money, c.moneyAfter);
    EXPECT_EQ(held(), c.heldAfter);
  }
}

TEST_F(TradeScreens, SuppliesStopAtTheShipsMostAndAt99) {
  captain->m_money = 10000000;
  captain->m_cannons = 0;
  const int64_t most = captain->getMaxCannons();
  ASSERT_GT(most, 0);
  open(kAppFormGuns, AppNewScreen(kAppFormGuns), 0);
  press(ids::guns_and_ammo::kFirstBuy);
  type("3*");
  EXPECT_EQ(captain->m_cannons, 3);
  EXPECT_EQ(captain->m_money, 10000000 - 3 * 6000);
  EXPECT_EQ(std::u16string(top()->getGadgetText(ids::guns_and_ammo::kFirstCount)), u"3")
      << "the guns screen follows at once";
  // More cannons than the ship carries: only those up to its most are paid for.
  captain->m_cannons = uint8_t(most - 1);
  captain->m_money = 10000000;
  press(ids::guns_and_ammo::kFirstBuy);
  type("3*");
  EXPECT_EQ(captain->m_cannons, most);
  EXPECT_EQ(captain->m_money, 10000000 - 6000);
  const COBJLog* log = g->m_log;
  const auto& last = log->m_entries[(log->m_nextIndex + COBJLog::kEntryCount - 1) % COBJLog::kEntryCount];
  EXPECT_NE(std::u16string(last.text).find(u"Bought Cannons (1) "), std::u16string::npos)
      << "the log tells what was bought";
  captain->m_cannons = 3;
  captain->m_money = 10000000 - 3 * 6000;
  program.run(50);

  captain->m_firePots = 95;
  press(ids::guns_and_ammo::kFirstBuy + 1);
  type("^");
  EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kEntry)), u"4");
  type("*");
  EXPECT_EQ(captain->m_firePots, 99);
  press(ids::guns_and_ammo::kFirstSell + 1);
  type("200*");
  EXPECT_EQ(captain->m_firePots, 0) << "no more sold than the captain has";
  EXPECT_EQ(captain->m_money, 10000000 - 3 * 6000 - 4 * 1000 + 99 * 500);
}

// Each supply's prices as the guns screen shows them, and what its sale
// pays: half of what it costs.
TEST_F(TradeScreens, TheGunsScreensPricesAreThoseItsSalesPay) {
  const struct {
    const char* what;
    uint16_t row;
    uint8_t COBJCharacter::*count;
    const char16_t *buys, *sells;
    int64_t paid;
  } cases[] = {
      {"cannons", 0, &COBJCharacter::m_cannons, u"6000", u"3000", 3000},
      {"fire pots", 1, &COBJCharacter::m_firePots, u"1000", u"500", 500},
      {"chain shots", 2, &COBJCharacter::m_chainShots, u"1000", u"500", 500},
      {"voodoo dolls", 3, &COBJCharacter::m_voodooDolls, u"25000", u"12500", 12500},
  };
  open(kAppFormGuns, AppNewScreen(kAppFormGuns), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CKVFForm* guns = forms->findForm(kAppFormGuns);
    ASSERT_NE(guns, nullptr);
    EXPECT_EQ(std::u16string(guns->getGadgetText(uint16_t(ids::guns_and_ammo::kFirstBuyPrice + c.row))), c.buys);
    EXPECT_EQ(std::u16string(guns->getGadgetText(uint16_t(ids::guns_and_ammo::kFirstSellPrice + c.row))), c.sells);
    captain->*c.count = 2;
    captain->m_money = 1000;
    press(uint16_t(ids::guns_and_ammo::kFirstSell + c.row));
    type("1*");
    EXPECT_EQ(captain->*c.count, 1);
    EXPECT_EQ(captain->m_money, 1000 + c.paid);
    settle();
  }
}

TEST_F(TradeScreens, MovesGoBothWaysAndRefuseWhatDoesNotFit) {
  buyWarehouse(250);
  captain->m_holds[2] = hold(20, 5, 100);
  CKVFForm* view = open(kAppFormHoldUpTo4, AppNewScreen(kAppFormHoldUpTo4), 0);
  ASSERT_NE(view->getGadget(ids::stock::kTransfer), nullptr) << "the home port's hold view leads to the transfer";
  press(ids::stock::kTransfer);
  ASSERT_EQ(top()->getFormId(), kAppFormTransfer);
  press(ids::transfer::kRow + 2);
  type("^");
  EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kEntry)), u"20");
  type("\b\b12*");
  expectHold(captain->m_holds[2], 8, 5, 40, "hold after storing");
  expectHold(warehouse->m_goods[2], 12, 5, 60, "warehouse after storing");
  ASSERT_EQ(count(kAppFormTransfer), 1);
  press(ids::stock::kWarehouseTab);  // the warehouse tab: goods come aboard
  auto* transfer = dynamic_cast<CAppTransferForm*>(forms->findForm(kAppFormTransfer));
  ASSERT_NE(transfer, nullptr);
  EXPECT_EQ(transfer->tab(), 0);
  press(ids::transfer::kRow + 2);
  type("12*");
  expectHold(warehouse->m_goods[2], 0, 0, 0, "emptied warehouse");
  expectHold(captain->m_holds[2], 20, 5, 100, "hold after taking aboard");

  warehouse->m_goods[3] = hold(240, 2, 480);
  captain->m_holds[3] = hold(30, 2, 60);
  press(ids::stock::kHoldTab);  // back to the hold tab
  press(ids::transfer::kRow + 3);
  type("20*");
  EXPECT_EQ(warehouse->m_goods[3].quantity, 240) << "a move larger than the room moves nothing";
  EXPECT_EQ(captain->m_holds[3].quantity, 30);
  EXPECT_EQ(top()->getFormId(), kAppFormTransfer) << "the transfer shows itself again";
  press(ids::stock::kBack);
  EXPECT_EQ(forms->getTopFormId(), AppPickLayout(g, kAppHoldLayouts)) << "back to a fresh hold view";
}

// The dialogs' line names the count in the store they deal with, the hold
// or the warehouse, by one word that reads right for both: a sale from the
// warehouse view and a move out of the warehouse count the warehouse.
TEST_F(TradeScreens, TheDialogsLineCountsTheStoreItDealsWith) {
  buyWarehouse(250);
  captain->m_holds[0] = hold(7, 10, 70);
  warehouse->m_goods[0] = hold(5, 10, 50);
  const int64_t price = g->m_market->getPrice(g->getCurrentPort(), int16_t(kAppGoodFirst));
  const std::string p = std::to_string(price);
  const std::u16string priced = u"Price: " + std::u16string(p.begin(), p.end()) + u" ";
  const struct {
    uint16_t screen;
    uint32_t view;
    uint16_t button;
    std::u16string line;
  } cases[] = {{kAppFormMarketUpTo4, 0, ids::market::kBuy, priced + u"On hand: 7"},
               {kAppFormMarketUpTo4, 0, ids::market::kSell, priced + u"On hand: 7"},
               {kAppFormMarketUpTo4, 1, ids::market::kBuy, priced + u"On hand: 5"},
               {kAppFormMarketUpTo4, 1, ids::market::kSell, priced + u"On hand: 5"},
               {kAppFormTransfer, 0, ids::transfer::kRow, u"On hand: 5"},
               {kAppFormTransfer, 1, ids::transfer::kRow, u"On hand: 7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " view " << c.view << " button " << c.button);
    open(c.screen, AppNewScreen(c.screen), c.view);
    press(c.button);
    ASSERT_EQ(top()->getFormId(), kAppFormQuantity);
    ASSERT_NE(top()->getGadgetText(ids::quantity::kLine), nullptr);
    EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kLine)), c.line);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
}

// The move between the hold and the warehouse on the running game: exactly
// the room left is carried, one more is refused whole.
TEST_F(TradeScreens, AMoveFillsTheRoomToTheLastCrateAndNoFurther) {
  buyWarehouse(250);
  const struct {
    const char* what;
    bool toHold;
    uint16_t inHold, inWarehouse;
    int64_t n;
    deals::Answer answer;
    uint16_t holdAfter, warehouseAfter;
  } cases[] = {
      {"the warehouse filled", false, 30, 240, 10, deals::Answer::kDone, 20, 250},
      {"one crate beyond its room", false, 30, 240, 11, deals::Answer::kNoSpace, 30, 240},
      {"more than the hold has", false, 5, 0, 6, deals::Answer::kNothing, 5, 0},
      {"aboard", true, 0, 12, 12, deals::Answer::kDone, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CargoHold& h : captain->m_holds) h = CargoHold{};
    for (CargoHold& h : warehouse->m_goods) h = CargoHold{};
    captain->m_holds[3] = hold(c.inHold, 2, 2u * c.inHold);
    warehouse->m_goods[3] = hold(c.inWarehouse, 2, 2u * c.inWarehouse);
    EXPECT_EQ(market::carry(*g, 3, c.toHold, c.n), c.answer);
    EXPECT_EQ(captain->m_holds[3].quantity, c.holdAfter);
    EXPECT_EQ(warehouse->m_goods[3].quantity, c.warehouseAfter);
  }
  // The hold's own room: all of it taken aboard, then not one crate more.
  for (CargoHold& h : captain->m_holds) h = CargoHold{};
  const int64_t room = market::freeRoom(*g, false);
  ASSERT_GT(room, 0);
  ASSERT_LE(room + 1, 250);
  warehouse->m_goods[3] = hold(uint16_t(room + 1), 2, uint64_t(2 * (room + 1)));
  EXPECT_EQ(market::carry(*g, 3, true, room + 1), deals::Answer::kNoSpace);
  EXPECT_EQ(market::carry(*g, 3, true, room), deals::Answer::kDone);
  EXPECT_EQ(market::freeRoom(*g, false), 0);
}

TEST_F(TradeScreens, TheWarehouseContractGoesUpItsTiers) {
  buyWarehouse(0);
  captain->m_money = 100000;
  open(kAppFormWarehouseContract, AppNewScreen(kAppFormWarehouseContract), 0);
  EXPECT_EQ(top()->getGadget(ids::warehouse_contract::kToWarehouse), nullptr) << "no warehouse to go to yet";
  press(ids::warehouse_contract::kBuy);
  EXPECT_EQ(warehouse->m_capacity, 250);
  EXPECT_EQ(captain->m_money, 0) << "exactly the price leaves nothing";
  press(ids::warehouse_contract::kBuy);
  EXPECT_EQ(top()->getFormId(), kAppFormGameOk) << "short of gold";
  forms->closeForm(kAppFormGameOk);
  program.run(50);
  struct Tier {
    uint16_t capacity;
    Money price;
  } tiers[] = {{1000, 500000}, {2000, 1200000}, {5000, 5000000}, {9999, 10000000}};
  for (const Tier& t : tiers) {
    SCOPED_TRACE(testing::Message() << "row " << (&t - tiers));
    captain->m_money = t.price;
    press(ids::warehouse_contract::kBuy);
    EXPECT_EQ(std::make_tuple(warehouse->m_capacity, warehouse->m_value, captain->m_money),
              std::make_tuple(t.capacity, uint32_t(t.price), Money(0)));
  }
  EXPECT_EQ(top()->getGadget(ids::warehouse_contract::kBuy), nullptr) << "the largest warehouse has no next size";
  EXPECT_EQ(top()->getGadget(ids::warehouse_contract::kNextLine), nullptr);
  EXPECT_NE(top()->getGadget(ids::warehouse_contract::kToWarehouse), nullptr);
}

TEST(TradeRegistry, ThePortsBuildingsOpenTheTradingScreens) {
  KVFFactoryMap map;
  AppRegisterFormFactories(map);
  const struct {
    uint16_t formId;
    bool trading;
  } cases[] = {{kAppFormMarket, true},
               {kAppFormMarketUpTo4, true},
               {kAppFormHold, true},
               {kAppFormHoldUpTo4, true},
               {kAppFormWarehouse, true},
               {kAppFormWarehouseAway, true},
               {kAppFormWarehouseContract, true},
               {kAppFormTransfer, true},
               {kAppFormGuns, true},
               {kAppFormQuantity, true},
               {2225, false},
               {kAppFormTavern, false}};
  for (const auto& c : cases) {
    CKVFObject* screen = map.createScreen(c.formId);
    EXPECT_EQ(dynamic_cast<CAppTradeForm*>(screen) != nullptr, c.trading) << c.formId;
    delete screen;
  }
}

TEST_F(TradeScreens, TheMarketHidesWhatItMustAndTabsBetweenStores) {
  captain->m_money = 5000;
  CKVFForm* market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  EXPECT_EQ(market->getGadget(ids::market::kSell), nullptr) << "nothing to sell";
  EXPECT_EQ(market->getGadget(ids::market::kCaption + kAppGoodsGems), nullptr) << "no gems, no gems row";
  EXPECT_EQ(market->getGadget(ids::market::kWarehouseTab), nullptr) << "no warehouse bought";
  EXPECT_NE(market->getGadget(ids::market::kBuy), nullptr);
  market->markClosing();
  program.run(50);

  // Wine banned here this month: its whole row is gone from the full market.
  g->m_market->m_contrabandPorts[COBJMarket::kWineFirst] = g->getCurrentPort();
  market = open(kAppFormMarket, AppNewScreen(kAppFormMarket), 0);
  for (uint16_t row :
       {ids::market::kCaption, ids::market::kPrice, ids::market::kQuantity, ids::market::kBuy, ids::market::kSell})
    EXPECT_EQ(market->getGadget(uint16_t(row + kAppGoodsWine)), nullptr) << row;
  EXPECT_NE(market->getGadget(ids::market::kCaption + kAppGoodsTobacco), nullptr) << "tobacco is not banned";
  market->markClosing();
  program.run(50);

  buyWarehouse(250);
  warehouse->m_goods[1] = hold(4, 2, 8);
  market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  ASSERT_NE(market->getGadget(ids::market::kWarehouseTab), nullptr);
  press(ids::market::kHoldTab);  // the tab already shown
  EXPECT_EQ(forms->findForm(kAppFormMarketUpTo4), market);
  press(ids::market::kWarehouseTab);
  auto* view = dynamic_cast<CAppMarketForm*>(forms->findForm(kAppFormMarketUpTo4));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->view(), CAppMarketForm::kWarehouseView);
  EXPECT_EQ(std::u16string(view->getGadgetText(ids::market::kQuantity + 1)), u"4");
  EXPECT_NE(view->getGadget(ids::market::kSell + 1), nullptr) << "sells from the warehouse";
  press(ids::market::kSell + 1);
  type("4*");
  expectHold(warehouse->m_goods[1], 0, 0, 0, "sold out of the warehouse");
}

// A price above what the hold's goods cost shows in the dear colour, one
// below it in the cheap colour, an equal one as it was; tobacco banned here
// this month takes its whole row away, its Buy button too.
TEST_F(TradeScreens, PricesShowAgainstWhatWasPaidAndABanTakesTobaccosRow) {
  const int16_t port = g->getCurrentPort();
  const int64_t fish = g->m_market->getPrice(port, 614);
  ASSERT_GT(fish, 1);
  CKVFForm* market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  const auto fontOf = [&](CKVFForm* form, uint16_t id) {
    auto* label = dynamic_cast<CKVFGadgetLabel*>(form->getGadget(id));
    return label ? int(label->getFont()) : -1;
  };
  const int plain = fontOf(market, ids::market::kPrice);
  ASSERT_GE(plain, 0);
  market->markClosing();
  program.run(50);
  const struct {
    int64_t paid;
    int font;
  } cases[] = {{fish - 1, 80}, {fish + 1, 160}, {fish, plain}};
  for (const auto& c : cases) {
    captain->m_holds[0] = hold(2, uint32_t(c.paid), uint64_t(2 * c.paid));
    market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
    EXPECT_EQ(fontOf(market, ids::market::kPrice), c.font) << "paid " << c.paid << " against " << fish;
    market->markClosing();
    program.run(50);
  }

  g->m_goods[7] = 1;
  market = open(kAppFormMarket, AppNewScreen(kAppFormMarket), 0);
  EXPECT_NE(market->getGadget(ids::market::kBuy + kAppGoodsTobacco), nullptr)
      << "tobacco on sale while it is not banned";
  market->markClosing();
  program.run(50);
  g->m_market->m_contrabandPorts[COBJMarket::kTobaccoFirst] = port;
  market = open(kAppFormMarket, AppNewScreen(kAppFormMarket), 0);
  for (uint16_t row :
       {ids::market::kCaption, ids::market::kPrice, ids::market::kQuantity, ids::market::kBuy, ids::market::kSell})
    EXPECT_EQ(market->getGadget(uint16_t(row + kAppGoodsTobacco)), nullptr) << row;
  EXPECT_NE(market->getGadget(ids::market::kBuy + kAppGoodsWine), nullptr) << "wine is not banned";
}

// The centre of a gadget of the top form, on the display.
void tapGadget(gametest::GameProgram& program, CKVFForm* form, uint16_t id, int dx = -1, int dy = -1) {
  KVRect r{};
  form->getGadgetBounds(id, r);
  const KVRect& c = form->getContentRect();
  program.tap(c.x + r.x + (dx < 0 ? r.width / 2 : dx), c.y + r.y + (dy < 0 ? r.height / 2 : dy));
  program.run(50);
}

// The log of a trade and the prices in the purse's words: one text of each
// kind for any count (one crate reads as right as two), the sum grouped in
// the log and the market's price list, plain figures on the guns screen and in the hold, warehouse and
// transfer views, and the guns' dialog does not count crates.
TEST_F(TradeScreens, TradesAreLoggedInOneTextForEveryCountAndOnlyTheMarketGroupsPrices) {
  buyWarehouse(250);
  captain->m_holds[9] = hold(3, 12345, 37035);  // gems: the first day's price is 10000
  warehouse->m_goods[9] = hold(2, 1500, 3000);
  const struct {
    uint16_t screen;
    uint32_t argument;
    const char16_t *average, *price;
  } views[] = {{2760, 0, u"12345", u"10000"},
               {2600, 0, u"1500", u"10000"},
               {2612, 0, u"1500", u"10000"},
               {2612, 1, u"12345", u"10000"}};
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << v.screen << " from " << v.argument);
    CKVFForm* screen = open(v.screen, AppNewScreen(v.screen), v.argument);
    ASSERT_NE(screen->getGadgetText(ids::stock::kAverage + kAppGoodsGems), nullptr);
    ASSERT_NE(screen->getGadgetText(ids::stock::kPrice + kAppGoodsGems), nullptr);
    EXPECT_EQ(std::u16string(screen->getGadgetText(ids::stock::kAverage + kAppGoodsGems)), v.average);
    EXPECT_EQ(std::u16string(screen->getGadgetText(ids::stock::kPrice + kAppGoodsGems)), v.price);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
  {
    CKVFForm* market = open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
    ASSERT_NE(market->getGadgetText(ids::market::kPrice + kAppGoodsGems), nullptr);
    EXPECT_EQ(std::u16string(market->getGadgetText(ids::market::kPrice + kAppGoodsGems)), u"10,000")
        << "the market's price list is written as money";
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
  captain->m_holds[9] = CargoHold{};

  captain->m_money = 1000000;
  captain->m_cannons = 0;
  captain->m_holds[0] = hold(10, 1, 10);
  const struct {
    uint16_t screen, button;
    const char* keys;
    const char16_t* logged;
  } cases[] = {{kAppFormMarketUpTo4, ids::market::kBuy, "1*", u"Bought Fish (crates: 1) for "},
               {kAppFormMarketUpTo4, ids::market::kBuy, "2*", u"Bought Fish (crates: 2) for "},
               {kAppFormMarketUpTo4, ids::market::kSell, "1*", u"Sold Fish (crates: 1) for "},
               {kAppFormMarketUpTo4, ids::market::kSell, "2*", u"Sold Fish (crates: 2) for "},
               {kAppFormGuns, ids::guns_and_ammo::kFirstBuy, "1*", u"Bought Cannons (1) for 6,000 gold."},
               {kAppFormGuns, ids::guns_and_ammo::kFirstBuy + 1, "1*", u"Bought Fire pots (1) for 1,000 gold."},
               {kAppFormGuns, ids::guns_and_ammo::kFirstBuy + 1, "2*", u"Bought Fire pots (2) for 2,000 gold."},
               {kAppFormGuns, ids::guns_and_ammo::kFirstSell + 1, "1*", u"Sold Fire pots (1) for 500 gold."},
               {kAppFormGuns, ids::guns_and_ammo::kFirstSell + 1, "2*", u"Sold Fire pots (2) for 1,000 gold."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CKVFForm* screen = open(c.screen, AppNewScreen(c.screen), 0);
    if (c.screen == kAppFormGuns) {
      EXPECT_EQ(std::u16string(screen->getGadgetText(ids::guns_and_ammo::kFirstBuyPrice)), u"6000");
      EXPECT_EQ(std::u16string(screen->getGadgetText(ids::guns_and_ammo::kFirstBuyPrice + 3)), u"25000");
      EXPECT_EQ(std::u16string(screen->getGadgetText(ids::guns_and_ammo::kFirstSellPrice + 3)), u"12500");
    }
    tapGadget(program, screen, c.button);
    ASSERT_EQ(top()->getFormId(), kAppFormQuantity);
    EXPECT_EQ(std::u16string(top()->getGadgetText(ids::quantity::kHint)).find(u"crates"), std::u16string::npos);
    type(c.keys);
    const COBJLog* log = g->m_log;
    const auto& last = log->m_entries[(log->m_nextIndex + COBJLog::kEntryCount - 1) % COBJLog::kEntryCount];
    EXPECT_EQ(std::u16string(last.text).rfind(c.logged, 0), 0u) << std::string(last.text, last.text + 40);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
}

// The hold line (gadget 24) of every sheet that has one is string 2242, ":",
// the load (each crate aboard and each cannon's room) and "/", the hold's
// capacity, the figures plain and nothing between the colon and the load.
TEST_F(TradeScreens, TheHoldLineIsTheUnitAColonTheLoadAndTheCapacity) {
  buyWarehouse(250);
  for (CargoHold& h : captain->m_holds) h = CargoHold{};
  captain->m_holds[0] = hold(20, 10, 200);
  captain->m_holds[3] = hold(5, 10, 50);
  captain->m_cannons = 2;
  ASSERT_NE(captain->m_shipRecord, nullptr);
  const int64_t load = 25 + 2 * int64_t(captain->m_shipRecord->spacePerCannon);
  const int64_t capacity = g->getModifier(kAppModifierHold) / 100;
  char16_t unit[26] = {};
  program.app()->resourceManager->getString(2242, unit, 26);
  ASSERT_NE(unit[0], 0);
  const std::string figures = ":" + std::to_string(load) + "/" + std::to_string(capacity);
  const std::u16string expected = std::u16string(unit) + std::u16string(figures.begin(), figures.end());
  const struct {
    uint16_t screen;
    uint32_t argument;
  } sheets[] = {{kAppFormMarketUpTo4, 0}, {kAppFormHold, 0}, {kAppFormWarehouse, 0},
                {kAppFormTransfer, 0},    {kAppFormTransfer, 1}, {kAppFormGuns, 0}};
  for (const auto& s : sheets) {
    SCOPED_TRACE(testing::Message() << s.screen << " from " << s.argument);
    CKVFForm* screen = open(s.screen, AppNewScreen(s.screen), s.argument);
    ASSERT_NE(screen->getGadgetText(24), nullptr);
    EXPECT_EQ(std::u16string(screen->getGadgetText(24)), expected);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
}

// The purse line: string 2401 and the money grouped, straight after the
// name on the market (gadget 27), after a blank on the guns screen (25).
TEST_F(TradeScreens, ThePurseLineIsTheNameThenTheMoneyAsEachScreenJoinsThem) {
  captain->m_money = 1234567;
  char16_t name[26] = {};
  program.app()->resourceManager->getString(2401, name, 26);
  ASSERT_NE(name[0], 0);
  const struct {
    uint16_t screen, line;
    const char16_t* joint;
  } sheets[] = {{kAppFormMarketUpTo4, 27, u""}, {kAppFormMarket, 27, u""}, {kAppFormGuns, 25, u" "}};
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.screen);
    CKVFForm* screen = open(s.screen, AppNewScreen(s.screen), 0);
    ASSERT_NE(screen->getGadgetText(s.line), nullptr);
    EXPECT_EQ(std::u16string(screen->getGadgetText(s.line)), std::u16string(name) + s.joint + u"1,234,567");
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
  EXPECT_EQ(std::u16string(name), u"Purse:") << "the name carries its own colon, as the market joins it";
}

// Every trading screen opens the page of a good (of a weapon on the guns
// screen) by a tap on its row, and OK comes back to the same screen.
TEST_F(TradeScreens, EachScreenOpensTheGoodsPageByATapAndComesBack) {
  buyWarehouse(250);
  captain->m_holds[2] = hold(20, 5, 100);
  const struct {
    uint16_t screen, gadget;
    const char16_t* title;
  } cases[] = {{kAppFormMarketUpTo4, ids::market::kInfo, u"Fish"},
               {kAppFormMarket, ids::market::kInfo + 2, u"Timber"},
               {kAppFormHoldUpTo4, ids::stock::kInfo + 1, u"Cotton"},
               {kAppFormWarehouseUpTo4, ids::stock::kInfo + 4, u"Sugar"},
               {kAppFormTransfer, ids::stock::kInfo + 2, u"Timber"},
               {kAppFormGuns, ids::guns_and_ammo::kFirstInfo, u"Cannons"},
               {kAppFormGuns, ids::guns_and_ammo::kFirstInfo + 3, u"Voodoo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    CKVFForm* screen = open(c.screen, AppNewScreen(c.screen), c.screen == kAppFormTransfer ? 1 : 0);
    ASSERT_EQ(top(), screen);
    tapGadget(program, screen, c.gadget);
    ASSERT_EQ(top()->getFormId(), kAppFormInfo) << c.gadget;
    ASSERT_NE(top()->getTitle(), nullptr);
    EXPECT_NE(std::u16string(top()->getTitle()).find(c.title), std::u16string::npos);
    tapGadget(program, top(), ids::info::kOk);  // OK
    settle();
    EXPECT_EQ(top(), screen) << "back where the page was opened";
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
}

// Every amount keypad opens with the focus and its cursor on column 3, row
// 3, where the Deal key lies: a number typed and Enter strike the deal, as
// the keys alone play it (the bank, the lender, a purchase and a move).
TEST_F(TradeScreens, EveryAmountKeypadOpensOnDealSoTypingAndEnterDeal) {
  buyWarehouse(250);
  captain->m_money = 1000;
  captain->m_holds[2] = hold(20, 5, 100);
  const struct {
    const char* what;
    uint16_t screen;               // opened above the port
    std::vector<uint16_t> buttons;  // pressed on the way to the keypad
  } cases[] = {{"bank", kAppFormBank, {}},
               {"money lender", kAppFormMoneyLender, {}},
               {"market purchase", kAppFormMarketUpTo4, {ids::market::kBuy}},
               {"move to the warehouse", kAppFormHoldUpTo4, {ids::stock::kTransfer, ids::transfer::kRow + 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Money savings = captain->m_savings, debt = captain->m_debt;
    const uint16_t aboard = captain->m_holds[0].quantity, stored = warehouse->m_goods[2].quantity;
    open(c.screen, AppNewScreen(c.screen), 0);
    for (uint16_t button : c.buttons) press(button);
    CKVFForm* pad = top();
    ASSERT_EQ(pad->getGadgetHandler()->getFocusId(), ids::quantity::kKeypad);
    auto* keys = dynamic_cast<CKVFGadgetKeyboard*>(pad->getGadget(ids::quantity::kKeypad));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->cursorColumn(), 3);
    EXPECT_EQ(keys->cursorRow(), 3);
    ASSERT_NE(keys->keyAt(3, 3), nullptr);
    EXPECT_EQ(keys->keyAt(3, 3)->character, CAppQuantityForm::kCommitKey);
    type("2");
    pad->handleKey(13, 0, 1);  // Enter, as the window's key message brings it
    program.run(50);
    settle();
    switch (c.screen) {
      case kAppFormBank: EXPECT_EQ(captain->m_savings, savings + 2); break;
      case kAppFormMoneyLender: EXPECT_EQ(captain->m_debt, debt + 2); break;
      case kAppFormHoldUpTo4: EXPECT_EQ(warehouse->m_goods[2].quantity, stored + 2); break;
      default: EXPECT_EQ(captain->m_holds[0].quantity, aboard + 2); break;
    }
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(50);
  }
}

// Buys where a good is cheap with the pen, sells it where it is dear with the
// keys: the purse grows, and the market after the sale looks as it should.
class BuyLowSellHigh : public TradeScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override { start(GetParam().first, GetParam().second); }
};

TEST_P(BuyLowSellHigh, ByPenAndKeys) {
  // Prices part from the first day's minimum at the first month's roll.
  int16_t dear = -1;
  uint16_t good = 0;
  for (int week = 0; week < 8 && dear < 0; ++week) {
    g->endTurn();
    program.run(50);
    const int16_t here = g->getCurrentPort();
    for (int slot = 0; slot < 20 && dear < 0; ++slot) {
      const int16_t port = g->getPortIdAt(slot);
      if (port == here || !g->isPortOpen(port)) continue;
      for (uint16_t i = 0; i < 5 && dear < 0; ++i)
        if (g->m_market->getPrice(port, int16_t(614 + i)) > g->m_market->getPrice(here, int16_t(614 + i)) + 2) {
          dear = port;
          good = i;
        }
    }
  }
  ASSERT_GE(dear, 0) << "some good is dearer elsewhere";
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(50);
  captain->m_money = 1000;
  const Money start = captain->m_money;
  const uint16_t layout = AppPickLayout(g, kAppMarketLayouts);
  CKVFForm* market = open(layout, AppNewScreen(layout), 0);
  tapGadget(program, market, uint16_t(ids::market::kBuy + good));
  CKVFForm* dialog = top();
  ASSERT_EQ(dialog->getFormId(), kAppFormQuantity);
  KVRect keys{};
  dialog->getGadgetBounds(ids::quantity::kKeypad, keys);
  const int cell = keys.height / 4;  // four rows of square cells
  tapGadget(program, dialog, ids::quantity::kKeypad, cell * 1 + cell / 2, cell / 2);  // "2"
  // Deal is two cells wide: the pen on its right half deals too.
  tapGadget(program, dialog, ids::quantity::kKeypad, cell * 4 + cell / 2, cell * 3 + cell / 2);
  const uint16_t bought = captain->m_holds[good].quantity;
  ASSERT_EQ(bought, 2);

  g->setCurrentPort(dear);  // the voyage, as the sailing map will make it
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(50);
  open(layout, AppNewScreen(layout), 0);
  press(uint16_t(ids::market::kSell + good));
  type("^*");
  EXPECT_EQ(captain->m_holds[good].quantity, 0);
  EXPECT_GT(captain->m_money, start) << "sold dearer than bought";
  program.run(100);
  gametest::expectGoldenFrame("trade/market_after_sale_" + std::to_string(GetParam().first) + "x" +
                              std::to_string(GetParam().second) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, BuyLowSellHigh,
                         ::testing::Values(std::make_pair(240, 320), std::make_pair(640, 480)));

// A story game whose one running task waits here for 5 crates of fish
// (of 8 in all).
class TradeForATask : public TradeScreens {
 protected:
  void SetUp() override {
    start(240, 320, kAppGameModeStory);
    // The story's tasks start with its first chapter; this game gets an
    // empty manager of its own, which the game deletes with the world.
    if (!g->m_tasksManager) g->m_tasksManager = new COBJTasksManager(g);
    tasks = g->m_tasksManager;
    int slot = 0;
    while (slot < COBJTasksManager::kRunning && tasks->m_runningTasks[slot]) ++slot;
    ASSERT_LT(slot, COBJTasksManager::kRunning);
    auto* t = new COBJTask(tasks);
    t->m_taskIndex = 99;
    t->m_waitState = 17;
    const int16_t args[] = {g->getCurrentPort(), 0, 8, 5};
    for (int i = 0; i < 4; ++i) t->m_waitArgs[i] = args[i];
    tasks->m_runningTasks[slot] = t;
    captain->m_money = 100000;
    open(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0);
  }
  // The root form does not yet own a manager it did not make.
  void TearDown() override {
    if (g && g->m_tasksManager == tasks) {
      delete tasks;
      g->m_tasksManager = nullptr;
    }
  }
  int logEntries() const {
    int n = 0;
    for (const auto& e : g->m_log->m_entries) n += e.text[0] != 0;
    return n;
  }
  COBJTasksManager* tasks = nullptr;
};

TEST_F(TradeForATask, SellingRaisesWhatIsStillWantedAndBuyingItAllRunsTheTaskOn) {
  captain->m_holds[0] = hold(10, 1, 10);
  program.run(50);
  const int logged = logEntries();
  press(ids::market::kSell);
  type("6*");
  EXPECT_EQ(tasks->getWaitArg3(99), 8) << "raised by 6, but never above the task's total";
  EXPECT_EQ(logEntries(), logged) << "a sale the task counts is not logged";
  press(ids::market::kBuy);
  type("7*");
  EXPECT_EQ(tasks->getWaitArg3(99), 1);
  EXPECT_EQ(logEntries(), logged + 1);
  EXPECT_EQ(tasks->findDeliveryTask(g->getCurrentPort()), 99);
  press(ids::market::kBuy);
  type("1*");
  EXPECT_EQ(tasks->findDeliveryTask(g->getCurrentPort()), -1) << "the wait was met and cleared";
  EXPECT_EQ(logEntries(), logged + 1) << "the purchase that serves the task is not logged";
  bool told = false;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i) told |= f->getFormId() == kAppFormGameOk;
  EXPECT_TRUE(told) << "the captain hears the errand is done";
}

// The name, figures and buttons of each goods row, left to right, stand at
// least a space apart, so that no two numbers read as one.
void expectRowsSpaced(const CKVFForm* screen, const std::string& where, int space) {
  for (uint16_t i = 0; i < 10; ++i) {
    std::vector<std::pair<uint16_t, KVRect>> row;
    for (uint16_t base : {ids::stock::kCaption, ids::stock::kQuantity, ids::stock::kAverage, ids::stock::kPrice,
                          ids::market::kBuy, ids::market::kSell, ids::transfer::kRow}) {
      const uint16_t id = uint16_t(base + i);
      KVRect r{};
      if (!screen->getGadget(id)) continue;
      screen->getGadgetBounds(id, r);
      if (r.width > 0) row.push_back({id, r});
    }
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    for (size_t n = 1; n < row.size(); ++n) {
      const KVRect& left = row[n - 1].second;
      EXPECT_GE(row[n].second.x - (left.x + left.width), space)
          << where << " gadget " << row[n].first << " close after " << row[n - 1].first;
    }
  }
}

// The widest of the ship names a yard gives the ships it sells (vT00).
std::u16string widestShipName(CKVFFontManager* fonts) {
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(KV_FOURCC('v', 'I', '0', '0'), 1);
  const uint32_t count = index && lock.size() >= 2 ? uint32_t(index[0] << 8 | index[1]) : 0;
  std::u16string widest;
  for (uint32_t id = 1; id <= count; ++id) {
    const uint8_t* text = lock.lock(KV_FOURCC('v', 'T', '0', '0'), uint16_t(id));
    std::u16string name;
    for (uint32_t i = 0; text && i < lock.size() && text[i] != 0; ++i) name += char16_t(text[i]);
    if (fonts->getTextWidth(name.c_str(), 0) > fonts->getTextWidth(widest.c_str(), 0)) widest = name;
  }
  return widest;
}

// A free-trade game in its home port, with a warehouse of 250 rented there.
CAppGameForm* startAtHomeWithAWarehouse(gametest::GameProgram& program, int w, int h) {
  EXPECT_TRUE(program.start(w, h));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  CKVFForm* root = AppNewScreen(kAppFormGameRoot);
  EXPECT_EQ(forms->openForm(kAppFormGameRoot, root, kAppGameModeFreeTrade), kKVOk);
  auto* g = dynamic_cast<CAppGameForm*>(root);
  EXPECT_NE(g, nullptr);
  if (!g) return nullptr;
  g->newGame(0, nullptr);
  program.run(100);
  g->m_captain->m_homePort = uint16_t(g->getCurrentPort());
  g->m_warehouse->m_capacity = 250;
  return g;
}

// The captain's ship stands on every goods sheet of every mode, with the
// fewest rows and with every row a full hold and warehouse show (gems and
// every sell button): her picture by class, whole inside the sheet and
// clear of every other gadget. The guns screen heads
// its count and both price columns, each heading ending where its figures end.
TEST(TradeScreensLayout, TheShipStandsOnTheSheetsAndTheGunsPricesHaveHeadings) {
  const std::vector<uint16_t> all = {kAppFormMarket,      kAppFormMarketUpTo7, kAppFormMarketUpTo6, kAppFormMarketUpTo5,
                                     kAppFormMarketUpTo4, 2760,                2763,                2762,
                                     2761,                2764,                2600,                2628,
                                     2627,                2626,                2625,                kAppFormTransfer,
                                     kAppFormGuns};
  const struct {
    char mode;
    int w, h;
    bool fullHold = false;
  } modes[] = {{'C', 240, 240}, {'C', 240, 240, true}, {'D', 240, 320}, {'D', 240, 320, true},
               {'E', 320, 240}, {'E', 320, 240, true}, {'J', 480, 640}, {'J', 480, 640, true},
               {'K', 640, 480}, {'K', 640, 480, true}};
  for (const auto& m : modes) {
    gametest::GameProgram program;
    CAppGameForm* g = startAtHomeWithAWarehouse(program, m.w, m.h);
    ASSERT_NE(g, nullptr);
    CKVFFormHandler* forms = program.app()->ui->getFormHandler();
    for (int i = 0; i < 10; ++i) g->m_warehouse->m_goods[i] = hold(uint16_t(5 + i), 20, 100 + 20 * i);
    // A full hold: every market row has its sell button, gems too.
    if (m.fullHold)
      for (int i = 0; i < 10; ++i) g->m_captain->m_holds[i] = hold(uint16_t(1 + i), 20, 20 * (1 + i));
    for (uint16_t id : all) {
      const std::string name = std::string(1, m.mode) + (m.fullHold ? " full" : "") + " form " + std::to_string(id);
      SCOPED_TRACE(name);
      ASSERT_EQ(forms->openForm(id, AppNewScreen(id), 0), kKVOk);
      program.run(60);
      CKVFForm* sheet = forms->getTopForm();
      const CKVFGadget* ship = sheet->getGadget(ids::trade::kShipPicture);
      gametest::writeFrameTo(std::getenv("KV_TRADE_FRAMES"),
                             std::string(1, m.mode) + (m.fullHold ? "_full" : "") + "_ship_" + std::to_string(id));
      EXPECT_NE(ship, nullptr) << "the ship is left off";
      if (ship) {
        EXPECT_EQ(sheet->getGadgetValue(ids::trade::kShipPicture), shipyard::shipMarker(g->m_captain->m_shipType))
            << "her picture by class";
        const KVRect& r = ship->rect();
        const KVRect& c = sheet->getContentRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= c.width && r.y + r.height <= c.height);
        for (uint16_t n = 0; n < sheet->getGadgetHandler()->getCount(); ++n) {
          const CKVFGadget* o = sheet->getGadgetHandler()->getByIndex(n);
          const KVRect& q = o->rect();
          if (o == ship || q.width == 0 || q.height == 0) continue;
          EXPECT_FALSE(r.x < q.x + q.width && q.x < r.x + r.width && r.y < q.y + q.height && q.y < r.y + r.height)
              << "the ship lies over gadget " << o->getId();
        }
        // Her place is the layout's own: the same layout shown without the
        // screen's code puts her there too.
        const GadgetPlacement x = ship->xPlacement(), y = ship->yPlacement();
        ASSERT_EQ(forms->openForm(id, new CAppStandInForm(), 0), kKVOk);
        const CKVFGadget* laid = forms->getTopForm()->getGadget(ids::trade::kShipPicture);
        ASSERT_NE(laid, nullptr);
        for (const auto& [shown, layout] : {std::pair{x, laid->xPlacement()}, std::pair{y, laid->yPlacement()}}) {
          // An anchored place resolves against the gadgets the screen shows.
          EXPECT_EQ(shown.anchored, layout.anchored) << "the screen moves her";
          if (!layout.anchored) {
            EXPECT_EQ(shown.value, layout.value) << "the screen moves her";
          }
          EXPECT_EQ(shown.anchorId, layout.anchorId) << "the screen moves her";
          EXPECT_EQ(shown.anchorAlignment, layout.anchorAlignment) << "the screen moves her";
          EXPECT_EQ(shown.offset, layout.offset) << "the screen moves her";
        }
      }
      if (id == kAppFormGuns) {
        const struct {
          uint16_t heading, column;
          const char16_t* text;
        } heads[] = {{40, ids::guns_and_ammo::kFirstCount, u"Have"},
                     {41, ids::guns_and_ammo::kFirstBuyPrice, u"Buy at"},
                     {42, ids::guns_and_ammo::kFirstSellPrice, u"Sell at"}};
        for (const auto& h : heads) {
          const CKVFGadget* heading = sheet->getGadget(h.heading);
          const CKVFGadget* figures = sheet->getGadget(h.column);
          ASSERT_TRUE(heading && figures) << h.heading;
          EXPECT_EQ(std::u16string(sheet->getGadgetText(h.heading)), h.text);
          EXPECT_EQ(heading->rect().x + heading->rect().width, figures->rect().x + figures->rect().width)
              << "heading " << h.heading << " ends where its figures end";
          EXPECT_LT(heading->rect().y + heading->rect().height, figures->rect().y + 1) << h.heading << " stands above";
        }
      }
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(30);
    }
  }
}

// Every trading screen in every display mode, with a warehouse rented and
// without (its buttons and tabs removed): each gadget lies inside the form's
// content, below the title, and no two texts, tabs or buttons overlap (the
// goods' information buttons lie over their names on purpose), and a sheet
// nearly as wide as the display leaves none of the port showing beside it.
TEST(TradeScreensLayout, EveryScreenFitsEveryMode) {
  const struct {
    char mode;
    int w, h;
  } modes[] = {{'C', 240, 240}, {'D', 240, 320}, {'E', 320, 240}, {'J', 480, 640}, {'K', 640, 480}};
  const uint16_t screens[] = {kAppFormMarket,    kAppFormMarketUpTo4,   kAppFormHold,
                              kAppFormWarehouse, kAppFormWarehouseAway, kAppFormWarehouseContract,
                              kAppFormTransfer,  kAppFormGuns,          kAppFormQuantity};
  const char* frames = std::getenv("KV_TRADE_FRAMES");
  // What must stand apart: texts, tabs and buttons, but the goods' names,
  // whose buttons lie over them.
  const auto apart = [](const CKVFGadget& g) {
    const bool info = g.getId() >= 3612 && g.getId() < 3622;
    return dynamic_cast<const CKVFGadgetLabel*>(&g) || dynamic_cast<const CKVFGadgetCheckbox*>(&g) ||
           (dynamic_cast<const CKVFGadgetButton*>(&g) && !info);
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(testing::Message() << "row " << (&m - modes));
    gametest::GameProgram program;
    CAppGameForm* g = startAtHomeWithAWarehouse(program, m.w, m.h);
    ASSERT_NE(g, nullptr);
    CKVFFormHandler* forms = program.app()->ui->getFormHandler();
    // The hold paid the dearest each good is sold for, the widest figures
    // its columns are asked to hold; the warehouse paid little.
    const uint32_t dearest[10] = {100, 150, 250, 600, 1000, 3000, 6000, 8000, 10000, 25000};
    for (int i = 0; i < 10; ++i) g->m_captain->m_holds[i] = hold(uint16_t(10 + i), dearest[i], 10ull * dearest[i]);
    for (int i = 0; i < 10; ++i) g->m_warehouse->m_goods[i] = hold(uint16_t(5 + i), 20, 100 + 20 * i);
    g->m_captain->m_money = 1234567;
    // The ship of the widest name a yard sells.
    const std::u16string shipName = widestShipName(program.app()->fontManager);
    ASSERT_FALSE(shipName.empty());
    KVFWStrCopy(g->m_captain->m_shipName, COBJCharacter::kNameLength + 1, shipName.c_str());
    for (const bool rented : {true, false})
      for (uint16_t id : screens) {
        if (!rented && id != kAppFormMarket && id != kAppFormHold && id != kAppFormTransfer) continue;
        g->m_warehouse->m_capacity = rented ? 250 : 0;
        CKVFForm* screen = AppNewScreen(id);  // the quantity dialog: buying and selling
        ASSERT_NE(screen, nullptr) << id;
        if (id == kAppFormQuantity) {
          ASSERT_EQ(forms->openForm(kAppFormMarketUpTo4, AppNewScreen(kAppFormMarketUpTo4), 0), kKVOk);
          program.run(30);
        }
        ASSERT_EQ(
            forms->openForm(id, screen, id == kAppFormQuantity ? uint32_t(kAppFormMarketUpTo4) + 2201u * 65536u : 0u),
            kKVOk)
            << id;
        program.run(60);
        const std::string name = std::string(1, m.mode) + (rented ? "_" : "_away_") + std::to_string(id);
        gametest::expectGadgetsFit(screen, name, apart);
        gametest::expectSheetCoversTheSides(screen, m.w, name);
        expectRowsSpaced(screen, name, program.app()->fontManager->getSpaceWidth(0));
        // The ship's name, the goods' names and the lines under the rows stand in one row each.
        for (uint16_t line : {uint16_t(3610), uint16_t(24), uint16_t(25), uint16_t(26), uint16_t(27)})
          gametest::expectOneRow(screen, line, name);
        for (uint16_t i = 0; i < 10; ++i) gametest::expectOneRow(screen, uint16_t(3560 + i), name);
        gametest::writeFrameTo(frames, name);
        forms->closeFormsAbove(kAppFormPort, 0);
        program.run(30);
      }
    // Goods 5 to 8 locked, as a story begins: the transfer takes their rows
    // away but their market prices, which keep their rows' places.
    g->m_warehouse->m_capacity = 250;
    for (uint16_t i = 5; i <= 8; ++i) g->m_goods[i] = 0;
    for (const uint32_t tab : {0u, 1u}) {
      const std::string name = std::string(1, m.mode) + "_locked_2612_tab" + std::to_string(tab);
      CKVFForm* screen = AppNewScreen(kAppFormTransfer);
      ASSERT_EQ(forms->openForm(kAppFormTransfer, screen, tab), kKVOk);
      program.run(60);
      gametest::expectGadgetsFit(screen, name, apart);
      expectRowsSpaced(screen, name, program.app()->fontManager->getSpaceWidth(0));
      KVRect above{}, below{};
      for (uint16_t i = 0; i < 10; ++i) {
        const bool locked = i >= 5 && i <= 8;
        EXPECT_EQ(screen->getGadget(uint16_t(ids::stock::kCaption + i)) == nullptr, locked) << name << " good " << i;
        EXPECT_EQ(screen->getGadget(uint16_t(ids::stock::kQuantity + i)) == nullptr, locked) << name << " good " << i;
        ASSERT_NE(screen->getGadget(uint16_t(ids::stock::kPrice + i)), nullptr) << name << " good " << i;
        screen->getGadgetBounds(uint16_t(ids::stock::kPrice + i), below);
        if (i > 0) {
          EXPECT_GE(below.y, above.y + above.height) << name << " price " << i << " stands below the last";
        }
        above = below;
      }
      gametest::writeFrameTo(frames, name);
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(30);
    }
  }
}

}  // namespace
