// The ship and the shipyard: the repair quote, what a purse covers and the
// difference suffix as tables; the ship status screen's values; buying a
// ship and mending the hull above a running game; the ways out of the yard;
// and every screen laid out in every display mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_graphic.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/layout_ids/guns_and_ammo_ids.h"
#include "game/layout_ids/ship_ids.h"
#include "game/layout_ids/ship_screen_ids.h"
#include "game/layout_ids/shipyard_buy_ids.h"
#include "game/layout_ids/shipyard_ids.h"
#include "game/layout_ids/shipyard_repair_ids.h"
#include "game/layout_ids/trade_ids.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/buildings/app_form_game_shipyard.h"
#include "game/screens/buildings/app_form_game_shipyard_buy.h"
#include "game/screens/buildings/app_form_game_shipyard_repair.h"
#include "game/screens/port/app_port_buildings.h"
#include "game/screens/trade/app_form_game_ship.h"
#include "platform/pf_display.h"
#include "tests/game/game_program.h"
#include "tests/game/port_info_fixture.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"

namespace {

namespace ids = layout_ids;

// The expected prices follow half the ship's value spread over the points of her full hull,
// fractions dropped: 30,000 over 36 points is 833, halved 416, and 16 missing points cost 16 * 416
// = 6,656. The price of a point depends on the maximum and not on the damage, so a sound hull
// still quotes 416 while its full price is 0. A maximum of 0 must give a price of 0 instead of
// dividing by it.
TEST(ShipyardRules, TheRepairQuote) {
  const struct {
    const char* what;
    uint32_t value;
    uint16_t maxHull, hull;
    uint16_t damage;
    uint32_t perPoint;
    // The product needs 64 bits: the last row's 65,535 * 32,768 is 2,147,450,880, but a dearer
    // point times as many points passes 32 bits, as the separate check after the loop shows.
    uint64_t full;
  } cases[] = {
      {"a sloop of 30,000 at 20 of 36", 30000, 36, 20, 16, 416, 6656},
      {"each division a whole quotient", 20001, 30, 29, 1, 333, 333},
      {"full hull", 30000, 36, 36, 0, 416, 0},
      {"no hull at all: nothing to mend, no division", 30000, 0, 0, 0, 0, 0},
      {"hull above a lowered maximum is no damage", 30000, 30, 36, 0, 500, 0},
      {"a dear ship cheap to mend", 2520000, 350, 0, 350, 3600, 1260000},
      {"the dearest point of the widest hull", 0xFFFFFFFFu, 1, 0, 1, 0x7FFFFFFFu, 0x7FFFFFFFull},
      {"64-bit price of 65,535 points", 0xFFFFFFFFu, 65535, 0, 65535, 32768, 65535ull * 32768},
  };
  for (const auto& c : cases) {
    const shipyard::RepairQuote q = shipyard::repairQuote(c.value, c.maxHull, c.hull);
    EXPECT_EQ(q.damage, c.damage) << c.what;
    EXPECT_EQ(q.pricePerPoint, c.perPoint) << c.what;
    EXPECT_EQ(q.fullPrice, c.full) << c.what;
  }
  // This price per point is higher than a quote in the table gives, so the multiplication is tried
  // on its own with the largest 32-bit factor.
  EXPECT_EQ(shipyard::repairPrice(65535, 0xFFFFFFFFu), 65535ull * 0xFFFFFFFFull) << "no 32-bit wrap";
}

// The purse is signed and the price unsigned, and both ends of that matter. A debt covers nothing,
// not even a price of 0, and the largest 64-bit price must stay unaffordable: turned into a signed
// number it would be -1, which an empty purse would seem to cover.
TEST(ShipyardRules, WhatThePurseCovers) {
  const struct {
    int64_t money;
    uint64_t price;
    bool covered;
  } cases[] = {{1000, 999, true},       {1000, 1000, true}, {999, 1000, false}, {0, 0, true},
               {-1, 0, false},          {-5000, 10, false}, {2000000000, 2000000000, true},
               {2000000000, 2000000001, false}, {0, 0xFFFFFFFFFFFFFFFFull, false}};
  for (const auto& c : cases)
    EXPECT_EQ(shipyard::affords(c.money, c.price), c.covered) << c.money << " for " << c.price;
}

// The suffix is the value less the base, in brackets with its sign, added to whatever text the
// buffer already holds: 12 against 15 gives (-3). Equal numbers add nothing.
TEST(ShipyardRules, TheDifferenceSuffix) {
  const struct {
    int64_t value, base;
    const char16_t* shown;
  } cases[] = {{20, 15, u"15 (+5)"}, {12, 15, u"15 (-3)"}, {15, 15, u"15"}, {0, 350, u"15 (-350)"}};
  for (const auto& c : cases) {
    // The buffer starts with 15 in every row, whatever the value, because only the appended part
    // is under test. That is why the last row reads 15 (-350) though its value is 0.
    char16_t out[40] = u"15";
    shipyard::appendDifference(out, 40, c.value, c.base, u" ");
    EXPECT_EQ(std::u16string(out), c.shown) << c.value << " from " << c.base;
  }
}

// The ship screens show the first picture of the type's set, the battle's
// ship whole (its first picture the battle's first of that type); the goods
// sheets show her by class in the set held through the game.
const struct OwnedShip {
  // The numbers move together: each step of 3 in set goes with 9 in blob and 1 in className, so
  // set 237 has 1700 and 2290, and set 240 has 1709 and 2291. The marker climbs by 1 in the same
  // way from 1426 to 1431, except for type 754, which has 1421 and not 1432. A new row cannot take
  // its marker from that pattern alone.
  uint16_t type, set, blob, className, marker;
} kOwnedShips[] = {{754, 255, 1754, 2296, 1421}, {756, 252, 1745, 2295, 1431}, {758, 240, 1709, 2291, 1427},
                   {760, 237, 1700, 2290, 1426}, {762, 246, 1727, 2293, 1429}, {764, 243, 1718, 2292, 1428},
                   {766, 249, 1736, 2294, 1430}};

TEST(ShipyardRules, EveryShipACaptainOwnsHasItsPicturesAndClass) {
  for (const auto& o : kOwnedShips) {
    const shipyard::ShipPicture p = shipyard::shipPicture(o.type);
    EXPECT_EQ(p.set, o.set) << o.type;
    EXPECT_EQ(p.blob, o.blob) << o.type;
    EXPECT_EQ(p.className, o.className) << o.type;
    EXPECT_EQ(shipyard::shipMarker(o.type), o.marker) << o.type;
  }
  // The owned types are the even numbers from 754 to 766, so this tries the odd ones beside and
  // between them, both sides of the range, and 0. Such a type has no picture set and no class
  // name, but its marker falls back to 1421, the same as type 754's, so the marker alone does not
  // tell an unknown type from a sloop.
  for (uint16_t other : {742, 753, 755, 767, 0, 768}) {
    EXPECT_EQ(shipyard::shipPicture(other).set, kKVNoId) << other;
    EXPECT_EQ(shipyard::shipPicture(other).className, 0) << other;
    EXPECT_EQ(shipyard::shipMarker(other), 1421) << other;
  }
}

// --- the screens above a running game ---

class ShipyardScreens : public ::testing::Test {
 protected:
  // Each test gets its own program and a new free trade game. The port screen is not there at
  // once: the ticks must run before it can be found, and the tests later close their own screens
  // back down to it.
  void SetUp() override {
    ASSERT_TRUE(program.start(240, 320));
    forms = program.app()->ui->getFormHandler();
    // The assignment sits inside the assertion so that a game that fails to open ends the setup
    // before g is used for the captain.
    ASSERT_NE(g = gametest::openNewGame(forms, kAppGameModeFreeTrade), nullptr);
    program.run(100);
    ASSERT_NE(forms->findForm(kAppFormPort), nullptr);
    captain = g->m_captain;
  }
  CKVFForm* top() const { return forms->getTopForm(); }
  template <class T>
  T* open(uint16_t formId, CKVFForm* screen) {
    // This cannot be an ASSERT, since gtest's fatal assertions return without a value and the
    // helper returns a pointer. A failed opening is therefore recorded while the helper goes on.
    EXPECT_EQ(forms->openForm(formId, screen, 0), kKVOk);
    program.run(50);
    // The result is the screen passed in, seen as T, and not whatever form is on top. It is null
    // when the screen made for that id is of another class, so callers check it before using it.
    return dynamic_cast<T*>(screen);
  }
  // The form may be gone afterwards: a closed one is removed on the next tick.
  void press(CKVFForm* form, uint16_t gadget) { gametest::pressAndRun(program, form, gadget); }
  std::u16string text(CKVFForm* form, uint16_t id) const {
    const char16_t* t = form->getGadgetText(id);
    return t ? std::u16string(t) : std::u16string(u"<none>");
  }
  // The ship for sale in the current port, set to a type and price.
  COBJPort* offer(uint16_t type, uint32_t price) {
    // The list is addressed by slot and the game names its port by id, so the id goes through
    // indexOfPort first. Passing the id straight to getPortAt would pick another slot or none.
    COBJPortList* list = g->m_portList;
    COBJPort* port = list->getPortAt(list->indexOfPort(g->getCurrentPort()));
    EXPECT_EQ(port->m_shipType->load(type), kKVOk);
    // Only the type and price of the offer change. A price of 0 is allowed, and the purchase test
    // uses it to show that a debtor is refused even then.
    port->m_shipPrice = price;
    return port;
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* g = nullptr;
  COBJCharacter* captain = nullptr;
};

TEST_F(ShipyardScreens, TheStatusScreenShowsTheShipAndWhatItsItemsAdd) {
  // The first captain's sloop (hull 30, hold 75, 6 guns, reload 15) with
  // oak knees, five guns, two fire pots and two chain shots.
  captain->m_hull = 21;
  // Five guns at 5 each and these 12 make the 37 expected below, so the two fire pots and two
  // chain shots take no room in the hold.
  captain->m_holds[0].quantity = 12;
  auto* ship = open<CAppShipForm>(kAppFormShip, AppNewScreen(kAppFormShip));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(std::u16string(ship->getTitle()), std::u16string(captain->m_shipName));
  EXPECT_EQ(text(ship, ids::ship::kHull), u"21/33 (+3)") << "the oak knees' three points";
  EXPECT_EQ(text(ship, ids::ship::kHold), u"37/75") << "five guns take 25 and the fish 12";
  EXPECT_EQ(text(ship, ids::ship::kCannons), u"5 of 6");
  EXPECT_EQ(text(ship, ids::ship::kReload), u"15");
  EXPECT_EQ(text(ship, ids::ship::kFitting), u"Oak Knees");
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponName), u"Fire pots");
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponCount), u"2");
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponName + 1), u"Chain shot");
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponCount + 1), u"2");
  // The weapon rows have consecutive ids counted from the first name and the first count. A kind
  // the captain lacks leaves its labels in place with empty text, unlike the heading, which is
  // taken out when there is no special shot at all.
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponName + 2), u"") << "no voodoo dolls, no row";
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponCount + 2), u"");
  EXPECT_NE(ship->getGadget(ids::ship::kWeaponsHeading), nullptr);
  EXPECT_EQ(text(ship, ids::ship::kClassName), u"Sloop");
  EXPECT_EQ(ship->pictureSet(), 255);
  EXPECT_EQ(ship->getGadgetValue(ids::ship_screen::kPicture), 1754u);
  press(ship, ids::ship::kBack);
  EXPECT_EQ(forms->findForm(kAppFormShip), nullptr) << "back closes it";

  // Without special shot the heading goes too; a hold loaded past 16 bits
  // is shown as it is, not wrapped round to a light one.
  program.run(50);
  captain->m_firePots = captain->m_chainShots = 0;
  // Ten holds of 6,553 make 65,530, and the five guns' 25 bring the load to 65,555. Kept in 16
  // bits it would come out as 19 and pass for a nearly empty ship.
  for (CargoHold& h : captain->m_holds) h.quantity = 6553;
  ship = open<CAppShipForm>(kAppFormShip, AppNewScreen(kAppFormShip));
  EXPECT_EQ(ship->getGadget(ids::ship::kWeaponsHeading), nullptr);
  EXPECT_EQ(ship->getGadget(ids::ship::kWeaponsColumn), nullptr);
  EXPECT_EQ(text(ship, ids::ship::kFirstWeaponName), u"");
  EXPECT_EQ(text(ship, ids::ship::kHold), u"65555/75");
}

// Whatever ship the captain sails, each goods sheet and the ship screen
// draw her own pictures and name her class.
TEST_F(ShipyardScreens, TheSheetsAndTheShipScreenShowTheCaptainsShipByItsType) {
  // Home port and warehouse room are set once before the loop, since changing the ship's type
  // below leaves both alone.
  captain->m_homePort = uint16_t(g->getCurrentPort());
  g->m_warehouse->m_capacity = 250;
  const uint16_t sheets[] = {kAppFormMarket, kAppFormHold, kAppFormWarehouse, kAppFormTransfer, kAppFormGuns};
  for (const auto& o : kOwnedShips) {
    SCOPED_TRACE(testing::Message() << "ship type " << o.type);
    // Only the type is changed, without setShip, so the name, hull and cargo stay those of the
    // first ship. Pictures and class name must then come from the type by itself.
    captain->m_shipType = o.type;
    for (uint16_t sheet : sheets) {
      CKVFForm* screen = open<CKVFForm>(sheet, AppNewScreen(sheet));
      ASSERT_NE(screen, nullptr) << sheet;
      ASSERT_NE(screen->getGadget(ids::trade::kShipPicture), nullptr) << sheet;
      EXPECT_EQ(screen->getGadgetValue(ids::trade::kShipPicture), o.marker) << "sheet " << sheet;
      // Each sheet is closed down to the port and given ticks to go before the next opens, so
      // every one is opened over the same port screen.
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(30);
    }
    auto* ship = open<CAppShipForm>(kAppFormShip, AppNewScreen(kAppFormShip));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->pictureSet(), o.set);
    EXPECT_EQ(ship->getGadgetValue(ids::ship_screen::kPicture), o.blob);
    char16_t className[40] = {};
    program.app()->resourceManager->getString(o.className, className, 40);
    // A missing string would leave this buffer empty, and an equally empty label would then match
    // it. The assertion rules that out before the two are compared.
    ASSERT_NE(className[0], 0);
    EXPECT_EQ(text(ship, ids::ship::kClassName), std::u16string(className));
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
}

TEST_F(ShipyardScreens, BuyingAShip) {
  const struct {
    const char* what;
    int64_t money;
    uint32_t price;
    bool offered;
    // The purse after the attempt: the price is taken exactly, so 41,000 less 41,000 leaves 0, and
    // a refused purchase takes nothing.
    int64_t left;
  } cases[] = {
      {"short by one", 40999, 41000, false, 40999},
      {"exactly the price leaves nothing", 41000, 41000, true, 0},
      {"in debt", -1, 0, false, -1},
      {"at the cap, paid to the piece", COBJCharacter::kMoneyCap, 41000, true, COBJCharacter::kMoneyCap - 41000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    // A completed purchase leaves the captain in a type 756, so the sloop is restored for every
    // row; otherwise a refused row could not be told by its type.
    ASSERT_EQ(captain->setShip(754, u"Old Tub", 736, 20000), kKVOk);
    captain->m_cannons = 10;           // more than a sloop mounts
    // With ten guns at 5 each the load is 170, above even the schooner's 125. An overloaded
    // captain may still buy; the load matters only when he wants to sail.
    captain->m_holds[3].quantity = 120;  // more than a sloop holds
    captain->m_money = c.money;
    // Every port's offer is marked, to see it drawn again.
    for (int slot = 0; slot < 10; ++slot) g->m_portList->getPortAt(slot)->m_shipPrice = 1;
    offer(756, c.price);
    auto* buy = open<CAppShipYardBuyForm>(kAppFormShipForSale, new CAppShipYardBuyForm());
    ASSERT_NE(buy, nullptr) << c.what;
    EXPECT_EQ(buy->shipType(), 756) << c.what;
    EXPECT_EQ(text(buy, ids::shipyard_buy::kHull), u"60") << c.what;
    EXPECT_EQ(text(buy, ids::shipyard_buy::kHold), u"125") << c.what;
    EXPECT_EQ(text(buy, ids::shipyard_buy::kCannons), u"10") << c.what;
    EXPECT_EQ(text(buy, ids::shipyard_buy::kClassName), u"Schooner") << c.what;
    // The buy button is left out when the purse falls short, so a player cannot press it. The test
    // calls buyShip directly below to show that the deal refuses as well.
    EXPECT_EQ(buy->getGadget(ids::shipyard_buy::kBuy) != nullptr, c.offered) << c.what;
    // The name and the port's item offer are read before the purchase, because afterwards the form
    // closes and the deal draws new offers.
    const std::u16string name = std::u16string(buy->getTitle());
    const uint16_t fitting = g->getPortItemOffer(g->getCurrentPort());
    EXPECT_EQ(buy->buyShip(), c.offered) << c.what;
    EXPECT_EQ(captain->m_money, c.left) << c.what;
    // A closed form is removed on a later tick, so looking for it at once could still find it.
    program.run(50);
    if (c.offered) {
      EXPECT_EQ(captain->m_shipType, 756) << c.what;
      EXPECT_EQ(std::u16string(captain->m_shipName), name) << c.what;
      EXPECT_EQ(captain->m_items[0].itemId, fitting) << c.what << ": the old fitting went with the old ship";
      // What was paid becomes the ship's value, and that value later sets the price of mending her
      // hull.
      EXPECT_EQ(captain->m_shipValue, c.price) << c.what;
      EXPECT_EQ(captain->m_hull, captain->getMaxHull()) << c.what;
      EXPECT_EQ(captain->m_cannons, 10) << c.what << ": guns stay aboard";
      EXPECT_EQ(captain->m_holds[3].quantity, 120) << c.what << ": cargo stays aboard";
      EXPECT_EQ(forms->findForm(kAppFormShipForSale), nullptr) << c.what;
      // The ports were marked with a price of 1, so a slot still at its mark fails here: one
      // purchase draws new ships in all ten ports and not only in this one.
      for (int slot = 0; slot < 10; ++slot)
        EXPECT_GE(g->m_portList->getPortAt(slot)->m_shipPrice, 20000u) << c.what << ": port " << slot;
    } else {
      EXPECT_EQ(captain->m_shipType, 754) << c.what;
      EXPECT_EQ(forms->findForm(kAppFormShipForSale), buy) << c.what << ": the screen stays";
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(50);
    }
  }
}

// Buying a smaller ship succeeds with too much aboard, and the refusal comes from sailRefusal when
// leaving port. Both limits are broken here at first, and the answer is the one for the load, so
// the load is judged before the guns.
TEST_F(ShipyardScreens, CargoAndGunsTheNewShipCannotTakeKeepHerInPort) {
  ASSERT_EQ(captain->setShip(756, u"Wide Hold", 741, 40000), kKVOk);
  captain->m_cannons = 8;
  captain->m_holds[4].quantity = 80;
  captain->m_money = 50000;
  offer(754, 30000);
  auto* buy = open<CAppShipYardBuyForm>(kAppFormShipForSale, new CAppShipYardBuyForm());
  ASSERT_TRUE(buy->buyShip());
  // 8 guns take 40 and the sugar 80: 120 of a sloop's 75 (and her six gun ports).
  EXPECT_EQ(port::sailRefusal(captain->getCargoLoad(), g->getModifier(1), captain->m_cannons, captain->getMaxCannons()),
            2791);
  // Without the sugar the eight guns weigh 40 and fit a hold of 75, so the load no longer hinders
  // her. Eight guns for six ports is what remains, and the answer changes to 2792.
  captain->m_holds[4].quantity = 0;
  EXPECT_EQ(port::sailRefusal(captain->getCargoLoad(), g->getModifier(1), captain->m_cannons, captain->getMaxCannons()),
            2792);
}

// The price comes from the raised maximum: 30,000 over 33 is 909, halved 454. Taking the bare hull
// of 30 would give 500, so the fitting makes each point cheaper. All 13 missing points cost 5,902.
TEST_F(ShipyardScreens, MendingTheHull) {
  // The sloop of 30,000 with oak knees: 33 at most, 454 a point.
  const struct {
    const char* what;
    uint16_t hull;
    int64_t money;
    // The screen starts with the whole damage chosen, so this is how often the fewer button is
    // pressed: 7 presses on 13 leave 6 points, for 2,724.
    int fewer;       // points taken off the whole damage
    bool all;        // mend all, else the points chosen
    // This tells whether the screen closes, not whether the hull gained. Choosing none closes it
    // with nothing paid, while a sound hull, a short purse or a debt leaves it open.
    bool mended;
    uint16_t hullAfter;
    int64_t moneyAfter;
  } cases[] = {
      {"all of it", 20, 10000, 0, true, true, 33, 10000 - 13 * 454},
      {"six of thirteen", 20, 10000, 7, false, true, 26, 10000 - 6 * 454},
      {"none chosen pays nothing and goes", 20, 10000, 13, false, true, 20, 10000},
      {"one piece short", 20, 13 * 454 - 1, 0, true, false, 20, 13 * 454 - 1},
      {"exactly enough", 20, 13 * 454, 0, false, true, 33, 0},
      {"in debt mends nothing, not even for nothing", 20, -5, 13, false, false, 20, -5},
      {"a sound hull", 33, 10000, 0, true, false, 33, 10000},
      {"a sound hull, the chosen button", 33, 10000, 0, false, false, 33, 10000},
  };
  for (const auto& c : cases) {
    captain->m_shipValue = 30000;
    captain->m_hull = c.hull;
    captain->m_money = c.money;
    auto* repair = open<CAppShipYardRepairForm>(kAppFormHullRepair, new CAppShipYardRepairForm());
    ASSERT_NE(repair, nullptr) << c.what;
    EXPECT_EQ(repair->pricePerPoint(), 454u) << c.what;
    EXPECT_EQ(repair->damage(), 33 - c.hull) << c.what;
    EXPECT_EQ(repair->chosen(), repair->damage()) << c.what << ": the whole damage is chosen at first";
    for (int i = 0; i < c.fewer; ++i) press(repair, CAppShipYardRepairForm::kFewer);
    press(repair, c.all ? CAppShipYardRepairForm::kRepairAll : CAppShipYardRepairForm::kRepairChosen);
    EXPECT_EQ(captain->m_hull, c.hullAfter) << c.what;
    EXPECT_EQ(captain->m_money, c.moneyAfter) << c.what;
    EXPECT_EQ(forms->findForm(kAppFormHullRepair) == nullptr, c.mended) << c.what << ": closed once mended";
    // After a refusal the repair screen is still open and has to go before the next row, which
    // must read its damage and price from the new hull.
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(50);
  }
}

// The yard's deals on the running game: the repair mends no more than the
// damage whatever it is asked, and a ship is paid only once it is delivered.
// Shortcut, on purpose: each row sets the purse, the stores or the hull
// directly and calls the deal itself, to reach edge states (the money cap,
// a full hold, a debt) that playing to would take hours; the screen tests
// above walk the same deals through the dialogs as a player does.
TEST_F(ShipyardScreens, TheYardsDealsPayForWhatTheyDeliver) {
  // The sloop of 30,000 with oak knees: 33 at most, 454 a point.
  const struct {
    const char* what;
    // The points here are what is asked for, and the deal cuts them to the damage: 50 asked at
    // hull 20 mends 13 and charges for 13.
    uint16_t hull, points;
    int64_t money;
    // A purse one piece short mends nothing at all, even though 2,269 would pay for four of the
    // five points. The deal does not fall back to a smaller repair.
    deals::Answer answer;
    uint16_t hullAfter;
    int64_t moneyAfter;
  } repairs[] = {
      {"points beyond the damage mend the damage", 20, 50, 10000, deals::Answer::kDone, 33, 10000 - 13 * 454},
      {"some of it", 20, 5, 10000, deals::Answer::kDone, 25, 10000 - 5 * 454},
      {"one piece short", 20, 5, 5 * 454 - 1, deals::Answer::kShortOfMoney, 20, 5 * 454 - 1},
      {"a sound hull", 33, 1, 10000, deals::Answer::kNothing, 33, 10000},
  };
  for (const auto& c : repairs) {
    SCOPED_TRACE(c.what);
    captain->m_shipValue = 30000;
    captain->m_hull = c.hull;
    captain->m_money = c.money;
    EXPECT_EQ(shipyard::repair(*g, c.points), c.answer);
    EXPECT_EQ(captain->m_hull, c.hullAfter);
    EXPECT_EQ(captain->m_money, c.moneyAfter);
  }

  // This stays the right ship to compare with only while the refused rows come before the bought
  // one, since that purchase replaces her.
  const uint16_t shipBefore = captain->m_shipType;
  const struct {
    const char* what;
    uint16_t type;
    int64_t money;
    deals::Answer answer;
    int64_t moneyAfter;
  } ships[] = {
      {"a ship that cannot be delivered", 9999, 100000, deals::Answer::kNothing, 100000},
      {"nothing offered", 0, 100000, deals::Answer::kNothing, 100000},
      {"bought", 756, 50000, deals::Answer::kDone, 0},
  };
  for (const auto& c : ships) {
    SCOPED_TRACE(c.what);
    captain->m_money = c.money;
    // The price is 50,000 in every row and the refused rows carry 100,000, so the purse cannot be
    // why they fail. An answer of kNothing must leave both money and ship as they were, and so a
    // charge made before the ship is known to load would show.
    const deals::Answer answer = shipyard::buyShip(*g, {c.type, u"Swift", 0, 50000});
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(captain->m_money, c.moneyAfter);
    EXPECT_EQ(captain->m_shipType, answer == deals::Answer::kDone ? c.type : shipBefore);
  }
}

// With 31 of 33 there are two points to mend, which makes both ends of the choice quick to reach.
// The points and the price are texts redrawn after each press, so they are read again every time.
TEST_F(ShipyardScreens, TheChoiceStaysWithinTheDamageAndShowsItsPrice) {
  captain->m_shipValue = 30000;
  captain->m_hull = 31;
  captain->m_money = 1000;
  auto* repair = open<CAppShipYardRepairForm>(kAppFormHullRepair, new CAppShipYardRepairForm());
  EXPECT_EQ(text(repair, ids::shipyard_repair::kHull), u"31/33");
  EXPECT_EQ(text(repair, ids::shipyard_repair::kPoints), u"Planks to mend: 2");
  EXPECT_EQ(text(repair, ids::shipyard_repair::kPrice), u"The yard asks: 908");
  press(repair, CAppShipYardRepairForm::kMore);
  EXPECT_EQ(repair->chosen(), 2) << "no more than the damage";
  // Two presses reach 0 and the third must change nothing. The next press of the other button then
  // gives 1, which shows that the extra press was not counted in secret.
  for (int i = 0; i < 3; ++i) press(repair, CAppShipYardRepairForm::kFewer);
  EXPECT_EQ(repair->chosen(), 0) << "no fewer than none";
  EXPECT_EQ(text(repair, ids::shipyard_repair::kPrice), u"The yard asks: 0");
  press(repair, CAppShipYardRepairForm::kMore);
  EXPECT_EQ(text(repair, ids::shipyard_repair::kPoints), u"Planks to mend: 1");
  EXPECT_EQ(text(repair, ids::shipyard_repair::kPrice), u"The yard asks: 454");
  EXPECT_EQ(repair->pictureSet(), 255);
}

TEST_F(ShipyardScreens, TheYardOpensItsScreensAndTheGunsAndLeaves) {
  auto* yard = open<CAppShipyardForm>(kAppFormShipyard, AppNewScreen(kAppFormShipyard));
  ASSERT_NE(yard, nullptr);
  const int16_t here = g->getCurrentPort();
  EXPECT_EQ(std::u16string(yard->getTitle()), std::u16string(g->m_portList->getShipyardName(here)));
  EXPECT_NE(text(yard, ids::shipyard::kGreeting), u"") << "the shipwright's greeting";
  EXPECT_EQ(yard->getGadget(ids::shipyard::kTaskButton), nullptr) << "no task button in free trade";
  EXPECT_EQ(yard->getGadgetValue(ids::ship_screen::kPicture), 2200u)
      << "the portrait ground the shipwright is drawn on";
  EXPECT_EQ(yard->pictureSet(), kKVNoId) << "the yard shows no ship";
  // The shipwright on his ground is the one picture the yard shows.
  for (uint16_t n = 0; n < yard->getGadgetHandler()->getCount(); ++n) {
    const CKVFGadget* gadget = yard->getGadgetHandler()->getByIndex(n);
    if (dynamic_cast<const CKVFGadgetGraphic*>(gadget)) {
      EXPECT_EQ(gadget->getId(), ids::ship_screen::kPicture) << "a picture in gadget " << gadget->getId();
    }
  }
  const struct {
    uint16_t gadget, form;
  } ways[] = {{ids::shipyard::kRepair, kAppFormHullRepair},
              {ids::shipyard::kBuy, kAppFormShipForSale},
              {ids::shipyard::kGuns, kAppFormGuns}};
  for (const auto& w : ways) {
    press(yard, w.gadget);
    EXPECT_EQ(top()->getFormId(), w.form) << w.gadget;
    // The repair and the ship for sale are both left by shipyard_repair::kBack, so this works only
    // while the two screens use the same id for that button. The guns have their own.
    press(top(), w.form == kAppFormGuns ? ids::guns_and_ammo::kBack : ids::shipyard_repair::kBack);
    program.run(50);
    // The pointer is compared, not just the form id: the yard stays open beneath its screens and
    // is the same object when they close, so it can be pressed again on the next turn.
    EXPECT_EQ(top(), yard) << "back at the yard from " << w.form;
  }
  press(yard, ids::shipyard::kLeave);
  program.run(50);
  EXPECT_EQ(forms->findForm(kAppFormShipyard), nullptr);
}

TEST(ShipyardScreensLayout, EveryScreenFitsEveryMode) {
  const struct {
    char mode;
    int w, h;
  } modes[] = {{'C', 240, 240}, {'D', 240, 320}, {'E', 320, 240}, {'J', 480, 640}, {'K', 640, 480}};
  const char* frames = std::getenv("KV_SHIPYARD_FRAMES");
  for (const auto& m : modes) {
    SCOPED_TRACE(testing::Message() << "row " << (&m - modes));
    // The display size is fixed when the program starts, so each mode needs a game of its own,
    // which goes away at the end of the turn.
    gametest::RunningGame running;
    ASSERT_TRUE(running.start(m.w, m.h, kAppGameModeFreeTrade));
    gametest::GameProgram& program = running.program;
    CKVFFormHandler* forms = running.forms;
    CAppGameForm* g = running.game;
    // The widest figures: a man-of-war's, every kind of shot, a purse near the cap.
    ASSERT_EQ(g->m_captain->setShip(766, u"Sovereign of the Seas", 741, 2520000), kKVOk);
    // One point of hull leaves nearly the whole of it to mend, which gives the repair screen its
    // longest damage and price.
    g->m_captain->m_hull = 1;
    g->m_captain->m_cannons = 30;
    g->m_captain->m_firePots = g->m_captain->m_chainShots = g->m_captain->m_voodooDolls = 99;
    g->m_captain->m_money = 1949999999;
    for (uint16_t id : {kAppFormShip, kAppFormShipyard, kAppFormShipForSale, kAppFormHullRepair}) {
      CKVFForm* screen = id == kAppFormShipForSale  ? new CAppShipYardBuyForm()
                         : id == kAppFormHullRepair ? static_cast<CKVFForm*>(new CAppShipYardRepairForm())
                                                    : AppNewScreen(id);
      ASSERT_EQ(forms->openForm(id, screen, 0), kKVOk) << id;
      // The ticks come before the measuring and the saved frame, so that both see the screen as it
      // is once it has opened.
      program.run(60);
      // Nothing lies over anything else, but the shipwright over his yard.
      gametest::expectGadgetsFit(screen, std::string(1, m.mode) + " form " + std::to_string(id),
                                 [id](const CKVFGadget& g) { return id != kAppFormShipyard || g.getId() != 3655; });
      gametest::writeFrameTo(frames, std::string(1, m.mode) + "_" + std::to_string(id));
      forms->closeFormsAbove(kAppFormPort, 0);
      program.run(30);
    }
  }
}

}  // namespace
