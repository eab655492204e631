// The sailing map in the running program, with the random draws scripted:
// a voyage confirmed and sailed cell by cell to its port a week later; the
// storm's three outcomes; pirates and assaults handed to the battle and back;
// a task's forced encounter; the map saved in mid-voyage and restored, and a
// restored voyage that no longer fits the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "core/kv_system.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_combat_battle.h"
#include "game/battle/app_combat_ship.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/map/app_form_map.h"
#include "game/screens/map/app_map_markers.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/story_game.h"
#include "tests/game/world_fixture.h"

namespace {

GadgetEvent press(uint16_t id) { return gametest::buttonPress(id); }

// Offsets in the map's saved block: the panel's five flags and the grid's
// 6000 cells come first.
constexpr size_t kGridAt = 5, kStepAt = 6007, kSailingAt = 6010, kBattlePendingAt = 6014, kDestinationAt = 6015,
                 kStormStepAt = 6017, kPirateStepAt = 6019, kEncounterAt = 6024;

class MapVoyage : public ::testing::Test {
 protected:
  void open(uint8_t gameMode) {
    ASSERT_TRUE(program.start(240, 320));
    forms = program.app()->ui->getFormHandler();
    ASSERT_NE(game = gametest::openNewGame(forms, gameMode), nullptr);
    for (int s = 0; s < 10; ++s) game->openPort(game->getPortIdAt(s));
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
    game->m_mapTipDue = game->m_sailTipDue = 0;
    gametest::closeOpeningScreens(program, forms);
    home = game->getCurrentPort();
    for (int s = 0; s < 10 && !to; ++s)
      if (game->getPortIdAt(s) != home) to = game->getPortIdAt(s);
    map = openMap();
  }
  CAppMapForm* openMap() {
    const uint32_t calm[] = {99};  // no port turns hostile
    KVScriptRandom(calm, 1);
    auto* m = new CAppMapForm();
    EXPECT_EQ(forms->openForm(kAppFormMap, m, 0), kKVOk);
    program.run(1100);  // taps count a second after the map opens
    return m;
  }
  uint16_t top() const { return forms->getTopFormId(); }
  // Taps the port and confirms the heading, with the voyage's draws scripted.
  void sail(int16_t port, std::vector<uint32_t> draws) {
    KVScriptRandom(draws.data(), uint32_t(draws.size()));
    map->onGadgetEvent(press(uint16_t(CAppMapForm::kPortButtonBase + port)));
    program.run(20);
    ASSERT_EQ(top(), CAppMapForm::kHeadingForm);
    forms->getTopForm()->onGadgetEvent(press(kAppGadgetOk));
    program.run(10);
  }
  // Runs until the map is gone or the form on top is another one.
  void runUntilCovered(int maxTicks = 600) {
    for (int t = 0; t < maxTicks && top() == kAppFormMap; ++t) program.run(10);
  }
  uint16_t logWrites() const { return game->m_log->m_nextIndex; }
  uint32_t days() const {
    const COBJDate* c = game->m_calendar;
    return uint32_t(c->m_year) * 372 + uint32_t(c->m_month) * 31 + c->m_day;
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  CAppMapForm* map = nullptr;
  int16_t home = 0, to = 0;
};

TEST_F(MapVoyage, AConfirmedVoyageSailsCellByCellAndArrivesAWeekLater) {
  open(0);
  const uint32_t before = days();
  const uint16_t writes = logWrites();
  // Cancelling the heading starts nothing and keeps the tapped port.
  map->onGadgetEvent(press(uint16_t(CAppMapForm::kPortButtonBase + to)));
  program.run(20);
  ASSERT_EQ(top(), CAppMapForm::kHeadingForm);
  forms->getTopForm()->onGadgetEvent(press(kAppGadgetCancel));
  program.run(20);
  EXPECT_EQ(top(), kAppFormMap);
  EXPECT_FALSE(map->isSailing());
  EXPECT_EQ(map->destination(), to);

  sail(to, {99, 99});  // no storm, no pirates
  ASSERT_TRUE(map->isSailing());
  ASSERT_GT(map->routeLength(), 3);
  EXPECT_EQ(map->stormStep(), 0);
  EXPECT_EQ(map->pirateStep(), 0);
  // One cell a tick, the ship on the cell it has reached.
  for (int t = 0; t < 3; ++t) {
    const uint16_t step = map->step();
    program.run(100);  // the slow tick: one update
    ASSERT_GT(map->step(), step);
    const CAppPathCell& cell = map->route()[map->step() - 1];
    EXPECT_EQ(map->shipX(), map->cellScreenX(cell.x));
    EXPECT_EQ(map->shipY(), map->cellScreenY(cell.y));
  }
  // Taps on the way do nothing, the way back to port neither.
  map->onGadgetEvent(press(uint16_t(CAppMapForm::kPortButtonBase + home)));
  map->onGadgetEvent(press(CAppMapForm::kBackButton));
  program.run(10);
  EXPECT_EQ(forms->findForm(CAppMapForm::kHeadingForm), nullptr);
  EXPECT_TRUE(map->isSailing());

  runUntilCovered();
  EXPECT_EQ(forms->findForm(kAppFormMap), nullptr);
  EXPECT_EQ(top(), kAppFormPort);
  EXPECT_EQ(game->getCurrentPort(), to);
  EXPECT_EQ(days() - before, 7u);
  EXPECT_NE(logWrites(), writes) << "the arrival is logged";
}

TEST_F(MapVoyage, TheOwnPortAndTheBackButtonLeadBackToPortUnlessItIsHostile) {
  open(0);
  for (uint16_t gadget : {uint16_t(CAppMapForm::kPortButtonBase + home), CAppMapForm::kBackButton}) {
    game->setPortHostile(home, 1);
    map->onGadgetEvent(press(gadget));
    program.run(20);
    EXPECT_EQ(top(), kAppFormMap) << gadget;
    game->setPortHostile(home, 0);
    map->onGadgetEvent(press(gadget));
    program.run(20);
    EXPECT_EQ(top(), kAppFormPort) << gadget;
    EXPECT_EQ(forms->findForm(kAppFormMap), nullptr) << gadget;
    map = openMap();
  }
  // The menu's game menu, once the map has been open half a second.
  MenuEvent menu;
  menu.kind = kMenuEventItemChosen;
  menu.itemId = CAppMapForm::kMenuGame;
  (void)map->onMenuEvent(menu);
  program.run(20);
  EXPECT_EQ(top(), kAppFormGameMenu);
  forms->closeFormsAbove(kAppFormMap, 0);
  program.run(20);
  // A port that is not open has no button.
  const int16_t closed = game->getPortIdAt(9);
  game->m_portList->getPortAt(9)->m_open = 0;
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  map = openMap();
  EXPECT_EQ(map->getGadget(uint16_t(CAppMapForm::kPortButtonBase + closed)), nullptr);
  EXPECT_NE(map->getGadget(uint16_t(CAppMapForm::kPortButtonBase + to)), nullptr);
}

TEST_F(MapVoyage, TapsWaitASecondAndAPortTurnsHostileOnlyWhenAnotherIsOpen) {
  open(0);
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  // A port turns hostile when the map opens, one time in about thirty.
  const uint32_t hostile[] = {0};
  KVScriptRandom(hostile, 1);
  map = new CAppMapForm();
  ASSERT_EQ(forms->openForm(kAppFormMap, map, 0), kKVOk);
  int hostiles = 0;
  for (int s = 0; s < 10; ++s) hostiles += game->isPortHostile(game->getPortIdAt(s));
  EXPECT_EQ(hostiles, 1);
  EXPECT_FALSE(game->isPortHostile(home));
  // Too early: the tap is refused.
  program.run(500);
  EXPECT_EQ(map->onGadgetEvent(press(uint16_t(CAppMapForm::kPortButtonBase + to))), kKVNotHandled);
  program.run(20);
  EXPECT_EQ(top(), kAppFormMap);

  // The captain's own port drawn again and again is drawn again until
  // another comes up, however often.
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  for (int s = 0; s < 10; ++s) game->setPortHostile(game->getPortIdAt(s), 0);
  std::vector<uint32_t> draws{0};
  draws.insert(draws.end(), 250, uint32_t(home - CAppMapForm::kFirstPort));
  draws.push_back(uint32_t(to - CAppMapForm::kFirstPort));
  KVScriptRandom(draws.data(), uint32_t(draws.size()));
  map = new CAppMapForm();
  ASSERT_EQ(forms->openForm(kAppFormMap, map, 0), kKVOk);
  for (int s = 0; s < 10; ++s)
    EXPECT_EQ(game->isPortHostile(game->getPortIdAt(s)), game->getPortIdAt(s) == to) << game->getPortIdAt(s);

  // With no other port open there is none to turn, and the map still opens.
  for (int s = 0; s < 10; ++s) {
    game->setPortHostile(game->getPortIdAt(s), 0);
    if (game->getPortIdAt(s) != home) game->m_portList->getPortAt(s)->m_open = 0;
  }
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  KVScriptRandom(hostile, 1);
  map = new CAppMapForm();
  ASSERT_EQ(forms->openForm(kAppFormMap, map, 0), kKVOk);
  for (int s = 0; s < 10; ++s) EXPECT_FALSE(game->isPortHostile(game->getPortIdAt(s)));
}

TEST_F(MapVoyage, TheKeysMoveAmongTheOpenPortsAndTheBackButtonAndEnterTapsOne) {
  open(0);
  CKVFGadgetHandler* gadgets = map->getGadgetHandler();
  ASSERT_NE(gadgets, nullptr);
  EXPECT_EQ(gadgets->getFocusId(), CAppMapForm::kPortButtonBase + home) << "the captain's port first";
  // From every open port some key leads on to another gadget of the map,
  // and from the back button up to a port.
  std::vector<uint16_t> seen;
  for (int hop = 0; hop < 40; ++hop) {
    const uint16_t at = gadgets->getFocusId();
    if (std::find(seen.begin(), seen.end(), at) == seen.end()) seen.push_back(at);
    const uint32_t key = (hop % 4 == 0) ? kKeyRight : (hop % 4 == 1) ? kKeyDown : (hop % 4 == 2) ? kKeyLeft : kKeyUp;
    (void)map->handleKey(key, 0, 1);
  }
  EXPECT_GE(seen.size(), 3u);
  gadgets->setFocus(CAppMapForm::kBackButton);
  (void)map->handleKey(kKeyUp, 0, 1);
  const uint16_t up = gadgets->getFocusId();
  EXPECT_GE(up, CAppMapForm::kPortButtonBase + CAppMapForm::kFirstPort);
  EXPECT_LE(up, CAppMapForm::kPortButtonBase + CAppMapForm::kLastPort);
  // Enter on a port other than the captain's asks for the heading.
  if (up != CAppMapForm::kPortButtonBase + home) {
    (void)map->handleKey(kKeyEnter, 0, 1);
    program.run(20);
    EXPECT_EQ(top(), CAppMapForm::kHeadingForm);
  }
}

// A storm on step 2, then the outcome draws; the dialog's OK (when it opens)
// plays the outcome out.
TEST_F(MapVoyage, AStormBlowsTheShipOffCourseCostsAWeekOrIsOutrun) {
  open(0);
  const struct {
    const char* what;
    std::vector<uint32_t> outcome;  // the draws once the storm has blinked
    bool lost;
    uint32_t weeks;
  } cases[] = {{"blown off course", {10}, true, 1}, {"blown off at the last draw of the chance", {79}, true, 1},
               {"outrun", {90, 60}, false, 1},      {"outrun at the first draw past the chance", {80, 50}, false, 1},
               {"a week lost", {90, 10}, false, 2}, {"a week lost at the last draw of it", {80, 49}, false, 2}};
  // No item names a chance of being blown off course: the default one holds.
  ASSERT_EQ(game->getModifier(3) & 0xFF, 0);
  for (const auto& c : cases) {
    const uint32_t before = days();
    const int16_t from = game->getCurrentPort();
    int16_t dest = 0;
    for (int s = 0; s < 10 && !dest; ++s)
      if (game->getPortIdAt(s) != from) dest = game->getPortIdAt(s);
    sail(dest, {0, 2, 99});  // a storm (the modifier is 0: only a draw of 0), at step 2; no pirates
    ASSERT_EQ(map->stormStep(), 2) << c.what;
    for (int t = 0; t < 50 && !map->stormPending(); ++t) program.run(10);
    ASSERT_TRUE(map->stormPending()) << c.what;
    EXPECT_EQ(map->step(), 3) << c.what << ": the step moves on past the storm's";
    KVScriptRandom(c.outcome.data(), uint32_t(c.outcome.size()));
    for (int t = 0; t < 600 && top() == kAppFormMap && map->stormPending(); ++t) program.run(10);
    if (top() == CAppMapForm::kStormForm) {
      forms->getTopForm()->onGadgetEvent(press(kAppGadgetOk));
      program.run(20);
    }
    runUntilCovered();
    ASSERT_EQ(top(), kAppFormPort) << c.what;
    if (c.lost) {
      EXPECT_NE(game->getCurrentPort(), dest) << c.what;
    } else {
      EXPECT_EQ(game->getCurrentPort(), dest) << c.what;
    }
    EXPECT_EQ(days() - before, 7 * c.weeks) << c.what;
    map = openMap();
  }
}

// Where the voyage's storm and pirates are drawn: a draw up to the chance
// (the modifier's hundredths, so a chance of 0 still strikes 1 in 100)
// strikes, one past it does not; the step is drawn along the route, a draw
// of 0 giving the storm step 1 and the pirates step 2, the pirates drawn
// again where the storm already is.
TEST_F(MapVoyage, TheStormAndThePiratesAreDrawnUpToTheirChances) {
  open(0);
  const uint32_t storm = uint32_t(game->getModifier(4) / 100), pirates = uint32_t(game->getModifier(5) / 100);
  ASSERT_LT(storm, 98u);
  ASSERT_LT(pirates, 98u);
  const struct {
    const char* what;
    std::vector<uint32_t> draws;
    uint16_t stormStep, pirateStep;
  } cases[] = {
      {"a storm at the chance's last draw", {storm, 4, 99}, 4, 0},
      {"no storm a draw past it", {storm + 1, 99}, 0, 0},
      {"a storm step of 0 becomes 1", {storm, 0, 99}, 1, 0},
      {"pirates at the chance's last draw", {99, pirates, 5}, 0, 5},
      {"no pirates a draw past it", {99, pirates + 1}, 0, 0},
      {"a pirate step of 0 becomes 2", {99, pirates, 0}, 0, 2},
      {"pirates drawn again off the storm's step", {storm, 3, pirates, 3, 6}, 3, 6},
  };
  uint32_t length = 0;
  const auto check = [&](const char* what, const std::vector<uint32_t>& draws, uint16_t stormStep,
                         uint16_t pirateStep) {
    sail(to, draws);
    ASSERT_TRUE(map->isSailing()) << what;
    length = map->routeLength();
    ASSERT_GT(length, 8u) << what;
    EXPECT_EQ(map->stormStep(), stormStep) << what;
    EXPECT_EQ(map->pirateStep(), pirateStep) << what;
    // Abandoned before the first cell: the next voyage starts from home.
    map->markClosing();
    program.run(20);
    ASSERT_EQ(game->getCurrentPort(), home);
    map = openMap();
  };
  for (const auto& c : cases) check(c.what, c.draws, c.stormStep, c.pirateStep);
  // The step is drawn below the route's length less one: a draw of that
  // much comes round to 0.
  check("the storm's draw of the route's length less one", {storm, length - 1, 99}, 1, 0);
  check("the pirates' draw of the route's length less one", {99, pirates, length - 1}, 0, 2);
  check("the pirates' last step", {99, pirates, length - 2}, 0, uint16_t(length - 2));
  // The doll of calm waters takes the storms' chance to 0: a draw of 0
  // still brings one.
  game->m_captain->addItem(712, -1);
  ASSERT_EQ(game->getModifier(4) / 100, 0);
  check("a storm at a chance of 0", {0, 4, 99}, 4, 0);
  check("no storm past a chance of 0", {1, 99}, 0, 0);
}

// The recent log where the screen shows it (D, J), on the chart and in the
// port: with the focus on the list its newest entry stands on the cursor's
// bar, which is seen against the list and keeps the entry's ink readable (a
// contrast of at least 4.5 to 1 between the bar and the darkest ink on it).
TEST(RecentLog, TheFocusedEntryIsSeenAndReadsOnTheChartAndInThePort) {
  // 16-bit colour to a relative luminance, its channels as sRGB.
  const auto luminance = [](uint16_t c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin((c >> 11) / 31.0) + 0.7152 * lin(((c >> 5) & 63) / 63.0) + 0.0722 * lin((c & 31) / 31.0);
  };
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{240, 320}, {480, 640}}) {
    for (uint16_t formId : {kAppFormPort, kAppFormMap}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " form " << formId);
      gametest::GameProgram program;
      ASSERT_TRUE(program.start(w, h));
      CKVFFormHandler* forms = program.app()->ui->getFormHandler();
      CAppGameForm* game = gametest::openNewGame(forms, 0);
      ASSERT_NE(game, nullptr);
      for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
      game->m_mapTipDue = game->m_sailTipDue = 0;
      gametest::closeOpeningScreens(program, forms);
      if (formId == kAppFormMap) {
        const uint32_t calm[] = {99};
        KVScriptRandom(calm, 1);
        ASSERT_EQ(forms->openForm(kAppFormMap, new CAppMapForm(), 0), kKVOk);
      }
      program.run(1100);
      CKVFForm* form = forms->findForm(formId);
      ASSERT_NE(form, nullptr);
      auto* list = static_cast<CKVFGadgetList*>(form->getGadget(4145));
      ASSERT_NE(list, nullptr);
      ASSERT_GT(list->itemCount(), 0);
      KVRect r = list->rect();
      r.x = int16_t(r.x + form->getContentRect().x);
      r.y = int16_t(r.y + form->getContentRect().y);
      const KVPlane* screen = KVGetScreenPlane();
      ASSERT_NE(screen, nullptr);
      // The first row's colours: the most frequent one and the darkest.
      const auto firstRow = [&](uint16_t& most, uint16_t& darkest) {
        std::map<uint16_t, int> count;
        for (int y = r.y + 1; y < r.y + 1 + list->getItemHeight(); ++y)
          for (int x = r.x + 2; x < r.x + r.width / 2; ++x) ++count[screen->pixels[y * screen->rowLength + x]];
        most = darkest = count.begin()->first;
        for (const auto& [c, n] : count) {
          if (n > count[most]) most = c;
          if (luminance(c) < luminance(darkest)) darkest = c;
        }
      };
      uint16_t plain = 0, ink = 0, bar = 0, inkOnBar = 0;
      firstRow(plain, ink);
      form->getGadgetHandler()->setFocus(4145);
      list->invalidate();
      program.run(50);
      ASSERT_EQ(form->getGadgetHandler()->getFocusId(), 4145);
      firstRow(bar, inkOnBar);
      EXPECT_NE(bar, plain) << "the cursor's bar is not seen";
      EXPECT_GE((luminance(bar) + 0.05) / (luminance(inkOnBar) + 0.05), 4.5)
          << std::hex << "bar " << bar << ", ink " << inkOnBar;
    }
  }
}

// Blown off course: the port is drawn among the open ports until it is not
// the destination; hostile ports are drawn again, 200 times in all, and then
// the ship is blown back to its port of departure. Draws that name the
// destination do not count toward the 200.
TEST_F(MapVoyage, BlownOffCourseOnlyHostileDrawsCountTowardTheBound) {
  open(0);
  int16_t refuge = 0, hostile = 0;
  for (int s = 0; s < 10; ++s) {
    const int16_t id = game->getPortIdAt(s);
    if (id == home || id == to) continue;
    if (!refuge) refuge = id;
    else {
      game->setPortHostile(id, 1);
      if (!hostile) hostile = id;
    }
  }
  ASSERT_NE(hostile, 0);
  const auto draw = [](int16_t port) { return uint32_t(port - CAppMapForm::kFirstPort); };  // KVRandom(20)
  const struct {
    const char* what;
    int hostileDraws, destinationDraws;
    int16_t landsIn;
  } cases[] = {
      {"the destination drawn, then another port", 0, 1, refuge},
      {"199 hostile draws and 60 of the destination, then another port", 199, 60, refuge},
      {"200 hostile draws, the destination's between them", 200, 60, home},
  };
  for (const auto& c : cases) {
    sail(to, {0, 2, 99});  // a storm at step 2, no pirates
    for (int t = 0; t < 50 && !map->stormPending(); ++t) program.run(10);
    ASSERT_TRUE(map->stormPending()) << c.what;
    std::vector<uint32_t> draws{10};  // blown off course
    for (int i = 0; i < c.hostileDraws || i < c.destinationDraws; ++i) {
      if (i < c.destinationDraws) draws.push_back(draw(to));
      if (i < c.hostileDraws) draws.push_back(draw(hostile));
    }
    draws.push_back(draw(refuge));
    KVScriptRandom(draws.data(), uint32_t(draws.size()));
    for (int t = 0; t < 600 && top() == kAppFormMap && map->stormPending(); ++t) program.run(10);
    ASSERT_EQ(top(), CAppMapForm::kStormForm) << c.what;
    EXPECT_EQ(map->destination(), c.landsIn) << c.what;
    forms->getTopForm()->onGadgetEvent(press(kAppGadgetOk));
    program.run(20);
    ASSERT_EQ(top(), kAppFormPort) << c.what;
    EXPECT_EQ(game->getCurrentPort(), c.landsIn) << c.what;
    // Home again for the next case.
    game->setCurrentPort(home);
    map = openMap();
  }
}

// With no open port but the destination no draw could name another: the
// ship is blown back to its port of departure.
TEST_F(MapVoyage, BlownOffCourseWithNoOtherOpenPortGoesBackToTheDeparture) {
  open(0);
  sail(to, {0, 2, 99});
  for (int s = 0; s < 10; ++s)
    if (game->getPortIdAt(s) != to) game->m_portList->getPortAt(s)->m_open = 0;
  for (int t = 0; t < 50 && !map->stormPending(); ++t) program.run(10);
  ASSERT_TRUE(map->stormPending());
  const uint32_t lost[] = {10};
  KVScriptRandom(lost, 1);
  for (int t = 0; t < 600 && top() == kAppFormMap && map->stormPending(); ++t) program.run(10);
  EXPECT_EQ(top(), CAppMapForm::kStormForm);
  EXPECT_EQ(map->destination(), home);
}

TEST_F(MapVoyage, PiratesOpenTheBattleAndAWonOrEscapedFightSailsOn) {
  open(0);
  for (AppBattleOutcome outcome : {AppBattleOutcome::SeaWon, AppBattleOutcome::SeaEscaped}) {
    SCOPED_TRACE(testing::Message() << "outcome " << int(outcome));
    const int16_t from = game->getCurrentPort();
    int16_t dest = 0;
    for (int s = 0; s < 10 && !dest; ++s)
      if (game->getPortIdAt(s) != from) dest = game->getPortIdAt(s);
    const uint16_t writes = logWrites();
    sail(dest, {99, 0, 3});  // no storm; pirates (a draw of 0) at step 3
    ASSERT_EQ(map->pirateStep(), 3);
    runUntilCovered();
    ASSERT_EQ(top(), kAppFormCombat);
    EXPECT_EQ(forms->getTopForm()->getArgument(), 0u) << "an encounter at sea";
    EXPECT_EQ(map->step(), 4);
    EXPECT_NE(logWrites(), writes) << "the pirates are logged";
    // The battle's outcome hands the voyage back, then the battle closes.
    AppMapAfterBattle(forms->getTopForm(), outcome);
    forms->closeFormsAbove(kAppFormMap, 0);
    program.run(20);
    EXPECT_FALSE(map->battlePending());
    runUntilCovered();
    EXPECT_EQ(top(), kAppFormPort);
    EXPECT_EQ(game->getCurrentPort(), dest);
    map = openMap();
  }
}

// The real battle, won through its victory screen or fled, gives the voyage
// back to the map, which sails on to its port.
TEST_F(MapVoyage, TheBattleItselfHandsTheVoyageBackAfterAVictoryOrAFlight) {
  open(1);
  for (bool flee : {false, true}) {
    const int16_t from = game->getCurrentPort();
    int16_t dest = 0;
    for (int s = 0; s < 10 && !dest; ++s)
      if (game->getPortIdAt(s) != from) dest = game->getPortIdAt(s);
    const int64_t money = game->m_captain->m_money;
    sail(dest, {99, 0, 3});
    runUntilCovered();
    auto* battle = dynamic_cast<CAppCombatForm*>(forms->findForm(kAppFormCombat));
    ASSERT_NE(battle, nullptr) << flee;
    KeyEvent key;
    key.code = 'x';
    (void)battle->onKey(key);  // the battle opens paused
    if (flee) {
      MenuEvent flight;
      flight.kind = kMenuEventItemChosen;
      flight.itemId = CAppCombatForm::kMenuFlight;
      // Engaged, close to the edge, with an enemy no shot sinks on the way
      // (a fresh captain's first broadside may already have sunk it).
      CAppCombatBattle* b = battle->battle();
      for (int i = 1; i < b->m_shipCount; ++i) {
        b->m_ships[i]->m_isSunk = 0;
        b->m_ships[i]->m_sinkStartTick = 0;
        b->m_ships[i]->m_sinkOffset = 0;
        b->m_ships[i]->m_hull = 30000;
      }
      b->m_isOver = 0;
      b->m_engagedTarget = 1;
      b->m_ships[0]->m_x = int16_t(b->screenWidth() - b->m_ships[0]->width() - 4);
      const uint32_t clear[] = {0};  // a flight that reaches the edge
      KVScriptRandom(clear, 1);
      (void)battle->onMenuEvent(flight);
      for (int t = 0; t < 1000 && forms->findForm(kAppFormCombat); ++t) program.run(10);
    } else {
      CAppCombatBattle* b = battle->battle();
      for (int i = 1; i < b->m_shipCount; ++i) {
        b->m_ships[i]->m_isSunk = 1;
        b->m_ships[i]->m_sinkOffset = uint16_t(b->m_ships[i]->height());
      }
      for (int t = 0; t < 1000 && top() != kAppFormCombatWon; ++t) program.run(10);
      ASSERT_EQ(top(), kAppFormCombatWon) << "the victory";
      forms->getTopForm()->onGadgetEvent(press(kAppGadgetOk));
      program.run(20);
      EXPECT_GT(game->m_captain->m_money, money) << "the loot";
    }
    EXPECT_EQ(forms->findForm(kAppFormCombat), nullptr) << flee;
    EXPECT_TRUE(map->isSailing()) << flee;
    EXPECT_FALSE(map->battlePending()) << flee;
    runUntilCovered();
    EXPECT_EQ(top(), kAppFormPort) << flee;
    EXPECT_EQ(game->getCurrentPort(), dest) << flee;
    map = openMap();
  }
}

TEST_F(MapVoyage, AHostileDestinationIsAssaultedWonAndEnteredOrEscapedAndLeftIdle) {
  open(0);
  // Won: the port is friendly again and entered on the next tick.
  game->setPortHostile(to, 1);
  const uint32_t before = days();
  sail(to, {99, 99});
  runUntilCovered();
  ASSERT_NE(forms->findForm(kAppFormCombat), nullptr);
  EXPECT_EQ(forms->findForm(kAppFormCombat)->getArgument(), 1u) << "an assault";
  AppMapAfterBattle(forms->findForm(kAppFormCombat), AppBattleOutcome::AssaultWon);
  forms->closeFormsAbove(kAppFormMap, 0);
  program.run(20);
  runUntilCovered();
  EXPECT_EQ(top(), kAppFormPort);
  EXPECT_EQ(game->getCurrentPort(), to);
  EXPECT_FALSE(game->isPortHostile(to));
  EXPECT_EQ(days() - before, 7u);

  // Escaped: the captain lies off the hostile port; no week passes and its
  // port screen never opens.
  map = openMap();
  game->setPortHostile(home, 1);
  const uint32_t now = days();
  sail(home, {99, 99});
  runUntilCovered();
  ASSERT_NE(forms->findForm(kAppFormCombat), nullptr);
  AppMapAfterBattle(forms->findForm(kAppFormCombat), AppBattleOutcome::AssaultEscaped);
  forms->closeFormsAbove(kAppFormMap, 0);
  program.run(20);
  EXPECT_EQ(top(), kAppFormMap);
  EXPECT_FALSE(map->isSailing());
  EXPECT_EQ(game->getCurrentPort(), home);
  EXPECT_EQ(days(), now);
  map->onGadgetEvent(press(CAppMapForm::kBackButton));
  program.run(20);
  EXPECT_EQ(top(), kAppFormMap) << "back to port refuses a hostile port";
}

TEST_F(MapVoyage, ATaskWaitingForABattleForcesTheEncounterAndRunsOnAfterTheWin) {
  open(1);
  COBJTasksManager* tasks = game->m_tasksManager;
  ASSERT_NE(tasks, nullptr);
  int16_t task = -1;
  for (int16_t i = 0; i < 110 && task < 0; ++i)
    if (!tasks->runningTask(i) && tasks->startTask(i) == kKVOk && tasks->runningTask(i)) task = i;
  ASSERT_GE(task, 0);
  COBJTask* t = tasks->runningTask(task);
  const struct {
    int16_t a1, a2;
    bool forced;
  } cases[] = {{to, 0, true}, {home, 0, true}, {home, to, true}, {to, home, false}, {home, int16_t(to + 1), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    t->m_waitState = 13;
    for (int16_t& a : t->m_waitArgs) a = 0;
    t->m_waitArgs[1] = c.a1;
    t->m_waitArgs[2] = c.a2;
    // The storm is drawn and then called off; the pirates' own roll is
    // skipped for a forced fight, so its step comes next.
    sail(to, {0, 2, 3, 99});
    EXPECT_EQ(map->encounterTask(), c.forced ? task : -1) << c.a1 << " " << c.a2;
    EXPECT_EQ(map->stormStep(), c.forced ? 0 : 2) << c.a1 << " " << c.a2;
    if (c.forced) {
      EXPECT_EQ(map->pirateStep(), 3);
    }
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    program.run(20);
    map = openMap();
  }
  // The forced fight: the battle with the task's box above it; after the
  // win the task runs on at the map's next tick.
  t->m_waitState = 13;
  t->m_waitArgs[1] = to;
  t->m_waitArgs[2] = 0;
  t->m_waitArgs[3] = 7;  // a fleet of strength 700
  t->m_waitArgs[4] = 1;
  sail(to, {0, 2, 3});
  runUntilCovered();
  EXPECT_EQ(top(), kAppFormTaskBox) << "the task's box over the battle";
  ASSERT_NE(forms->findForm(kAppFormCombat), nullptr);
  // The battle finds the voyage beneath it without knowing the map: the
  // encounter's task (and so its fleet) and the destination are the map's.
  auto* battle = dynamic_cast<CAppCombatForm*>(forms->findForm(kAppFormCombat));
  ASSERT_NE(battle, nullptr);
  const CAppBattleVoyage* voyage = AppFindBattleVoyage(battle);
  EXPECT_EQ(voyage, static_cast<const CAppBattleVoyage*>(map));
  ASSERT_NE(voyage, nullptr);
  EXPECT_EQ(voyage->encounterTask(), task);
  EXPECT_EQ(AppMapDestinationName(battle), map->destinationName());
  EXPECT_EQ(battle->fleetReference(), 700u);
  AppMapAfterBattle(battle, AppBattleOutcome::SeaWon);
  forms->closeFormsAbove(kAppFormMap, 0);
  program.run(20);
  EXPECT_EQ(map->encounterTask(), -1);
  EXPECT_NE(tasks->getTaskWait(task), 13) << "the task went on";
}

TEST_F(MapVoyage, AVoyageSavedInMidPassageComesBackOnTheSameCellWithItsEvents) {
  open(0);
  sail(to, {0, 9, 0, 5});  // a storm at step 9, pirates at step 5
  program.run(300);
  ASSERT_TRUE(map->isSailing());
  const uint16_t step = map->step();
  ASSERT_GT(step, 0);
  const std::vector<uint8_t> bytes = worldtest::save(*map);
  EXPECT_EQ(bytes.size(), 6026u);

  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  CAppMapForm* restored = openMap();
  ASSERT_EQ(worldtest::load(*restored, bytes), kKVOk);
  EXPECT_TRUE(restored->isSailing());
  EXPECT_EQ(restored->destination(), to);
  EXPECT_EQ(restored->step(), step);
  EXPECT_EQ(restored->stormStep(), 9);
  EXPECT_EQ(restored->pirateStep(), 5);
  ASSERT_NE(restored->route(), nullptr);
  const CAppPathCell& cell = restored->route()[step];
  EXPECT_EQ(restored->shipX(), restored->cellScreenX(cell.x));
  EXPECT_EQ(restored->shipY(), restored->cellScreenY(cell.y));
  const std::vector<uint8_t> again = worldtest::save(*restored);
  ASSERT_EQ(again.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(again[i], bytes[i]) << "byte " << i;
}

TEST_F(MapVoyage, ARestoredVoyageThatNoLongerFitsTheWorldEndsSafely) {
  open(1);
  sail(to, {99, 99});
  program.run(300);
  const std::vector<uint8_t> good = worldtest::save(*map);
  const uint16_t length = map->routeLength();
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);

  auto restore = [&](std::vector<uint8_t> bytes) {
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    program.run(20);
    CAppMapForm* m = openMap();
    EXPECT_EQ(worldtest::load(*m, bytes), kKVOk);
    return m;
  };
  // A step past the end of the route: the ship waits on the destination cell.
  std::vector<uint8_t> bytes = good;
  worldtest::putU16(bytes, kStepAt, 60000);
  CAppMapForm* m = restore(bytes);
  EXPECT_TRUE(m->isSailing());
  EXPECT_EQ(m->step(), length - 1);
  // An encounter task that does not run is dropped.
  bytes = good;
  worldtest::putU16(bytes, kEncounterAt, 77);
  m = restore(bytes);
  EXPECT_EQ(m->encounterTask(), -1);
  EXPECT_TRUE(m->isSailing());
  // A destination that is no port of the game, or the port the voyage left:
  // the voyage is called off where it began.
  for (uint16_t destination : {uint16_t(3), uint16_t(home), kKVNoId}) {
    bytes = good;
    worldtest::putU16(bytes, kDestinationAt, destination);
    m = restore(bytes);
    EXPECT_FALSE(m->isSailing()) << destination;
    EXPECT_EQ(m->step(), 0) << destination;
    EXPECT_EQ(m->shipX(), game->getPortMapX(home)) << destination;
  }
  // A chart with no way through (all land): no route, the voyage ends in port.
  bytes = good;
  for (size_t i = 0; i < 6000; ++i) bytes[kGridAt + i] = 1;
  m = restore(bytes);
  EXPECT_FALSE(m->isSailing());
  EXPECT_EQ(m->routeLength(), 0);
  EXPECT_EQ(m->shipY(), game->getPortMapY(home));
  // A storm saved while it blinks comes back pending on its step; one that
  // names a step the ship is not on is dropped and the voyage sails on.
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  map = openMap();
  sail(to, {0, 2, 99});
  for (int t = 0; t < 50 && !map->stormPending(); ++t) program.run(10);
  ASSERT_TRUE(map->stormPending());
  const std::vector<uint8_t> stormy = worldtest::save(*map);
  m = restore(stormy);
  EXPECT_TRUE(m->stormPending());
  EXPECT_EQ(m->step(), 3);
  bytes = stormy;
  worldtest::putU16(bytes, kStepAt, 6);
  m = restore(bytes);
  EXPECT_FALSE(m->stormPending());
  EXPECT_FALSE(m->stormMarkerShown());
  EXPECT_TRUE(m->isSailing());
  // Flags other than 0 and 1 read as set; a short block is refused.
  bytes = good;
  bytes[kSailingAt] = 7;
  m = restore(bytes);
  EXPECT_TRUE(m->isSailing());
  bytes.resize(6020);
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(20);
  m = openMap();
  EXPECT_LT(worldtest::load(*m, bytes), 0);
}

// A restored event needs its step on the voyage: a storm or a fight pending
// on a voyage without that step is dropped and the ship sails on; a storm
// and pirates named on the same step keep the pirates alone.
TEST_F(MapVoyage, ARestoredEventWithoutItsStepOnTheVoyageIsDropped) {
  open(0);
  sail(to, {0, 2, 99});  // a storm at step 2, no pirates
  for (int t = 0; t < 50 && !map->stormPending(); ++t) program.run(10);
  ASSERT_TRUE(map->stormPending());
  ASSERT_EQ(map->step(), 3);
  const std::vector<uint8_t> stormy = worldtest::save(*map);
  const bool stormShown = map->stormMarkerShown();
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;  // a flag byte when at is kBattlePendingAt, else a 16-bit step
    bool stormPending, battlePending;
    uint16_t stormStep, pirateStep;
  } cases[] = {
      {"the storm as saved", kStormStepAt, 2, true, false, 2, 0},
      {"a storm pending on a voyage without one", kStormStepAt, 0, false, false, 0, 0},
      {"a fight pending on a voyage without pirates", kBattlePendingAt, 1, true, false, 2, 0},
      {"the pirates on the storm's step", kPirateStepAt, 2, false, false, 0, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = stormy;
    if (c.at == kBattlePendingAt) bytes[c.at] = uint8_t(c.value);
    else worldtest::putU16(bytes, c.at, c.value);
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    program.run(20);
    CAppMapForm* m = openMap();
    ASSERT_EQ(worldtest::load(*m, bytes), kKVOk) << c.what;
    EXPECT_TRUE(m->isSailing()) << c.what;
    EXPECT_EQ(m->step(), 3) << c.what;
    EXPECT_EQ(m->stormPending(), c.stormPending) << c.what;
    EXPECT_EQ(m->stormMarkerShown(), c.stormPending && stormShown) << c.what;
    EXPECT_EQ(m->battlePending(), c.battlePending) << c.what;
    EXPECT_FALSE(m->pirateMarkerShown()) << c.what;
    EXPECT_EQ(m->stormStep(), c.stormStep) << c.what;
    EXPECT_EQ(m->pirateStep(), c.pirateStep) << c.what;
  }
}

// The chart's name plates on the player's way: the chart as the first task
// of a story game leaves it, and after the ship has lain in other ports,
// whose scenes load and give back pictures of their own.
class ChartPlates : public storytest::StoryGame {
 protected:
  // The chart as the port's set-sail opens it, from the port the root form opened.
  CAppMapForm* openChart() {
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    program.run(30);
    EXPECT_EQ(forms->getTopFormId(), kAppFormPort);
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    auto* m = new CAppMapForm();
    EXPECT_EQ(forms->openForm(kAppFormMap, m, 0), kKVOk);
    program.run(30);
    return m;
  }
  // A week's voyage to the port, ending in its harbour.
  void lieIn(CAppGameForm& game, int16_t port) {
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    game.setCurrentPort(port);
    game.endTurn();
    program.run(30);
    while (forms->getTopFormId() != kAppFormPort && forms->getTopFormId() != kAppFormGameRoot) {
      forms->closeFormsAbove(kAppFormGameRoot, 0);
      program.run(30);
    }
  }
  // Every open port's marker has its own plate: the chart's picture, not
  // another set's picture under the same id nor an id left empty.
  void expectEveryOpenPortNamed(const CAppGameForm& game, const std::string& where) {
    const KVBlobSet* chart = KVGetBlobSet(kChartSet);
    ASSERT_NE(chart, nullptr);
    int named = 0;
    for (int slot = 0; slot < 10; ++slot) {
      if (!game.isPortOpenAt(slot)) continue;
      const int16_t port = game.getPortIdAt(slot);
      const uint16_t plate = COBJMapPoint::portIcon(port);
      const KVBlob* drawn = program.app()->graphics->getBlob(plate);
      const KVBlob* own = nullptr;
      for (uint16_t b = 0; b < chart->blobCount; ++b)
        if (chart->blobs[b].blobId == int16_t(plate)) own = &chart->blobs[b];
      ASSERT_NE(own, nullptr) << "port " << port;
      EXPECT_EQ(drawn, own) << where << ": the plate of port " << port;
      ++named;
    }
    EXPECT_GE(named, 5) << where;
  }
  static constexpr int16_t kChartSet = 3;
  static constexpr int16_t kGreatCayman = 6, kBarbados = 10, kGuadeloupe = 16;
};

TEST_F(ChartPlates, EveryOpenPortKeepsItsNameOnTheChart) {
  // A game whose first offer comes with Barbados and Guadeloupe open.
  CAppGameForm* game = newStoryGame(7);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(acceptAtHome(*game), -1);
  ASSERT_TRUE(game->isPortOpen(kBarbados) && game->isPortOpen(kGuadeloupe));
  openChart();
  expectEveryOpenPortNamed(*game, "the first task's chart");
  // Voyages: to Barbados, on to every open port, and home to Great Cayman.
  std::vector<int16_t> voyages{kBarbados};
  for (int slot = 0; slot < 10; ++slot)
    if (game->isPortOpenAt(slot)) voyages.push_back(game->getPortIdAt(slot));
  voyages.push_back(kGreatCayman);
  for (int16_t port : voyages) {
    lieIn(*game, port);
    ASSERT_EQ(game->getCurrentPort(), port);
    openChart();
    expectEveryOpenPortNamed(*game, "the chart after lying in port " + std::to_string(port));
  }
}

}  // namespace
