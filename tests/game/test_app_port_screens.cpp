// The port's screens in the running program: the port menu and the building
// menu, entering a building (its screen, its first-visit tip, nothing while
// covered), setting sail (the early-command guard, the hold and guns checks,
// the map) and a voyage on the map to another port a week later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_items.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/app_form_buildingmenu.h"
#include "game/screens/app_form_game_ok.h"
#include "game/screens/app_form_game_port.h"
#include "game/screens/app_form_map_standin.h"
#include "game/screens/app_form_portmenu.h"
#include "tests/game/game_program.h"

namespace {

GadgetEvent press(uint16_t id) {
  GadgetEvent e;
  e.gadgetId = id;
  e.kind = kGadgetEventButton;
  return e;
}

class PortScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start(240, 320));
    forms = program.app()->ui->getFormHandler();
    CKVFForm* root = AppNewGameForm();
    ASSERT_EQ(forms->openForm(1100, root, 0), kKVOk);  // free trade
    game = dynamic_cast<CAppGameForm*>(root);
    ASSERT_NE(game, nullptr);
    game->newGame(0, nullptr);
    program.run(50);
    // The tips of a new game out of the way, then the port on top.
    forms->closeFormsAbove(1100, 0);
    program.run(30);
    port = new CAppPortForm();
    ASSERT_EQ(forms->openForm(2700, port, 0), kKVOk);
    program.run(20);
  }
  uint16_t top() const { return forms->getTopFormId(); }
  // Every tip already seen, so that entering opens the screen alone.
  void tipsSeen() {
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  CAppPortForm* port = nullptr;
};

TEST_F(PortScreens, PortMenuHidesItsSpareButtonAndGivesWayToTheBuildingMenu) {
  ASSERT_EQ(forms->openForm(3506, new CAppPortMenuForm(), 0), kKVOk);
  CKVFForm* menu = forms->getTopForm();
  EXPECT_EQ(menu->getGadget(CAppPortMenuForm::kUnused), nullptr);
  for (uint16_t id = 3499; id <= 3504; ++id) EXPECT_NE(menu->getGadget(id), nullptr) << id;
  menu->onGadgetEvent(press(CAppPortMenuForm::kBuildings));
  program.run(20);
  EXPECT_EQ(top(), 3440);
  EXPECT_EQ(forms->findForm(3506), nullptr) << "the building menu takes the port menu's place";
}

TEST_F(PortScreens, PortMenuOpensItsScreensAboveItself) {
  const uint8_t none[10] = {};
  const uint8_t wine[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  const struct {
    uint16_t gadget;
    const uint8_t* unlocked;
    uint16_t screen;
  } cases[] = {{3500, none, 3650}, {3501, none, 3661}, {3502, none, 2764}, {3502, wine, 2760},
               {3503, none, 3660}, {3504, none, 2750}, {1405, none, 0},    {3498, none, 0}};
  for (const auto& c : cases) EXPECT_EQ(CAppPortMenuForm::screenOf(c.gadget, c.unlocked), c.screen) << c.gadget;

  ASSERT_EQ(forms->openForm(3506, new CAppPortMenuForm(), 0), kKVOk);
  forms->getTopForm()->onGadgetEvent(press(CAppPortMenuForm::kLog));
  program.run(20);
  EXPECT_EQ(top(), 3660);
  EXPECT_NE(forms->findForm(3506), nullptr) << "the port menu stays beneath";
}

TEST_F(PortScreens, BuildingMenuShowsOnlyThePortsBuildingsAndAlwaysTheMarket) {
  COBJPort* here = game->m_portList->getPortAt(game->m_portList->indexOfPort(game->getCurrentPort()));
  ASSERT_NE(here, nullptr);
  const struct {
    int flag;  // the building the port lacks, -1 none
    uint16_t gone;
  } cases[] = {{-1, 0},
               {COBJPort::kTavern, 3441},
               {COBJPort::kShipyard, 3442},
               {COBJPort::kBank, 3443},
               {COBJPort::kLender, 3444},
               {COBJPort::kGovernor, 3445},
               {COBJPort::kWarehouse, 3446}};
  for (const auto& c : cases) {
    for (uint8_t& b : here->m_buildings) b = 1;
    if (c.flag >= 0) here->m_buildings[c.flag] = 0;
    ASSERT_EQ(forms->openForm(3440, new CAppBuildingMenuForm(), 0), kKVOk);
    CKVFForm* menu = forms->getTopForm();
    for (uint16_t id = 3441; id <= 3447; ++id) EXPECT_EQ(menu->getGadget(id) == nullptr, id == c.gone) << id;
    menu->markClosing();
    program.run(20);
  }
  for (uint8_t& b : here->m_buildings) b = 0;
  ASSERT_EQ(forms->openForm(3440, new CAppBuildingMenuForm(), 0), kKVOk);
  EXPECT_NE(forms->getTopForm()->getGadget(3447), nullptr) << "a port without buildings keeps its market";
  EXPECT_EQ(forms->getTopForm()->getGadget(3441), nullptr);
}

TEST_F(PortScreens, EnteringABuildingOpensItsScreenAndItsTipOnce) {
  port->enterBuilding(port::kBank);
  program.run(20);
  EXPECT_EQ(top(), 1150) << "the bank's first-visit tip";
  ASSERT_NE(forms->findForm(2000), nullptr);
  auto* tip = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(std::u16string(tip->title()), u"The bank");
  forms->closeFormsAbove(2700, 0);
  program.run(20);

  port->enterBuilding(port::kBank);
  program.run(20);
  EXPECT_EQ(top(), 2000) << "no tip the second time";
  // While the bank covers the port, another building does not open.
  port->enterBuilding(port::kTavern);
  program.run(20);
  EXPECT_EQ(forms->findForm(2400), nullptr);
  forms->closeFormsAbove(2700, 0);
  program.run(20);
  port->enterBuilding(7);  // the trader has no building
  program.run(20);
  EXPECT_EQ(top(), 2700);
}

TEST_F(PortScreens, BuildingMenuEntersThroughThePortOnceItIsUncovered) {
  tipsSeen();
  ASSERT_EQ(forms->openForm(3440, new CAppBuildingMenuForm(), 0), kKVOk);
  forms->getTopForm()->onGadgetEvent(press(3447));  // market
  program.run(40);
  EXPECT_EQ(forms->findForm(3440), nullptr);
  EXPECT_EQ(top(), 2200) << "the market of all ten goods, as free trade starts";
}

TEST_F(PortScreens, SettingSailWaitsForTheInputGuardAndTheChecks) {
  tipsSeen();
  game->m_sailTipDue = 0;
  auto sail = [&] {
    port->onGadgetEvent(press(CAppPortForm::kSetSailButton));
    program.run(20);
  };
  // The port has just opened: the command is not acted on.
  CAppPortForm* fresh = new CAppPortForm();
  ASSERT_EQ(forms->openForm(2700, fresh, 0), kKVOk);
  fresh->onGadgetEvent(press(CAppPortForm::kSetSailButton));
  program.run(20);
  EXPECT_EQ(top(), 2700);
  fresh->markClosing();
  program.run(1100);

  COBJCharacter* captain = game->m_captain;
  const uint8_t cannons = captain->m_cannons;
  captain->m_cannons = uint8_t(captain->getMaxCannons() + 1);
  sail();
  EXPECT_EQ(top(), 1150);
  auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(std::u16string(box->message()).find(u"guns"), std::u16string::npos);
  forms->closeFormsAbove(2700, 0);
  program.run(20);
  captain->m_cannons = cannons;

  captain->m_holds[0].quantity = 30000;
  sail();
  box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(std::u16string(box->message()).find(u"hold"), std::u16string::npos);
  forms->closeFormsAbove(2700, 0);
  program.run(20);
  captain->m_holds[0].quantity = 0;

  sail();
  EXPECT_EQ(top(), 2800);
}

TEST_F(PortScreens, AVoyageOnTheMapEndsAWeekLaterInTheChosenPort) {
  for (int s = 0; s < 10; ++s) game->openPort(game->getPortIdAt(s));
  const int16_t from = game->getCurrentPort();
  const uint8_t day = game->m_calendar->m_day;
  ASSERT_EQ(forms->openForm(2800, AppNewMapForm(), 0), kKVOk);
  CKVFForm* map = forms->getTopForm();
  map->onGadgetEvent(press(CAppMapStandInForm::kSail));
  program.run(60);
  EXPECT_NE(game->getCurrentPort(), from);
  EXPECT_EQ(game->getCurrentPort(), game->getPortIdAt(1)) << "the first port listed";
  EXPECT_EQ(game->m_calendar->m_day, day + 7);
  EXPECT_EQ(forms->findForm(2800), nullptr);
  EXPECT_EQ(top(), 2700) << "the root form opens the port of arrival";
}

TEST_F(PortScreens, ADueItemThatCannotBeRenewedShowsItsInformation) {
  tipsSeen();
  // The first item whose record has no renewal.
  game->m_captain->m_items[0].itemId = 0xFFFF;
  uint16_t item = 0;
  for (uint16_t id = 624; id <= 741 && !item; ++id) {
    CDataItem record(nullptr);
    if (record.load(id) >= 0 && record.renewal == 0) item = id;
  }
  ASSERT_NE(item, 0);
  game->m_captain->m_items[3] = {item, 0};
  CAppPortForm* visit = new CAppPortForm();
  ASSERT_EQ(forms->openForm(2700, visit, 0), kKVOk);
  program.run(20);
  ASSERT_NE(forms->findForm(3656), nullptr);
  EXPECT_EQ(forms->findForm(3656)->getArgument(), item);
  EXPECT_EQ(visit->checkDueItems(), 1) << "once per visit";
}

}  // namespace
