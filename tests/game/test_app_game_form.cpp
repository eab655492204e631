// The in-game root form in the running program: a new game per captain and
// mode, the start screen, the flags and text ids it answers, the port it
// opens with its tip and introduction, and the port stand-in's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_port.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_object_hud.h"
#include "tests/game/game_program.h"

namespace {

// Tests the root form inside a fully started program rather than in isolation. Each test gets its
// own program and borrows the form handler from that program's UI. A test opens a root form with a
// mode argument, usually starts a game on it, runs the program so the form can open what belongs
// above it, then reads the form's fields or the stack of forms. Tests that need several games
// close one before opening the next.
class RootForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs with forms still null.
    ASSERT_TRUE(program.start(240, 320));
    forms = program.app()->ui->getFormHandler();
  }

  // A new root form on top, opened with the argument (the game mode).
  CAppGameForm* open(uint32_t argument) {
    // The same id both picks the screen to build and registers it with the handler. A failed open
    // is only recorded; the cast gives null when the form isn't a CAppGameForm, so callers assert
    // on the result.
    CKVFForm* form = AppNewScreen(kAppFormGameRoot);
    EXPECT_EQ(forms->openForm(kAppFormGameRoot, form, argument), kKVOk);
    return dynamic_cast<CAppGameForm*>(form);
  }
  CAppGameForm* newGame(uint8_t mode, uint8_t character, COBJNpc* npc = nullptr) {
    CAppGameForm* g = open(mode);
    if (g) g->newGame(character, npc);
    return g;
  }
  // Closes the forms above the one below the root form, the root form too.
  void closeGame() {
    // The 1 takes the root form away too; a 0 in its place, as used further down, leaves it
    // standing.
    forms->closeFormsAbove(kAppFormGameRoot, 1);
    // Closing isn't finished by the call itself, so the program runs on before another root form
    // is opened.
    program.run(20);
  }
  // Lists the ids above the root form from bottom to top. Forms that are still closing stay in the
  // handler's stack, so they are left out.
  std::vector<uint16_t> stackAbove1100() const {
    std::vector<uint16_t> ids;
    bool above = false;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i) {
      if (above && !f->isClosing()) ids.push_back(f->getFormId());
      // Set after the push above, so the root form's own id never enters the list.
      if (f->getFormId() == kAppFormGameRoot) above = true;
    }
    return ids;
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
};

TEST_F(RootForm, ANewGameSetsUpTheWorldForEachCaptainInBothModes) {
  struct Captain {
    uint8_t character;
    int16_t home;  // 0: any port with a warehouse
  };
  const Captain captains[] = {{0, 6}, {1, 8}, {2, 7}, {3, 9}, {4, 17}, {5, 0}};
  for (uint8_t mode : {uint8_t(kAppGameModeStory), uint8_t(kAppGameModeFreeTrade)}) {
    const bool story = mode == kAppGameModeStory;
    for (const Captain& c : captains) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " captain " + std::to_string(c.character));
      // Opened separately instead of through newGame() because the composed character below needs
      // the open form before the game starts.
      CAppGameForm* g = open(mode);
      ASSERT_NE(g, nullptr);
      // The composer fills a character of the open form.
      COBJNpc npc(g);
      const char16_t name[] = u"Mary Read";
      for (size_t i = 0; name[i]; ++i) npc.m_fullName[i] = name[i];
      // Only captain 5 is composed by the player and brings a character; the ready-made captains 0
      // to 4 pass null.
      g->newGame(c.character, c.character == 5 ? &npc : nullptr);
      ASSERT_NE(g->m_captain, nullptr);
      ASSERT_NE(g->m_portList, nullptr);
      ASSERT_NE(g->m_calendar, nullptr);
      ASSERT_NE(g->m_log, nullptr);
      ASSERT_NE(g->m_market, nullptr);
      ASSERT_NE(g->m_trader, nullptr);
      ASSERT_NE(g->m_warehouse, nullptr);
      EXPECT_EQ(g->m_warehouse->m_port, g->m_captain->m_homePort);
      // Slot 0 is the home port. The check is an equivalence: a trader is found exactly when the
      // governor's building stands, so it holds for homes with and without one.
      EXPECT_EQ(g->getBuildingNpc(g->getCurrentPort(), kAppKeeperTrader) != nullptr,
                g->m_portList->getPortAt(0)->m_buildings[COBJPort::kGovernor] != 0)
          << "the trader is every port's keeper 5";
      EXPECT_EQ(g->m_tasksManager != nullptr, story) << "only a story has tasks";

      const int16_t home = g->getCurrentPort();
      EXPECT_EQ(g->m_captain->m_homePort, uint16_t(home));
      if (c.home) {
        EXPECT_EQ(home, c.home);
      } else {
        // Reads the port's own data record, so the warehouse is checked against the delivered data
        // and not against the game's state.
        CDataPort record(nullptr);
        ASSERT_EQ(record.load(home), kKVOk);
        EXPECT_NE(record.warehouse, 0) << "the composed captain's home has a warehouse";
        EXPECT_EQ(std::u16string(g->m_captain->m_fullName), u"Mary Read");
      }
      // Slots and port ids differ: the home port takes slot 0 whichever captain is played, so
      // captain 4 has port 17 there and captain 0 has port 6.
      EXPECT_EQ(g->getPortIdAt(0), home);

      // The flags are 0 or 1, so their sums are counts. The local open hides the fixture's open()
      // until the end of this loop body.
      int classes = 0, goods = 0, open = 0, hostile = 0;
      for (uint8_t f : g->m_shipClasses) classes += f;
      for (int k = 0; k < CAppGameForm::kGoods; ++k) goods += g->isGoodUnlocked(k);
      for (int s = 0; s < COBJPortList::kPorts; ++s) {
        open += g->isPortOpenAt(s);
        hostile += g->isPortHostile(g->getPortIdAt(s));
      }
      EXPECT_EQ(g->m_shipClasses[0], 1);
      EXPECT_EQ(classes, story ? 1 : 7);
      // A story locks goods 5 to 8, which leaves 0 to 4 and 9: six of the ten. Free trade has all
      // ten.
      EXPECT_EQ(goods, story ? 6 : 10);
      for (int k : {5, 6, 7, 8}) EXPECT_EQ(g->isGoodUnlocked(k), story ? 0 : 1) << k;
      EXPECT_EQ(open, story ? 5 : 10);
      // The sum alone would accept gaps; this shows that the open ports are the leading slots.
      for (int s = 0; s < (story ? 5 : 10); ++s) EXPECT_EQ(g->isPortOpenAt(s), 1) << "slot " << s;
      // With slots 0 to 4 open, the first closed one is slot 5. Free trade has no closed port
      // left, and the answer is then 0.
      EXPECT_EQ(g->getFirstClosedPort(), story ? g->getPortIdAt(5) : 0);
      EXPECT_EQ(g->isPortHostile(home), 0);
      // For captain 4 every port but his home is hostile, nine of ten; the line above has already
      // ruled out the home.
      EXPECT_EQ(hostile, c.character == 4 ? 9 : 0);
      EXPECT_EQ(g->m_portList->isTaskMarked(home), story ? 1 : 0);
      // -1 means that no task is offered, which is what free trade must answer.
      const int16_t offer = g->m_portList->getOfferedTask(home);
      EXPECT_EQ(offer != -1, story) << "a story's home port offers its first task";
      if (story) {
        EXPECT_EQ(g->m_tasksManager->m_offeredTasks[0], offer) << "recorded as offered";
      }

      EXPECT_EQ(std::make_tuple(g->m_calendar->m_day, g->m_calendar->m_month, g->m_calendar->m_year),
                std::make_tuple(1, 1, story ? 1700 : 1705));
      // The index points at the next free entry, so 1 means that only entry 0 has been written.
      EXPECT_EQ(g->m_log->m_nextIndex, 1) << "one opening entry";
      EXPECT_EQ(g->m_log->m_entries[0].year, story ? 1700 : 1705);

      EXPECT_EQ(std::make_tuple(g->m_introDue, g->m_reserved1, g->m_reserved2, g->m_turnParity),
                std::make_tuple(1, 0, 255, 0));
      EXPECT_EQ(std::make_tuple(g->isSailTipDue(), g->isMapTipDue(), g->isPortTipDue()), std::make_tuple(1, 1, 1));
      EXPECT_EQ(g->isTipShown(3), 0);
      EXPECT_EQ(g->m_captain->m_hull, g->m_captain->getMaxHull());
      closeGame();
    }
  }
}

TEST_F(RootForm, TheArgumentChoosesTheStartScreenAndTheMode) {
  // Up to 10 the argument is the mode itself and the port comes first. 11 and 12 ask for the
  // character select and carry the mode plus 10, so 12 gives mode 2. Only the low byte counts: 267
  // is 256 + 11 and behaves like 11.
  const struct {
    uint32_t argument;
    uint16_t startScreen;
    uint8_t mode;
  } cases[] = {{0, kAppFormPort, 0},
               {1, kAppFormPort, 1},
               {10, kAppFormPort, 10},
               {11, kAppFormCharacterSelect, 1},
               {12, kAppFormCharacterSelect, 2},
               {256 + 11, kAppFormCharacterSelect, 1}};
  for (const auto& c : cases) {
    // The row number is a pointer difference, which works only because the loop binds c by
    // reference.
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    CAppGameForm* g = open(c.argument);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::make_tuple(g->m_startScreen, g->m_gameMode), std::make_tuple(c.startScreen, c.mode)) << c.argument;
    closeGame();
  }
  // This form was never given to a handler, so load() must refuse it, while checkRoom() works
  // without an owner. Equal amounts still pass; one more in the second argument is refused.
  CAppGameForm orphan;
  EXPECT_EQ(orphan.load(kAppFormGameRoot, 1), kKVErrMissingOwner);
  EXPECT_EQ(orphan.checkRoom(100, 100, nullptr, nullptr), kKVOk);
  EXPECT_EQ(orphan.checkRoom(100, 101, nullptr, nullptr), kKVErrNoMemory);
}

TEST_F(RootForm, TextIdsOfMonthsAndGoods) {
  // May stands apart at 2355, so the run from 2370 closes up behind it: April is 2373 and June
  // 2374. Months outside 1 to 12 get December's id.
  const std::pair<uint32_t, uint16_t> months[] = {{1, 2370},  {4, 2373},  {5, 2355}, {6, 2374},
                                                  {11, 2379}, {12, 2380}, {0, 2380}, {13, 2380}};
  for (auto [m, id] : months) EXPECT_EQ(CAppGameForm::getMonthNameTextId(m), id) << m;
  // The id is 2275 plus the good, and 10, one past the last good, gets the id of good 9.
  const std::pair<uint32_t, uint16_t> goods[] = {{0, 2275}, {8, 2283}, {9, 2284}, {10, 2284}};
  for (auto [k, id] : goods) EXPECT_EQ(CAppGameForm::getGoodNameTextId(k), id) << k;
  // Every one of them is delivered.
  for (uint32_t m = 1; m <= 12; ++m)
    EXPECT_GT(program.app()->resourceManager->getStringLength(CAppGameForm::getMonthNameTextId(m)), 2) << m;
  for (uint32_t k = 0; k < 10; ++k)
    EXPECT_GT(program.app()->resourceManager->getStringLength(CAppGameForm::getGoodNameTextId(k)), 2) << k;
}

TEST_F(RootForm, EnemyShipsReadTheirClassAndUnlockingGoesInOrder) {
  CAppGameForm* g = newGame(kAppGameModeStory, 0);
  ASSERT_NE(g, nullptr);
  // Enemy ids go in pairs from 755: 755 and 756 belong to class 0, 757 starts class 1 and 767
  // class 6. 742 and 768 lie outside that range and count as unlocked whatever the flags say.
  const std::pair<uint16_t, uint8_t> before[] = {{755, 1}, {756, 1}, {757, 0}, {767, 0}, {742, 1}, {768, 1}};
  for (auto [id, flag] : before) EXPECT_EQ(g->isEnemyShipUnlocked(id), flag) << id;
  g->unlockNextShipClass();
  EXPECT_EQ(g->isEnemyShipUnlocked(757), 1);
  EXPECT_EQ(g->isEnemyShipUnlocked(759), 0);
  // Five classes are still locked here, so the last calls find nothing left to unlock and must do
  // no harm.
  for (int i = 0; i < 10; ++i) g->unlockNextShipClass();
  EXPECT_EQ(g->isEnemyShipUnlocked(767), 1);
  g->unlockNextGood();
  // Good 5 is the first one a story locks, so a single call opens it and leaves 6 closed.
  EXPECT_EQ(std::make_tuple(g->isGoodUnlocked(5), g->isGoodUnlocked(6)), std::make_tuple(1, 0));
}

TEST_F(RootForm, RandomDrawsKeepToTheGameAndEndWhenNothingFits) {
  CAppGameForm* g = newGame(kAppGameModeStory, 1);
  ASSERT_NE(g, nullptr);
  // The draws are random, so one good result proves little; many repeats make a closed port or a
  // locked class likely to show up.
  for (int i = 0; i < 200; ++i) {
    const int16_t port = g->getRandomOpenPort();
    EXPECT_TRUE(g->hasPort(port) && g->isPortOpen(port)) << port;
    EXPECT_EQ(g->getRandomShipyardShip(), 754) << "class 0 only";
  }
  g->m_shipClasses[3] = 1;
  g->m_shipClasses[0] = 0;
  // A shipyard ship is 754 plus twice its class, so with class 3 alone each draw gives 754 + 6 =
  // 760.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(g->getRandomShipyardShip(), 760);
  // Damaged flags: no class and no open port; the draws still end.
  for (uint8_t& f : g->m_shipClasses) f = 0;
  // With no class flag set the draw falls back to the ship of class 0.
  EXPECT_EQ(g->getRandomShipyardShip(), 754);
  for (int s = 0; s < COBJPortList::kPorts; ++s) g->m_portList->getPortAt(s)->m_open = 0;
  // With every port closed the draw falls back to slot 0, the home port.
  EXPECT_EQ(g->getRandomOpenPort(), g->getPortIdAt(0));
  g->m_portList->getPortAt(7)->m_open = 1;
  EXPECT_EQ(g->getRandomOpenPort(), g->getPortIdAt(7));
}

TEST_F(RootForm, KeepersNeedTheGovernorsBuilding) {
  CAppGameForm* g = newGame(kAppGameModeFreeTrade, 0);
  ASSERT_NE(g, nullptr);
  const int16_t port = g->getPortIdAt(2);
  COBJPort* p = g->m_portList->getPortAt(2);
  // The flag is set by hand, so the test doesn't depend on what the port starts with.
  p->m_buildings[COBJPort::kGovernor] = 1;
  EXPECT_EQ(g->getBuildingNpc(port, kAppKeeperBank), g->m_portList->getKeeper(port, kAppKeeperBank));
  EXPECT_NE(g->getBuildingNpc(port, kAppKeeperGovernor), nullptr);
  p->m_buildings[COBJPort::kGovernor] = 0;
  // Without the governor's building no keeper number from 0 to 7 finds anyone, the bank's keeper
  // included.
  for (int32_t k = 0; k <= 7; ++k) EXPECT_EQ(g->getBuildingNpc(port, k), nullptr) << k;
}

TEST_F(RootForm, WithTheTipsOffEveryTipCountsAsShownAndNoneIsDue) {
  // Must come before the new game, which reads the preference when it fills the tip flags.
  program.app()->preferences->setTips(0);
  CAppGameForm* g = newGame(kAppGameModeStory, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->isTipShown(3), 1);
  EXPECT_EQ(g->isTipShown(12), 1);
  EXPECT_EQ(std::make_tuple(g->isSailTipDue(), g->isMapTipDue(), g->isPortTipDue(), g->isIntroDue()),
            std::make_tuple(0, 0, 0, 0));
  for (uint8_t f : g->m_tipsShown) EXPECT_EQ(f, 1);
  program.run(50);
  EXPECT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort})) << "the port without boxes";

  program.app()->preferences->setTips(1);
  g->setTipShown(3);
  g->setTipShown(10);
  // Tip 4 was never set here; it keeps the 1 it got when the game began with tips off. Tip 10 has
  // no flag of its own, so setting it changes nothing, and 12 read as shown above only because
  // tips were off.
  EXPECT_EQ(std::make_tuple(g->isTipShown(3), g->isTipShown(4), g->isTipShown(10)), std::make_tuple(1, 1, 0));
}

TEST_F(RootForm, OnTopItOpensThePortWithTheTipAndTheIntroductionAboveIt) {
  CAppGameForm* g = newGame(kAppGameModeFreeTrade, 3);
  ASSERT_NE(g, nullptr);
  program.run(50);
  // One update opens the port, the harbour's tip and the introduction over
  // it, and both are no longer due.
  ASSERT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort, kAppFormGameOk, kAppFormGameOk}));
  EXPECT_EQ(std::make_tuple(g->m_portTipDue, g->m_introDue), std::make_tuple(0, 0));
  auto* intro = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(intro, nullptr);
  // Free trade introduces the captain with character text 3, a story with text 2, as checked
  // further down.
  EXPECT_EQ(std::u16string(intro->message()), std::u16string(g->m_captain->getCharacterText3()));
  EXPECT_FALSE(std::u16string(intro->message()).empty());

  // The player reads it and taps OK: the harbour's tip is beneath, with the
  // texts 3078 and 3079.
  KVRect ok{};
  intro->getGadgetBounds(CAppGameOkForm::kOkGadget, ok);
  const KVRect& c = intro->getContentRect();
  // The gadget's bounds are relative to the form's content, so the content's origin is added
  // before aiming at the button's centre.
  program.tap(c.x + ok.x + ok.width / 2, c.y + ok.y + ok.height / 2);
  program.run(50);
  ASSERT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort, kAppFormGameOk}));
  auto* tip = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(tip, nullptr);
  char16_t title[625] = {}, text[625] = {};
  program.app()->resourceManager->getString(3078, title, 625);
  program.app()->resourceManager->getString(3079, text, 625);
  // Two empty strings would match as well, so both texts must exist before the comparison means
  // anything.
  ASSERT_TRUE(title[0] && text[0]);
  EXPECT_EQ(std::u16string(tip->title()), std::u16string(title));
  EXPECT_EQ(std::u16string(tip->message()), std::u16string(text));

  // Whatever is closed above it, the port comes back, alone.
  forms->closeFormsAbove(kAppFormGameRoot, 0);
  program.run(50);
  // The root form is on top again and reopens the port, but neither box is due any more.
  EXPECT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort}));
  closeGame();

  // In story mode the introduction is the story's.
  g = newGame(kAppGameModeStory, 3);
  program.run(50);
  intro = dynamic_cast<CAppGameOkForm*>(forms->getTopForm());
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(std::u16string(intro->message()), std::u16string(g->m_captain->getCharacterText2()));
  closeGame();

  // Waiting for the character select, it never opens the port.
  g = open(11);
  program.run(50);
  EXPECT_TRUE(stackAbove1100().empty());
  EXPECT_EQ(forms->getTopForm(), g);
}

// The tips are done once the landing shows them: a game saved while the
// introduction is still up comes back from its slot to the port alone.
TEST_F(RootForm, AGameSavedAfterTheLandingBringsNoTipBack) {
  CAppGameForm* g = newGame(kAppGameModeStory, 0);
  ASSERT_NE(g, nullptr);
  program.run(50);
  ASSERT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort, kAppFormGameOk, kAppFormGameOk}));
  const auto command = [&](uint16_t id) {
    MenuEvent m;
    m.kind = kMenuEventItemChosen;
    m.itemId = id;
    EXPECT_EQ(program.app()->handleCommand(m), kKVHandled) << id;
    program.run(50);
  };
  // The assertion returns from this lambda only, and the test body goes on after a failure. The
  // event is handed straight to the slots form, with no tap on the screen.
  const auto pressFirstSlot = [&] {
    ASSERT_EQ(forms->getTopFormId(), kAppFormSlots);
    GadgetEvent e;
    e.kind = kGadgetEventButton;
    e.gadgetId = 4126;
    forms->getTopForm()->onGadgetEvent(e);
    program.run(50);
  };
  command(1015);  // save
  pressFirstSlot();
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  // A size of 0 would mean that nothing was saved, and the load below would then prove nothing.
  ASSERT_NE(user->slot(0).size, 0u);
  closeGame();
  command(1013);  // load, with no game running
  pressFirstSlot();
  // Gives the loaded root form further time to open the port, and any box it might wrongly bring
  // along.
  program.run(50);
  auto* loaded = dynamic_cast<CAppGameForm*>(forms->findForm(kAppFormGameRoot));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(stackAbove1100(), (std::vector<uint16_t>{kAppFormPort}));
  EXPECT_EQ(std::make_tuple(loaded->m_portTipDue, loaded->m_introDue), std::make_tuple(0, 0));
}

TEST_F(RootForm, TheRegistryMakesTheRootFormAndThePortAndCaptainAndPortsCanBeMadeAnew) {
  const std::pair<CKVFObject* (*)(), const char*> made[] = {{CreateGameForm, "frmgame"}, {CreatePortForm, "frmport"}};
  for (auto [factory, name] : made) {
    SCOPED_TRACE(name);
    CKVFObject* object = factory();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::string(object->getName()), name);
    // The fourth letter tells the two names apart: g in frmgame, p in frmport.
    EXPECT_TRUE(name[3] == 'g' ? dynamic_cast<CAppGameForm*>(object) != nullptr
                               : dynamic_cast<CAppPortForm*>(object) != nullptr)
        << name;
    // The object never went to a form handler, so the test owns it and has to delete it.
    delete object;
  }

  CAppGameForm* g = newGame(kAppGameModeFreeTrade, 0);
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < 100; ++i) {
    const int32_t ship = g->getRandomShipyardShip();
    // Free trade has seven classes, so the ships run from 754 to 754 + 2 * 6 = 766, always even.
    EXPECT_TRUE(ship >= 754 && ship <= 766 && ship % 2 == 0) << ship;
  }
  // Replaces the captain and the port list within the running game, so both must be read through g
  // again. Captain 4 brings his home, port 17, into slot 0.
  g->recreateCaptainAndPorts(4);
  ASSERT_NE(g->m_captain, nullptr);
  ASSERT_NE(g->m_portList, nullptr);
  EXPECT_EQ(std::make_tuple(g->m_captain->m_characterId, g->getCurrentPort(), g->getPortIdAt(0)),
            std::make_tuple(4, 17, 17));
  int open = 0;
  for (int s = 0; s < COBJPortList::kPorts; ++s) open += g->isPortOpenAt(s);
  EXPECT_EQ(open, 10) << "the port list follows the game mode";
}

}  // namespace
