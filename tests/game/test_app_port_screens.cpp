// The port's screens in the running program: the port menu and the building
// menu, entering a building (its screen, its first-visit tip, nothing while
// covered), setting sail (the early-command guard, the hold and guns checks,
// the map), a voyage on the map to another port a week later, and every
// port's buildings in the scene the player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/kv_resource.h"
#include "core/kv_system.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_menu.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_menu_quick.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_items.h"
#include "game/model/data/app_data_port.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/scene/app_object_scene.h"
#include "game/scene/app_object_scene_item.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/port/app_form_buildingmenu.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_portmenu.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_object_hud.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/framework/memory_source.h"
#include "tests/game/battle_covers.h"
#include "tests/game/game_program.h"
#include "tests/game/port_info_fixture.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"
#include "tools/kvpack/kv_pack.h"

namespace {

constexpr uint16_t N = kKVNoId;
constexpr uint16_t M = 3505;

GadgetEvent press(uint16_t id) { return gametest::buttonPress(id); }

class PortScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start(240, 320));
    forms = program.app()->ui->getFormHandler();
    ASSERT_NE(game = gametest::openNewGame(forms, 0), nullptr);  // free trade
    // The tips of a new game out of the way, then the port on top.
    gametest::closeOpeningScreens(program, forms);
    port = new CAppPortForm();
    ASSERT_EQ(forms->openForm(kAppFormPort, port, 0), kKVOk);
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
  ASSERT_EQ(forms->openForm(kAppFormPortMenu, new CAppPortMenuForm(), 0), kKVOk);
  CKVFForm* menu = forms->getTopForm();
  EXPECT_EQ(menu->getGadget(CAppPortMenuForm::kUnused), nullptr);
  for (uint16_t id = 3499; id <= 3504; ++id) EXPECT_NE(menu->getGadget(id), nullptr) << id;
  menu->onGadgetEvent(press(CAppPortMenuForm::kBuildings));
  program.run(20);
  EXPECT_EQ(top(), kAppFormBuildingMenu);
  EXPECT_EQ(forms->findForm(kAppFormPortMenu), nullptr) << "the building menu takes the port menu's place";
}

TEST_F(PortScreens, PortMenuOpensItsScreensAboveItself) {
  const uint8_t none[10] = {};
  const uint8_t wine[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  const struct {
    uint16_t gadget;
    const uint8_t* unlocked;
    uint16_t screen;
  } cases[] = {{3500, none, kAppFormItems},
               {3501, none, kAppFormTasks},
               {3502, none, kAppFormHoldUpTo4},
               {3502, wine, kAppFormHold},
               {3503, none, kAppFormLog},
               {3504, none, kAppFormShip},
               {1405, none, 0},
               {3498, none, 0}};
  for (const auto& c : cases) EXPECT_EQ(CAppPortMenuForm::screenOf(c.gadget, c.unlocked), c.screen) << c.gadget;

  ASSERT_EQ(forms->openForm(kAppFormPortMenu, new CAppPortMenuForm(), 0), kKVOk);
  forms->getTopForm()->onGadgetEvent(press(CAppPortMenuForm::kLog));
  program.run(20);
  EXPECT_EQ(top(), kAppFormLog);
  EXPECT_NE(forms->findForm(kAppFormPortMenu), nullptr) << "the port menu stays beneath";
}

// Each gadget answers as the port menu's table says: its screens 2 and stay
// above it, Close 1 and closes it, and any other gadget (the save, load and
// game-menu buttons of earlier layouts among them) 2 with nothing opened.
TEST_F(PortScreens, PortMenuAnswersEachGadgetAsItsTableSays) {
  tipsSeen();
  const struct {
    uint16_t gadget;
    int32_t answer;
    uint16_t top;  // afterwards
  } cases[] = {{3500, kKVNotHandled, kAppFormItems},    {3503, kKVNotHandled, kAppFormLog},
               {1405, kKVHandled, kAppFormPort},        {3509, kKVNotHandled, kAppFormPortMenu},
               {3510, kKVNotHandled, kAppFormPortMenu}, {3511, kKVNotHandled, kAppFormPortMenu},
               {2, kKVNotHandled, kAppFormPortMenu}};
  for (const auto& c : cases) {
    ASSERT_EQ(forms->openForm(kAppFormPortMenu, new CAppPortMenuForm(), 0), kKVOk);
    EXPECT_EQ(forms->getTopForm()->onGadgetEvent(press(c.gadget)), c.answer) << c.gadget;
    program.run(20);
    EXPECT_EQ(top(), c.top) << c.gadget;
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }
}

TEST_F(PortScreens, BuildingMenuShowsOnlyThePortsBuildingsAndAlwaysTheMarket) {
  COBJPort* here = game->m_portList->getPortAt(game->m_portList->indexOfPort(game->getCurrentPort()));
  ASSERT_NE(here, nullptr);
  const struct {
    int flag;  // the building the port lacks, -1 none
    int gone;  // the menu's button that goes, -1 none
  } cases[] = {{-1, -1},
               {COBJPort::kTavern, 0},
               {COBJPort::kShipyard, 1},
               {COBJPort::kBank, 2},
               {COBJPort::kLender, 3},
               {COBJPort::kGovernor, 4},
               {COBJPort::kWarehouse, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    for (uint8_t& b : here->m_buildings) b = 1;
    if (c.flag >= 0) here->m_buildings[c.flag] = 0;
    ASSERT_EQ(forms->openForm(kAppFormBuildingMenu, new CAppBuildingMenuForm(), 0), kKVOk);
    CKVFForm* menu = forms->getTopForm();
    for (int i = 0; i < CAppBuildingMenuForm::kButtons; ++i)
      EXPECT_EQ(menu->getGadget(uint16_t(CAppBuildingMenuForm::kFirstButton + i)) == nullptr, i == c.gone) << i;
    menu->markClosing();
    program.run(20);
  }
  for (uint8_t& b : here->m_buildings) b = 0;
  ASSERT_EQ(forms->openForm(kAppFormBuildingMenu, new CAppBuildingMenuForm(), 0), kKVOk);
  EXPECT_NE(forms->getTopForm()->getGadget(CAppBuildingMenuForm::kFirstButton + 6), nullptr)
      << "a port without buildings keeps its market";
  EXPECT_EQ(forms->getTopForm()->getGadget(CAppBuildingMenuForm::kFirstButton), nullptr);
}

TEST_F(PortScreens, EnteringABuildingOpensItsScreenAndItsTipOnce) {
  port->enterBuilding(port::kBank);
  program.run(20);
  EXPECT_EQ(top(), kAppFormGameOk) << "the bank's first-visit tip";
  ASSERT_NE(forms->findForm(kAppFormBank), nullptr);
  auto* tip = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(std::u16string(tip->title()), u"The bank");
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);

  port->enterBuilding(port::kBank);
  program.run(20);
  EXPECT_EQ(top(), kAppFormBank) << "no tip the second time";
  // While the bank covers the port, another building does not open.
  port->enterBuilding(port::kTavern);
  program.run(20);
  EXPECT_EQ(forms->findForm(kAppFormTavern), nullptr);
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  port->enterBuilding(7);  // the trader has no building
  program.run(20);
  EXPECT_EQ(top(), kAppFormPort);
}

TEST_F(PortScreens, BuildingMenuEntersThroughThePortOnceItIsUncovered) {
  tipsSeen();
  ASSERT_EQ(forms->openForm(kAppFormBuildingMenu, new CAppBuildingMenuForm(), 0), kKVOk);
  forms->getTopForm()->onGadgetEvent(press(CAppBuildingMenuForm::kFirstButton + 6));  // market
  program.run(40);
  EXPECT_EQ(forms->findForm(kAppFormBuildingMenu), nullptr);
  EXPECT_EQ(top(), kAppFormMarket) << "the market of all ten goods, as free trade starts";
}

// The port asks for the recent log every tick; the list is made anew only
// when the log's lines differ from it, so a scrolled list keeps its place.
TEST_F(PortScreens, TheRecentLogListIsMadeAnewOnlyWhenTheLogChanged) {
  auto* list = dynamic_cast<CKVFGadgetList*>(port->getGadget(COBJHUD::kRecentLogList));
  ASSERT_NE(list, nullptr);
  COBJLog& log = *game->getLog();
  const std::u16string longest(COBJLog::kTextLength - 1, u'w');
  for (int i = 0; i < 12; ++i) log.addEntry(i == 11 ? longest.c_str() : u"Bought cotton.");
  program.run(20);
  ASSERT_EQ(list->itemCount(), COBJHUD::kRecentLogItems);
  EXPECT_EQ(std::u16string(list->getItemTextAt(0)), longest);
  list->moveCursorTo(3);
  program.run(100);
  EXPECT_EQ(list->getCursor(), 3) << "ten ticks without a new line leave the list alone";

  const struct {
    const char* name;
    int lines;  // written before the next ticks
    const char16_t* newest;
  } cases[] = {
      {"a new line", 1, u"Sold the cotton."},
      {"the whole ring written over, the write position where it was", COBJLog::kEntryCount, u"Anchored."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->moveCursorTo(3);
    for (int i = 0; i < c.lines; ++i) log.addEntry(i + 1 == c.lines ? c.newest : u"Weighed anchor.");
    program.run(20);
    EXPECT_EQ(std::u16string(list->getItemTextAt(0)), c.newest);
    EXPECT_EQ(list->itemCount(), COBJHUD::kRecentLogItems);
    EXPECT_NE(list->getCursor(), 3) << "made anew";
  }
  (void)log.init();
  program.run(20);
  EXPECT_EQ(list->itemCount(), 0) << "an emptied log empties the list";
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
  ASSERT_EQ(forms->openForm(kAppFormPort, fresh, 0), kKVOk);
  fresh->onGadgetEvent(press(CAppPortForm::kSetSailButton));
  program.run(20);
  EXPECT_EQ(top(), kAppFormPort);
  fresh->markClosing();
  program.run(1100);

  COBJCharacter* captain = game->m_captain;
  const uint8_t cannons = captain->m_cannons;
  captain->m_cannons = uint8_t(captain->getMaxCannons() + 1);
  sail();
  EXPECT_EQ(top(), kAppFormGameOk);
  auto* box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(std::u16string(box->message()).find(u"guns"), std::u16string::npos);
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  captain->m_cannons = cannons;

  captain->m_holds[0].quantity = 30000;
  sail();
  box = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(std::u16string(box->message()).find(u"hold"), std::u16string::npos);
  forms->closeFormsAbove(kAppFormPort, 0);
  program.run(20);
  captain->m_holds[0].quantity = 0;

  sail();
  EXPECT_EQ(top(), kAppFormMap);
}

TEST_F(PortScreens, AVoyageOnTheMapEndsAWeekLaterInTheChosenPort) {
  for (int s = 0; s < 10; ++s) game->openPort(game->getPortIdAt(s));
  const int16_t from = game->getCurrentPort();
  const int16_t to = game->getPortIdAt(game->getPortIdAt(1) == from ? 2 : 1);
  const uint8_t day = game->m_calendar->m_day;
  ASSERT_EQ(forms->openForm(kAppFormMap, AppNewScreen(kAppFormMap), 0), kKVOk);
  auto* map = dynamic_cast<CAppMapForm*>(forms->getTopForm());
  ASSERT_NE(map, nullptr);
  program.run(1100);  // taps count a second after the map opens
  map->onGadgetEvent(press(uint16_t(CAppMapForm::kPortButtonBase + to)));
  program.run(20);
  ASSERT_EQ(top(), CAppMapForm::kHeadingForm);
  const uint32_t calm[] = {99, 99};  // no storm, no pirates
  KVScriptRandom(calm, 2);
  forms->getTopForm()->onGadgetEvent(press(kAppGadgetOk));  // set sail
  for (int t = 0; t < 400 && forms->findForm(kAppFormMap); ++t) program.run(10);
  EXPECT_EQ(game->getCurrentPort(), to);
  EXPECT_EQ(game->m_calendar->m_day, day + 7);
  EXPECT_EQ(forms->findForm(kAppFormMap), nullptr);
  EXPECT_EQ(top(), kAppFormPort) << "the port of arrival";
}

TEST_F(PortScreens, ADueItemThatCannotBeRenewedShowsItsInformation) {
  tipsSeen();
  // The first item whose record has no renewal.
  game->m_captain->m_items[0].itemId = kKVNoId;
  uint16_t item = 0;
  for (uint16_t id = 624; id <= 741 && !item; ++id) {
    CDataItem record(nullptr);
    if (record.load(id) >= 0 && record.renewal == 0) item = id;
  }
  ASSERT_NE(item, 0);
  game->m_captain->m_items[3] = {item, 0};
  CAppPortForm* visit = new CAppPortForm();
  ASSERT_EQ(forms->openForm(kAppFormPort, visit, 0), kKVOk);
  program.run(20);
  ASSERT_NE(forms->findForm(kAppFormInfo), nullptr);
  EXPECT_EQ(forms->findForm(kAppFormInfo)->getArgument(), item);
  EXPECT_EQ(visit->checkDueItems(), 1) << "once per visit";
}

}  // namespace

namespace {

// The port over a synthetic scene of buildings: its buttons, their keypad
// links, the tooltip that follows the focus and the pen, and entering by pen.
using Bytes = std::vector<uint8_t>;
void put16(Bytes& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
// An item placed at (a, b) of the data, shown with its set, parked.
Bytes building(int itemId, int set, int a, int b) {
  Bytes r;
  put16(r, itemId);
  r.push_back(1);  // one sequence
  put16(r, 1);
  r.push_back(3);  // three steps
  r.push_back(1), put16(r, a), put16(r, b), put16(r, 0);
  r.push_back(2), put16(r, set), r.push_back(1);
  r.push_back(4), put16(r, 0);
  return r;
}

class PortBuildingButtons : public PortScreens {
 protected:
  static kvpack::Sprite box(int16_t id) {
    kvpack::Sprite s;
    s.id = id;
    s.image.width = s.image.height = 20;
    s.image.rgba.assign(20 * 20 * 4, 200);
    return s;
  }
  void SetUp() override {
    PortScreens::SetUp();
    auto owned = std::make_unique<kvtest::MemorySource>();
    source = owned.get();
    KVGetResourceManager().addSource(std::move(owned));
    tipsSeen();
  }
  void TearDown() override {
    pf::setLinkedResources(&kKVLinkedResources);
    if (source && KVFGetApplication()) (void)KVGetResourceManager().removeSource(source);
  }
  // The current port's scene made of these buildings (sprite sets) at these
  // data x positions, then a new port screen on top.
  CAppPortForm* visit(const std::vector<std::pair<int, int>>& buildings) {
    Bytes records, list{uint8_t(buildings.size())};
    for (size_t i = 0; i < buildings.size(); ++i) {
      const int set = buildings[i].first;
      const int16_t blob = int16_t(950 + 3 * i);
      Bytes bytes;
      std::string error;
      EXPECT_TRUE(kvpack::writeBlobSet({box(blob), box(int16_t(blob + 1)), box(int16_t(blob + 2))},
                                       kvpack::BlobSetOptions(), bytes, error))
          << error;
      source->put(KV_FOURCC('k', 'B', 'S', 'T'), uint16_t(set), bytes);
      const Bytes r = building(int(100 + i), set, buildings[i].second, 60);
      records.insert(records.end(), r.begin(), r.end());
      put16(list, int(100 + i)), put16(list, 1);
    }
    CDataPort record(nullptr);
    EXPECT_EQ(record.load(game->getCurrentPort()), kKVOk);
    sets = {{4106, records}, {COBJScene::sceneListFor(record.sceneId), list}};
    table.clear();
    for (auto& [id, bytes] : sets) table.push_back(pf::LinkedResource{"kSET", id, bytes.data(), uint32_t(bytes.size())});
    for (size_t i = 0; i < kKVLinkedResources.resourceCount; ++i) table.push_back(kKVLinkedResources.resources[i]);
    linked = kKVLinkedResources;
    linked.resources = table.data();
    linked.resourceCount = table.size();
    pf::setLinkedResources(&linked);
    auto* p = new CAppPortForm();
    EXPECT_EQ(forms->openForm(kAppFormPort, p, 0), kKVOk);
    program.run(20);
    return p;
  }
  std::vector<uint16_t> links(CKVFForm* form, uint16_t id) const {
    std::vector<uint16_t> out;
    for (int d = 0; d < 4; ++d) out.push_back(form->getGadgetNeighbour(id, d));
    return out;
  }

  kvtest::MemorySource* source = nullptr;
  std::vector<std::pair<uint16_t, Bytes>> sets;
  std::vector<pf::LinkedResource> table;
  pf::LinkedResourceTable linked;
};

TEST_F(PortBuildingButtons, EachBuildingIsAButtonLinkedByThePortsTable) {
  ASSERT_EQ(game->getCurrentPort(), 6);
  // Bank, governor, market, lender, tavern, warehouse and a picture of no
  // building's set, which counts as a bank.
  CAppPortForm* p = visit({{100, 20}, {114, 40}, {129, 60}, {144, 80}, {176, 100}, {193, 120}, {198, 140}});
  ASSERT_NE(p->scene(), nullptr);
  ASSERT_EQ(p->scene()->buildingCount(), 7);
  const uint8_t kinds[] = {0, 1, 2, 3, 5, 6, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NE(p->getGadget(uint16_t(port::kFirstButton + i)), nullptr) << i;
    EXPECT_EQ(p->buildingKind(i), kinds[i]) << i;
  }
  EXPECT_EQ(p->getGadget(port::kFirstButton + 7), nullptr);
  const struct {
    uint16_t button;
    std::vector<uint16_t> links;
  } cases[] = {
      {30, {31, 33, 34, 31}},
      {31, {M, 30, 35, N}},
      {32, {30, 33, M, 34}},
      {33, {31, N, 32, 30}},
      {34, {31, 32, M, 35}},
      {35, {31, 34, M, N}},
      {36, {31, 33, 34, 31}},  // the second bank: links of a bank
      // The port-menu button: up by the port, down to button 30, none sideways.
      {M, {34, N, 30, N}},
  };
  for (const auto& c : cases) EXPECT_EQ(links(p, c.button), c.links) << c.button;
}

TEST_F(PortBuildingButtons, TheTooltipFollowsTheFocusAndStaysOnTheScreen) {
  CAppPortForm* p = visit({{100, 80}, {160, 247}});  // a bank and a shipyard at the right edge
  ASSERT_NE(p->getGadget(port::kFirstButton + 1), nullptr);
  EXPECT_FALSE(p->tooltipShown());
  p->getGadgetHandler()->setFocus(port::kFirstButton);
  program.run(20);
  ASSERT_TRUE(p->tooltipShown());
  KVRect bank;
  p->getGadgetBounds(port::kFirstButton, bank);
  EXPECT_EQ(p->tooltipX(), bank.x);

  p->getGadgetHandler()->setFocus(port::kFirstButton + 1);
  program.run(20);
  ASSERT_TRUE(p->tooltipShown());
  KVRect yard;
  p->getGadgetBounds(port::kFirstButton + 1, yard);
  EXPECT_LT(p->tooltipX(), yard.x) << "moved left to end at the screen's edge";
  EXPECT_GE(p->tooltipX(), 0);

  p->getGadgetHandler()->setFocus(M);
  program.run(20);
  EXPECT_FALSE(p->tooltipShown());
}

TEST_F(PortBuildingButtons, LiftingThePenOverABuildingEntersItOnce) {
  CAppPortForm* p = visit({{129, 60}});
  ASSERT_NE(p->getGadget(port::kFirstButton), nullptr);
  KVRect r;
  p->getGadgetBounds(port::kFirstButton, r);
  const KVRect& c = p->getContentRect();
  program.tap(c.x + r.x + r.width / 2, c.y + r.y + r.height / 2);
  program.run(30);
  int markets = 0;
  for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i) markets += f->getFormId() == kAppFormMarket;
  EXPECT_EQ(markets, 1);
  EXPECT_EQ(top(), kAppFormMarket);
}

}  // namespace

namespace {

// Where a screen's soft keys stand: one tab for each key its menu shows.
std::vector<KVRect> softKeyTabs(const CKVFForm& screen) {
  std::vector<KVRect> tabs;
  const CKVFMenu* menu = screen.getMenuHandler() ? screen.getMenuHandler()->getRootMenu() : nullptr;
  const auto* quick = dynamic_cast<const CKVFMenuQuick*>(menu);
  EXPECT_NE(quick, nullptr) << screen.getFormId() << " has no soft keys";
  for (int i = 0; quick && i < 2; ++i) {
    const CKVFMenuQuickButton& b = quick->button(i);
    if (b.isPresent() == 1) tabs.push_back({b.x(), b.y(), b.width(), b.height()});
  }
  return tabs;
}

// The shipped scenes through the real port screen, every port in every mode:
// each building's button lies wholly in the scene the player sees, on the
// screen and above the panel (in the tall modes the panel's frame crosses the
// scene's foot), clear of the set-sail, port-menu and recent-log gadgets and
// of the port's soft key (which is clear of those gadgets too), and
// clear of the other buildings: each stands on its own plot. The port's
// landmark stands whole in that scene too, clear of every building, and so
// does a moored ship; the ships under sail keep their hulls off the beach,
// and no ship lies along a building's roof-line as if moored behind it.
// Where the sky meets the hills no line runs across the scene: the last row
// of sky the hills leave in view has the sky's own colour (the hills stand
// lower in some ports than in others). The chart opened from the port keeps
// its back-to-port button clear of its own soft key as the port keeps its
// set-sail button (both stand at one place of the layout table in most
// modes). KV_PORT_FRAMES=DIR writes each port screen and the chart there for
// review. The port menu, opened over the port, keeps its soft keys off the
// port's set-sail, port-menu and recent-log gadgets.
TEST(PortBuildingsFit, EveryPortsBuildingsStandInTheVisibleSceneInEveryMode) {
  const char* frames = std::getenv("KV_PORT_FRAMES");
  auto overlap = [](const KVRect& a, const KVRect& b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
  };
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    gametest::RunningGame running;
    ASSERT_TRUE(running.start(m.w, m.h)) << m.letter;
    CKVFFormHandler* forms = running.forms;
    const bool tall = m.letter != 'E' && m.letter != 'K';
    const int16_t panelTop = tall ? AppLayoutValue(kLayoutHudFrameTopY) : int16_t(m.h);
    auto expectInScene = [&](const KVRect& r, const std::string& at) {
      EXPECT_GE(r.x, AppLayoutValue(kLayoutScreenLandscapeOffsetX)) << at << " past the scene's left edge";
      EXPECT_LE(r.x + r.width, m.w) << at << " past the scene's right edge";
      EXPECT_GE(r.y, 0) << at;
      EXPECT_LE(r.y + r.height, panelTop) << at << " runs under the panel";
    };
    for (int16_t id = 6; id <= 25; ++id) {
      running.game->setCurrentPort(id);
      forms->closeFormsAbove(CAppGameForm::kFormId, 0);
      running.program.run(20);
      auto* port = new CAppPortForm();
      ASSERT_EQ(forms->openForm(CAppPortForm::kFormId, port, 0), kKVOk);
      running.program.run(20);
      const std::string where = std::string(1, m.letter) + " port " + std::to_string(id);
      std::vector<std::pair<uint16_t, KVRect>> kept;  // the gadgets of the layout and the panel
      for (uint16_t g : {CAppPortForm::kSetSailButton, COBJHUD::kRecentLogList, COBJHUD::kPortMenuButton}) {
        if (!port->getGadget(g)) continue;
        KVRect r;
        port->getGadgetBounds(g, r);
        kept.push_back({g, r});
      }
      const CKVFGraphics* gfx = running.program.app()->graphics;
      // The port's soft key (Sail, its menu 2700) in the bottom right corner,
      // clear of the gadgets too.
      const std::vector<KVRect> tabs = softKeyTabs(*port);
      ASSERT_EQ(tabs.size(), 1u) << where;
      EXPECT_EQ(tabs[0].x + tabs[0].width, m.w) << where << " the Sail tab stands in the right corner";
      for (const KVRect& tab : tabs) {
        for (const auto& [g, o] : kept) EXPECT_EQ(overlap(tab, o), 0) << where << " soft key over gadget " << g;
        kept.push_back({uint16_t(2700), tab});
      }
      // The port's landmark (sets 280..299) stands whole beside the date
      // panel; a ship moored by the quay (set 328) stands clear of every
      // building; a ship under sail (sets 320..327), which passes behind the
      // waterfront, keeps its hull on the water: its foot no lower than the
      // beach's top edge (set 304).
      int16_t beachTop = -1;
      for (int i = 0; i < port->scene()->itemCount(); ++i)
        if (const COBJSceneItem* item = port->scene()->item(i); item && item->blobSet() == 304 && beachTop < 0)
          beachTop = item->y();
      ASSERT_GE(beachTop, 0) << where;
      const KVRect date{int16_t(AppLayoutValue(kLayoutScreenLandscapeOffsetX) + AppLayoutValue(kLayoutDatePortPanelX)),
                        AppLayoutValue(kLayoutDatePanelY), int16_t(gfx->blobWidth(502)), int16_t(gfx->blobHeight(502))};
      auto itemRect = [&](const COBJSceneItem& item) {
        return KVRect{int16_t(item.x() + AppLayoutValue(kLayoutScreenLandscapeOffsetX)), item.y(),
                      item.rectWidth(), int16_t(gfx->blobHeight(uint16_t(item.baseBlob())))};
      };
      for (int i = 0; i < port->scene()->itemCount(); ++i) {
        const COBJSceneItem* item = port->scene()->item(i);
        if (!item) continue;
        if (item->blobSet() >= 3280 && item->blobSet() <= 3299) {  // the landmarks
          const KVRect r = itemRect(*item);
          const std::string at = where + " landmark " + std::to_string(item->itemId());
          EXPECT_EQ(overlap(r, date), 0) << at << " under the date panel";
          expectInScene(r, at);
          for (int b = 0; b < port->scene()->buildingCount(); ++b) {
            const COBJSceneItem* building = port->scene()->buildingItem(b);
            if (!building) continue;
            EXPECT_EQ(overlap(r, itemRect(*building)), 0) << at << " over building " << building->itemId();
          }
        }
        if (item->blobSet() >= 320 && item->blobSet() <= 327) {
          const KVRect r = itemRect(*item);
          EXPECT_LE(r.y + r.height, beachTop) << where << " ship " << item->itemId() << " sails on the beach";
        }
        if (item->blobSet() != 328) continue;
        for (int b = 0; b < port->scene()->buildingCount(); ++b) {
          const COBJSceneItem* building = port->scene()->buildingItem(b);
          if (building) {
            EXPECT_EQ(overlap(itemRect(*item), itemRect(*building)), 0)
                << where << " moored ship " << item->itemId() << " over building " << building->itemId();
          }
        }
      }
      std::vector<KVRect> buildings;
      for (int i = 0; i < port->scene()->buildingCount(); ++i) {
        const uint16_t button = uint16_t(port::kFirstButton + i);
        ASSERT_NE(port->getGadget(button), nullptr) << where;
        KVRect r;
        port->getGadgetBounds(button, r);
        const std::string at = where + " building " + std::to_string(button) + " (kind " +
                               std::to_string(port->buildingKind(i)) + ")";
        EXPECT_GT(r.width, 0) << at;
        expectInScene(r, at);
        for (const auto& [g, o] : kept) EXPECT_EQ(overlap(r, o), 0) << at << " over gadget " << g;
        for (const KVRect& o : buildings) EXPECT_EQ(overlap(r, o), 0) << at << " over another building";
        buildings.push_back(r);
      }
      const COBJSceneItem* sky = nullptr;
      const COBJSceneItem* hills = nullptr;
      for (int i = 0; i < port->scene()->itemCount(); ++i) {
        const COBJSceneItem* item = port->scene()->item(i);
        if (item && item->blobSet() == 200 && !sky) sky = item;
        if (item && item->blobSet() == 203 && !hills) hills = item;
      }
      ASSERT_TRUE(sky && hills) << where;
      int fw = 0, fh = 0;
      const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
      ASSERT_EQ(fw, m.w) << where;
      const int lastSky = std::min(sky->y() + gfx->blobHeight(uint16_t(sky->baseBlob())), int(hills->y())) - 1;
      ASSERT_GE(lastSky, 4) << where;
      auto far = [](uint16_t a, uint16_t b) {  // RGB 565, each channel to 8 bits
        const int dr = std::abs((a >> 11) - (b >> 11)) * 8, dg = std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) * 4;
        return dr + dg + std::abs((a & 31) - (b & 31)) * 8 > 40;
      };
      int across = 0, columns = 0;
      for (int x = AppLayoutValue(kLayoutScreenLandscapeOffsetX); x < fw; ++x, ++columns)
        across += far(frame[size_t(lastSky * fw + x)], frame[size_t((lastSky - 4) * fw + x)]);
      EXPECT_LT(across * 2, columns) << where << ": a line across the sky at row " << lastSky;
      gametest::writeFrameTo(frames, std::string(1, m.letter) + "_" + std::to_string(id));
      // Over five minutes of the scene, no ship (under sail or moored) keeps
      // her foot on a building's roof-line, the building in front of her:
      // where its top stands within an eighth of her height of her keel for
      // more than five seconds, she seems to lie moored behind it, half
      // hidden. A building well below her keel leaves open water between;
      // one well above it hides her hull as she passes behind.
      std::map<std::pair<int, int>, int> along;  // (ship, building) -> seconds in a row
      for (int second = 0; second < 300; ++second) {
        pf::headless::advanceClock(1000);
        port->scene()->updateItems();
        for (int i = 0; i < port->scene()->itemCount(); ++i) {
          const COBJSceneItem* ship = port->scene()->item(i);
          if (!ship || ship->blobSet() < 320 || ship->blobSet() > 328 || ship->baseBlob() <= 0) continue;
          const KVRect hull = gametest::paintedRows(running.program.app()->graphics, uint16_t(ship->currentBlob()),
                                                    int16_t(ship->x() + AppLayoutValue(kLayoutScreenLandscapeOffsetX)),
                                                    ship->y());
          for (int j = i + 1; j < port->scene()->itemCount(); ++j) {
            const COBJSceneItem* building = port->scene()->item(j);
            if (!building || !building->isBuilding()) continue;
            const KVRect roof = gametest::paintedRows(running.program.app()->graphics, uint16_t(building->baseBlob()),
                                                      itemRect(*building).x, building->y());
            const bool inView = hull.x + hull.width > AppLayoutValue(kLayoutScreenLandscapeOffsetX) && hull.x < m.w;
            const bool across = hull.x < roof.x + roof.width && roof.x < hull.x + hull.width;
            const int keelToRoof = roof.y - (hull.y + hull.height);
            int& run = along[{i, j}];
            run = inView && across && std::abs(keelToRoof) * 8 < hull.height ? run + 1 : 0;
            EXPECT_LE(run, 5) << where << " ship " << ship->itemId() << " lies along the roof of building "
                              << building->itemId() << " (keel " << keelToRoof << " px above it) at second " << second;
            if (run > 5) run = -1000;  // told once
          }
        }
      }
      // The port menu opens over the port: its soft keys (Back and Game)
      // cover none of the port's own gadgets.
      if (id != 6) continue;
      ASSERT_EQ(forms->openForm(CAppPortMenuForm::kFormId, new CAppPortMenuForm(), 0), kKVOk) << where;
      running.program.run(20);
      for (const KVRect& tab : softKeyTabs(*forms->getTopForm()))
        for (const auto& [g, o] : kept) {
          if (g == 2700) continue;  // the port's own soft key, which the menu's replace
          EXPECT_EQ(overlap(tab, o), 0) << where << " the port menu's soft key over gadget " << g;
        }
      gametest::writeFrameTo(frames, std::string(1, m.letter) + "_port_menu");
      forms->closeFormsAbove(CAppPortForm::kFormId, 0);
      running.program.run(20);
    }
    // The chart opened from the port, every port of the list open: its
    // back-to-port button lies on the screen, clear of the chart's soft key
    // (Menu, in the bottom left corner), of the recent log and of every
    // port's button, and an arrow from a port's button leads to it.
    for (int s = 0; s < COBJPortList::kPorts; ++s) running.game->openPort(running.game->getPortIdAt(s));
    auto* chart = new CAppMapForm();
    ASSERT_EQ(forms->openForm(CAppMapForm::kFormId, chart, 0), kKVOk);
    running.program.run(20);
    const std::string where = std::string(1, m.letter) + " chart";
    ASSERT_NE(chart->getGadget(CAppMapForm::kBackButton), nullptr) << where;
    KVRect back;
    chart->getGadgetBounds(CAppMapForm::kBackButton, back);
    EXPECT_GE(back.x, 0) << where;
    EXPECT_GE(back.y, 0) << where;
    EXPECT_LE(back.x + back.width, m.w) << where;
    EXPECT_LE(back.y + back.height, m.h) << where;
    const std::vector<KVRect> tabs = softKeyTabs(*chart);
    ASSERT_EQ(tabs.size(), 1u) << where;
    EXPECT_EQ(tabs[0].x, 0) << where << " the Menu tab stands in the left corner";
    for (const KVRect& tab : tabs) EXPECT_EQ(overlap(tab, back), 0) << where << " soft key over the back button";
    int buttons = 0, leadsBack = 0;
    for (uint16_t g = CAppMapForm::kPortButtonBase + 6; g <= CAppMapForm::kPortButtonBase + 25; ++g) {
      if (!chart->getGadget(g)) continue;
      KVRect r;
      chart->getGadgetBounds(g, r);
      EXPECT_EQ(overlap(r, back), 0) << where << " port button " << g << " over the back button";
      ++buttons;
      for (int dir = 0; dir < 4; ++dir) leadsBack += chart->getGadget(g)->getNeighbour(dir) == CAppMapForm::kBackButton;
    }
    EXPECT_EQ(buttons, COBJPortList::kPorts) << where;
    EXPECT_GT(leadsBack, 0) << where << ": no arrow leads from a port to the back button";
    if (chart->getGadget(COBJHUD::kRecentLogList)) {
      KVRect r;
      chart->getGadgetBounds(COBJHUD::kRecentLogList, r);
      EXPECT_EQ(overlap(r, back), 0) << where << " the recent log over the back button";
    }
    gametest::writeFrameTo(frames, std::string(1, m.letter) + "_chart");
  }
}

}  // namespace

namespace {

// A port saved by an earlier build, whose Port Royale listed its moored ship
// before the buildings: the saved state names the items that stood there
// then (each building's index one further on, the last one the ship's), and
// the scene keeps its own buildings.
TEST(PortSceneState, AnEarlierOrderOfItemsKeepsTheScenesOwnBuildings) {
  gametest::RunningGame running;
  ASSERT_TRUE(running.start(240, 320));
  running.game->setCurrentPort(8);
  running.forms->closeFormsAbove(CAppGameForm::kFormId, 0);
  running.program.run(20);
  auto* port = new CAppPortForm();
  ASSERT_EQ(running.forms->openForm(CAppPortForm::kFormId, port, 0), kKVOk);
  running.program.run(20);
  COBJScene* scene = port->scene();
  ASSERT_NE(scene, nullptr);
  const int count = scene->buildingCount();
  ASSERT_GT(count, 0);
  std::vector<uint16_t> own;
  for (int i = 0; i < count; ++i) own.push_back(scene->buildingIndex(i));

  uint8_t bytes[256] = {};
  KVFStream out{kKVFStreamWriteMemory, bytes, sizeof bytes, 0, nullptr};
  ASSERT_EQ(scene->serialize(out), kKVOk);
  // The building list follows the item count (u8) and the overlay (u16).
  const bool bigEndian = (bytes[3] << 8 | bytes[4]) == own[0];
  ASSERT_TRUE(bigEndian || (bytes[4] << 8 | bytes[3]) == own[0]);
  for (int i = 0; i < count; ++i) {
    uint8_t* at = bytes + 3 + 2 * i;
    const uint16_t earlier = uint16_t(own[size_t(i)] + 1);
    at[bigEndian ? 0 : 1] = uint8_t(earlier >> 8);
    at[bigEndian ? 1 : 0] = uint8_t(earlier & 0xFF);
  }
  KVFStream in{kKVFStreamReadMemory, bytes, out.position, 0, nullptr};
  ASSERT_EQ(scene->serialize(in), kKVOk);
  ASSERT_EQ(scene->buildingCount(), count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(scene->buildingIndex(i), own[size_t(i)]) << i;
    ASSERT_NE(scene->buildingItem(i), nullptr);
    EXPECT_TRUE(scene->buildingItem(i)->isBuilding()) << i;
  }
}

}  // namespace
