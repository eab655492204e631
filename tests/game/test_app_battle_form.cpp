// The battle screen opened above a running game: it builds its fleet from the
// captain, pauses until a key, and ends in the victory screen that pays the
// loot once, or in the defeat screen that returns to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/kv_highscore.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/battle/app_battle_sprite.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/map/app_form_map.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"
#include "tests/game/battle_covers.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"
#include "tests/game/world_fixture.h"

namespace {

class BattleForm : public ::testing::Test {
 protected:
  void SetUp() override { startIn(480, 640); }
  void startIn(int width, int height) {
    ASSERT_TRUE(program.start(width, height));
    forms = program.app()->ui->getFormHandler();
    ASSERT_NE(game = gametest::openNewGame(forms), nullptr);
    program.run(200);
    captain = game->getCaptain();
    ASSERT_NE(captain, nullptr);
    captain->m_combatRating = 2000;
  }
  // A game of its own in that mode, with the captain's largest ship and a
  // score that meets the strongest fleet, every kind of ship unlocked.
  void restartAgainstTheStrongest(const gametest::DisplaySize& m) {
    program.~GameProgram();
    new (&program) gametest::GameProgram();
    startIn(m.w, m.h);
    captain->m_shipType = 766;
    captain->m_combatRating = 16000;
    for (uint8_t& unlocked : game->m_shipClasses) unlocked = 1;
  }
  // The sailing map replaces the port as setting sail does, and the battle
  // opens over it as the map opens it. (The voyage's own encounter is met
  // in sailIntoBattle; these tests want a fight of a chosen kind at once.)
  CAppCombatForm* openBattle(uint32_t argument) {
    CAppMapForm* map = openMap();
    EXPECT_NE(map, nullptr);
    auto* form = new CAppCombatForm();
    EXPECT_EQ(AppOpenScreen(map, CAppCombatForm::kFormId, form, argument), kKVOk);
    program.run(50);
    return dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
  }
  CAppMapForm* openMap() {
    if (auto* open = dynamic_cast<CAppMapForm*>(forms->findForm(CAppMapForm::kFormId))) {
      forms->closeFormsAbove(CAppMapForm::kFormId, 0);
      program.run(30);
      return open;
    }
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    auto* map = new CAppMapForm();
    EXPECT_EQ(forms->openForm(CAppMapForm::kFormId, map, 0), kKVOk);
    program.run(50);
    return dynamic_cast<CAppMapForm*>(forms->findForm(CAppMapForm::kFormId));
  }
  // Sets sail for another port and meets pirates on the voyage's second
  // step: the map blinks its marker and opens the battle over itself.
  CAppCombatForm* sailIntoBattle() {
    game->m_mapTipDue = game->m_sailTipDue = 0;
    CAppMapForm* map = openMap();
    if (!map) return nullptr;
    program.run(1100);  // the map takes its gadgets after a delay
    const int16_t home = game->getCurrentPort();
    int16_t to = 0;
    for (int s = 0; s < 10 && !to; ++s)
      if (game->getPortIdAt(s) != home && !game->isPortHostile(game->getPortIdAt(s))) to = game->getPortIdAt(s);
    EXPECT_NE(to, 0);
    CAppCombatForm* combat = sailTo(map, to, {99, 0, 2});  // no storm; pirates at step 2
    EXPECT_EQ(map->pirateStep(), 2);
    EXPECT_EQ(forms->getTopFormId(), CAppCombatForm::kFormId);
    return combat;
  }
  // Sets sail from the map for the port with the voyage's draws given, and
  // sails on until the battle opens (none after six seconds).
  CAppCombatForm* sailTo(CAppMapForm* map, int16_t to, std::vector<uint32_t> draws) {
    KVScriptRandom(draws.data(), uint32_t(draws.size()));
    GadgetEvent port;
    port.kind = kGadgetEventButton;
    port.gadgetId = uint16_t(CAppMapForm::kPortButtonBase + to);
    map->onGadgetEvent(port);
    program.run(20);
    EXPECT_EQ(forms->getTopFormId(), CAppMapForm::kHeadingForm);
    if (forms->getTopFormId() == CAppMapForm::kHeadingForm) press(forms->getTopForm(), 1);
    KVScriptRandom(nullptr, 0);
    for (int i = 0; i < 600 && !forms->findForm(CAppCombatForm::kFormId); ++i) program.run(10);
    return dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
  }
  void press(CKVFForm* form, uint16_t gadget) { gametest::pressAndRun(program, form, gadget); }
  void key(CKVFForm* form, uint16_t code) {
    KeyEvent k;
    k.code = code;
    form->onKey(k);
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  COBJCharacter* captain = nullptr;
};

TEST_F(BattleForm, AWonBattlePaysTheLootOnceAndReturns) {
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  CAppCombatBattle* b = combat->battle();
  ASSERT_NE(b, nullptr);
  ASSERT_GE(b->m_shipCount, 2);
  EXPECT_EQ(b->m_ships[0]->m_type, captain->m_shipType);
  EXPECT_GE(b->m_fleetFactor, 50);
  combat->setActive(0);  // a form on top pauses the fight until a key
  EXPECT_TRUE(combat->isPaused());
  key(combat, kKeyEnter);
  EXPECT_FALSE(combat->isPaused());
  key(combat, kKeyEnter);  // the cross's enemy is engaged
  EXPECT_NE(b->m_engagedTarget, 0);
  const Money money = captain->m_money;
  const uint16_t score = captain->m_combatRating;
  for (int i = 1; i < b->m_shipCount; ++i)
    while (!b->m_ships[i]->m_isSunk) b->m_ships[i]->hit(0, 0, kWeaponVoodoo);
  for (int i = 0; i < 200 && !forms->findForm(CAppCombatForm::kVictoryForm); ++i) program.run(100);
  auto* won = dynamic_cast<CAppCombatPlayerwonForm*>(forms->findForm(CAppCombatForm::kVictoryForm));
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(won->m_loot, b->m_loot);
  EXPECT_EQ(captain->m_combatRating, score + b->m_fleetFactor);
  const uint16_t loot = won->m_loot;
  won->pay();
  won->pay();
  EXPECT_EQ(captain->m_money, money + int64_t(loot) * 1000);
  press(won, CAppCombatPlayerwonForm::kOk);
  EXPECT_EQ(captain->m_money, money + int64_t(loot) * 1000);
  EXPECT_EQ(forms->findForm(CAppCombatForm::kFormId), nullptr);
  EXPECT_NE(forms->findForm(CAppGameForm::kFormId), nullptr);
}

// The last enemy's wreck goes under while the captain's own ship, sunk
// after it, is still going down: the fight is won, and the captain sails
// home with a hull of 1, not 0.
TEST_F(BattleForm, AVictoryWithTheShipSunkLeavesTheCaptainAHullOfOne) {
  captain->m_combatRating = 100;
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  CAppCombatBattle* b = combat->battle();
  key(combat, kKeyEnter);  // ends the pause
  key(combat, kKeyEnter);  // engages the cross's enemy
  for (int i = 1; i < b->m_shipCount; ++i)
    while (!b->m_ships[i]->m_isSunk) b->m_ships[i]->hit(0, 0, kWeaponVoodoo);
  const auto allGoingDown = [&] {
    for (int i = 1; i < b->m_shipCount; ++i)
      if (b->m_ships[i]->m_sinkOffset == 0) return false;
    return true;
  };
  for (int i = 0; i < 400 && !allGoingDown(); ++i) program.run(20);
  ASSERT_TRUE(allGoingDown());
  ASSERT_EQ(forms->findForm(CAppCombatForm::kVictoryForm), nullptr);
  COBJCombatShip* own = b->m_ships[0];
  while (!own->m_isSunk) own->hit(0, 0, kWeaponVoodoo);
  for (int i = 0; i < 400 && !forms->findForm(CAppCombatForm::kVictoryForm); ++i) program.run(20);
  ASSERT_NE(forms->findForm(CAppCombatForm::kVictoryForm), nullptr);
  EXPECT_EQ(forms->findForm(CAppCombatForm::kDefeatForm), nullptr);
  EXPECT_EQ(own->m_hull, 0);
  EXPECT_EQ(captain->m_hull, 1);
}

// The victory text is the table's text of the draw (any of its texts, at
// sea sT49, after an assault sT50 with gems and sT51 without), with the
// gold, the captain's names, the port and the gems filled in; with one gem
// the word "gems" becomes the word for one.
TEST_F(BattleForm, TheVictoryTextIsTheDrawnTextOfItsTableFilledIn) {
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  combat->setActive(0);  // held: the fight decides nothing meanwhile
  const std::u16string full(captain->m_fullName), last(captain->m_surname);
  struct Case {
    uint8_t assault, gems;
    uint32_t draw;
    std::u16string starts, ends;
  } cases[] = {
      {0, 0, 0,
       u"The pirates strike their colours! Your crew finds 12,000 gold in their hold. Well fought, " + last + u"!",
       u""},
      {0, 0, 2, u"Victory! " + full + u" has beaten the sea robbers. The prize: 12,000 gold.", u""},
      {1, 1, 1, u"The guns of ", u" fall silent. Your men carry off 12,000 gold and 1 gem."},
      {1, 3, 1, u"The guns of ", u" fall silent. Your men carry off 12,000 gold and 3 gems."},
      {1, 0, 2, u"The last cannon of ", u" is silent. 12,000 gold is carried to your ship."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    combat->battle()->m_isAssault = c.assault;
    combat->battle()->m_gems = c.gems;
    auto* won = new CAppCombatPlayerwonForm();
    KVScriptRandom(&c.draw, 1);
    ASSERT_EQ(forms->openForm(CAppCombatForm::kVictoryForm, won, 12), kKVOk);
    KVScriptRandom(nullptr, 0);
    const std::u16string text = won->getGadgetText(CAppCombatPlayerwonForm::kText);
    std::string shown(text.begin(), text.end());
    ASSERT_GE(text.size(), c.starts.size() + c.ends.size()) << shown;
    EXPECT_EQ(text.substr(0, c.starts.size()), c.starts) << shown;
    EXPECT_EQ(text.substr(text.size() - c.ends.size()), c.ends) << shown;
    EXPECT_EQ(text.find(u'{'), std::u16string::npos) << shown;
    if (c.ends.empty()) {
      EXPECT_EQ(text, c.starts);
    }
    forms->closeFormsAbove(CAppCombatForm::kFormId, 0);
    program.run(20);
  }
}

// A lost battle: OK closes every form above the user form, which ends the
// game, and opens the title; the hall of fame is left as it was, whatever
// the final worth.
TEST_F(BattleForm, ALostBattleEndsTheGameAtTheTitle) {
  struct Case {
    Money money, debt;
  } cases[] = {{12345, 0}, {500, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "money " << c.money << ", debt " << c.debt);
    if (&c != cases) {  // each case plays a game of its own
      program.~GameProgram();
      new (&program) gametest::GameProgram();
      startIn(480, 640);
    }
    captain->m_money = c.money;
    captain->m_savings = 0;
    captain->m_debt = c.debt;
    CAppCombatForm* combat = openBattle(1);
    ASSERT_NE(combat, nullptr);
    CAppCombatBattle* b = combat->battle();
    key(combat, kKeyEnter);
    while (!b->m_ships[0]->m_isSunk) b->m_ships[0]->hit(0, 0, kWeaponVoodoo);
    for (int i = 0; i < 200 && !forms->findForm(CAppCombatForm::kDefeatForm); ++i) program.run(100);
    CKVFForm* lost = forms->findForm(CAppCombatForm::kDefeatForm);
    ASSERT_NE(lost, nullptr);
    std::vector<KVHighscoreEntry> before;
    for (uint16_t row = 0; row < 10 && program.app()->highscores->getEntry(0, row); ++row)
      before.push_back(*program.app()->highscores->getEntry(0, row));
    GadgetEvent ok;
    ok.gadgetId = CAppCombatPlayerDefeatForm::kOk;
    ok.kind = kGadgetEventButton;
    lost->onGadgetEvent(ok);
    lost->onGadgetEvent(ok);  // a second press finds the screen closing
    program.run(200);
    EXPECT_EQ(forms->findForm(CAppGameForm::kFormId), nullptr);
    EXPECT_EQ(forms->findForm(kAppFormHighScores), nullptr);
    // The title, right above the user form, has opened its menu as it does.
    std::vector<uint16_t> stack;
    for (uint16_t i = 0; i < forms->getFormCount(); ++i) stack.push_back(forms->getFormFromBottom(i)->getFormId());
    const auto user = std::find(stack.begin(), stack.end(), kAppFormUser);
    ASSERT_NE(user, stack.end());
    EXPECT_EQ(std::vector<uint16_t>(user, stack.end()),
              (std::vector<uint16_t>{kAppFormUser, kAppFormTitle, kAppFormTitleMenu}));
    for (size_t row = 0; row < before.size(); ++row) {
      const KVHighscoreEntry* now = program.app()->highscores->getEntry(0, uint16_t(row));
      ASSERT_NE(now, nullptr) << row;
      EXPECT_EQ(now->score, before[row].score) << row;
      EXPECT_EQ(std::u16string(now->name), std::u16string(before[row].name)) << row;
    }
  }
}

TEST_F(BattleForm, KeysAndThePenEngageAndUseTheSpecialWeapons) {
  captain->m_chainShots = 2;
  captain->m_firePots = 0;
  captain->m_voodooDolls = 1;
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  CAppCombatBattle* b = combat->battle();
  // A click on an enemy engages it.
  const COBJCombatShip* enemy = b->m_ships[1];
  PenEvent pen;
  pen.action = 0;
  EXPECT_EQ(combat->onPen(pen, int16_t(enemy->m_x + 1), int16_t(enemy->m_y + 1)), kKVHandled);
  EXPECT_EQ(b->m_engagedTarget, 1);
  // Down selects the first weapon in stock (the chain shot), right the doll.
  key(combat, kKeyDown);
  EXPECT_EQ(b->m_weaponSelected[1], 1);
  key(combat, kKeyRight);
  EXPECT_EQ(b->m_weaponSelected[2], 1);
  key(combat, kKeyLeft);
  EXPECT_EQ(b->m_weaponSelected[1], 1);
  key(combat, kKeyEnter);
  EXPECT_EQ(captain->m_chainShots, 1);
  // A release on the chain shot's icon fires another.
  EXPECT_EQ(
      combat->onPen(pen, int16_t(BattleL(kLayoutBattleChainIconX) + 2), int16_t(BattleL(kLayoutBattleChainIconY) + 2)),
      kKVHandled);
  EXPECT_EQ(captain->m_chainShots, 0);
  // The fire pot's icon is not shown without pots: a release there does nothing.
  EXPECT_EQ(
      combat->onPen(pen, int16_t(BattleL(kLayoutBattlePotIconX) + 2), int16_t(BattleL(kLayoutBattlePotIconY) + 2)),
      kKVNotHandled);
}

TEST_F(BattleForm, ABattleSavedInMidFightComesBackPausedAndAVictoryPaysOnce) {
  CAppCombatForm* combat = openBattle(1);
  ASSERT_NE(combat, nullptr);
  key(combat, kKeyEnter);
  program.run(500);
  combat->battle()->m_ships[1]->hit(0, 0, kWeaponVoodoo);
  program.run(50);
  const std::vector<uint8_t> bytes = worldtest::save(*combat);
  const uint8_t count = combat->battle()->m_shipCount;
  forms->closeFormsAbove(CAppCombatForm::kFormId, 1);
  program.run(50);

  CAppCombatForm* again = openBattle(0);  // a restore opens a fresh encounter first
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(worldtest::load(*again, bytes), kKVOk);
  EXPECT_TRUE(again->isPaused());
  EXPECT_EQ(again->battle()->m_shipCount, count);
  EXPECT_EQ(again->battle()->m_isAssault, 1);
  EXPECT_EQ(worldtest::save(*again), bytes);
  // The fort's batteries stand on the shore again, not where the fresh
  // encounter's ships sailed, and the fleet is spread as a new one.
  const CAppCombatBattle& fleet = *again->battle();
  int batteries = 0;
  for (int i = 1; i < fleet.m_shipCount; ++i) {
    const COBJCombatShip& s = *fleet.m_ships[i];
    if (s.m_animated) {
      EXPECT_LE(s.m_y, BattleL(kLayoutBattleEnemyRow)) << "ship " << i;
      EXPECT_GE(s.m_y, BattleL(kLayoutBattleEnemyRow) - BattleL(kLayoutBattleEnemyRowSpread)) << "ship " << i;
    } else {
      ++batteries;
      EXPECT_GE(s.m_y + s.height(), BattleL(kLayoutBattleShoreRow)) << "battery " << i;
      EXPECT_LE(s.m_y + s.height(), BattleL(kLayoutBattleShoreRow) + BattleL(kLayoutBattleEnemyRowSpread))
          << "battery " << i;
    }
    for (int j = 1; j < i; ++j) {
      const COBJCombatShip& o = *fleet.m_ships[j];
      EXPECT_TRUE(s.m_x > o.m_x + o.width() || o.m_x > s.m_x + s.width()) << "ships " << j << " and " << i;
    }
  }
  EXPECT_GE(batteries, 1);
  ASSERT_TRUE(fleet.m_target->shown());
  EXPECT_TRUE(fleet.m_ships[fleet.m_target->m_slot]->isLive());

  // A victory screen restored above the battle pays the gems and loot once.
  auto* won = new CAppCombatPlayerwonForm();
  ASSERT_EQ(forms->openForm(CAppCombatForm::kVictoryForm, won, 7), kKVOk);
  const std::vector<uint8_t> wonBytes = worldtest::save(*won);
  forms->closeFormsAbove(CAppCombatForm::kVictoryForm, 1);
  program.run(50);
  auto* restored = new CAppCombatPlayerwonForm();
  ASSERT_EQ(forms->openForm(CAppCombatForm::kVictoryForm, restored, 0), kKVOk);
  ASSERT_EQ(worldtest::load(*restored, wonBytes), kKVOk);
  EXPECT_EQ(restored->m_loot, 7);
  const uint16_t gems = captain->m_holds[9].quantity;
  const uint8_t wonGems = restored->m_gems;
  EXPECT_GE(wonGems, 1);
  const Money money = captain->m_money;
  press(restored, CAppCombatPlayerwonForm::kOk);
  EXPECT_EQ(captain->m_holds[9].quantity, gems + wonGems);
  EXPECT_EQ(captain->m_money, money + 7000);
}

// A restart saves the screen with its menu and restores it: the restored
// battle engages no enemy, so its menu offers no flight from the first frame,
// while it still waits for a key.
TEST_F(BattleForm, ARestoredBattleShowsTheMenuItsFightAllowsAtOnce) {
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  key(combat, kKeyEnter);  // ends the pause
  key(combat, kKeyEnter);  // engages the cross's enemy
  program.run(20);
  ASSERT_EQ(combat->getMenuHandler()->getMenuId(), CAppCombatForm::kMenuEngaged);
  std::vector<uint8_t> bytes(combat->serializedSize());
  KVFStream out;
  out.mode = kKVFStreamWriteMemory;
  out.buffer = bytes.data();
  out.size = uint32_t(bytes.size());
  ASSERT_EQ(combat->saveState(out, nullptr), kKVOk);
  forms->closeFormsAbove(CAppCombatForm::kFormId, 1);
  program.run(50);

  CAppCombatForm* again = openBattle(0);  // a restore opens a fresh encounter first
  ASSERT_NE(again, nullptr);
  KVFStream in;
  in.mode = kKVFStreamReadMemory;
  in.buffer = bytes.data();
  in.size = uint32_t(bytes.size());
  ASSERT_EQ(again->restoreState(in, nullptr), kKVOk);
  program.run(300);  // the paused screen's slow ticks take the menu it asked for
  EXPECT_TRUE(again->isPaused());
  EXPECT_EQ(again->battle()->m_engagedTarget, 0);
  EXPECT_EQ(again->getMenuHandler()->getMenuId(), CAppCombatForm::kMenuIdle);
}

// In the tall modes the panel lies below the fight with the newest log
// entries and the purse; the menu offers the flight only while an enemy is
// engaged; the game menu pauses the fight until a key; the sky drifts one
// pixel every 11 ticks.
TEST_F(BattleForm, ThePanelTheLogTheMenusAndTheSkyFollowTheFight) {
  for (int i = 0; i < 13; ++i) {
    char16_t line[32];
    KVFSPrintF(line, 32, u"Entry %d", i);
    game->m_log->addEntry(line);
  }
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  ASSERT_NE(combat->panel(), nullptr);
  EXPECT_EQ(combat->panel()->screen(), COBJHUD::Screen::Battle);
  auto* list = dynamic_cast<CKVFGadgetList*>(combat->getGadget(CAppCombatForm::kLogList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->itemCount(), COBJHUD::kRecentLogItems);
  EXPECT_EQ(std::u16string(list->getItemTextAt(0)), u"Entry 12");
  auto menu = [&] { return combat->getMenuHandler() ? combat->getMenuHandler()->getMenuId() : 0; };
  EXPECT_EQ(menu(), CAppCombatForm::kMenuIdle);

  CAppCombatBattle* b = combat->battle();
  key(combat, kKeyEnter);  // ends the pause
  key(combat, kKeyEnter);  // engages the cross's enemy
  program.run(20);
  EXPECT_EQ(menu(), CAppCombatForm::kMenuEngaged);
  // A gun the player's ship loses to a hit is written in the log, and the
  // list shows it at once. (Every draw 0: the hit destroys the first gun.)
  const uint8_t guns = b->m_ships[0]->countIntactCannons();
  ASSERT_GT(guns, 0);
  const std::vector<uint32_t> zeros(64, 0);
  KVScriptRandom(zeros.data(), uint32_t(zeros.size()));
  b->m_ships[0]->hit(b->m_ships[0]->centreX(), b->m_ships[0]->centreY(), kWeaponCannonball);
  KVScriptRandom(nullptr, 0);
  EXPECT_EQ(b->m_ships[0]->countIntactCannons(), guns - 1);
  program.run(20);
  const std::u16string lost = list->getItemTextAt(0);
  const std::u16string shipName = captain->m_shipName;
  const std::u16string texts[] = {u"Lost a cannon to enemy fire.",
                                  u"A gun of the " + shipName + u" was blown off her carriage.",
                                  u"An enemy shot wrecked one of our guns."};
  EXPECT_NE(std::find(std::begin(texts), std::end(texts), lost), std::end(texts))
      << std::string(lost.begin(), lost.end());
  EXPECT_EQ(std::u16string(list->getItemTextAt(1)), u"Entry 12");

  // The sky: one step every 11 ticks, none while paused.
  const int16_t sky = combat->skyOffset();
  program.run(1100);
  EXPECT_LT(combat->skyOffset(), sky);
  EXPECT_GE(sky - combat->skyOffset(), 9);
  EXPECT_LE(sky - combat->skyOffset(), 11);

  MenuEvent command;
  command.kind = kMenuEventItemChosen;
  command.itemId = CAppCombatForm::kMenuGame;
  combat->onMenuEvent(command);
  program.run(50);
  EXPECT_NE(forms->findForm(kAppFormGameMenu), nullptr);
  EXPECT_TRUE(combat->isPaused());
  forms->closeFormsAbove(CAppCombatForm::kFormId, 0);
  program.run(200);
  EXPECT_TRUE(combat->isPaused());
  const int16_t pausedSky = combat->skyOffset();
  program.run(200);
  EXPECT_EQ(combat->skyOffset(), pausedSky);
  key(combat, kKeyLeft);
  EXPECT_FALSE(combat->isPaused());

  command.itemId = CAppCombatForm::kMenuFlight;
  combat->onMenuEvent(command);
  program.run(20);
  EXPECT_EQ(b->m_isFleeing, 1);
  EXPECT_EQ(menu(), CAppCombatForm::kMenuIdle);
}

// Met on a voyage, the fight keeps the fast tick (20 ms) for as long as it
// runs: a wreck sinks a pixel a tick, ten in 200 ms (two at the slow tick the
// application falls to when nothing holds it).
TEST_F(BattleForm, TheBattleMetOnAVoyageRunsAtTheFastTick) {
  CAppCombatForm* combat = sailIntoBattle();
  ASSERT_NE(combat, nullptr);
  CAppCombatBattle* b = combat->battle();
  if (combat->isPaused()) key(combat, kKeyEnter);
  ASSERT_FALSE(combat->isPaused());
  key(combat, kKeyEnter);  // engages the cross's enemy
  ASSERT_NE(b->m_engagedTarget, 0);
  COBJCombatShip* wreck = b->m_ships[b->m_engagedTarget];
  while (!wreck->m_isSunk) wreck->hit(0, 0, kWeaponVoodoo);
  program.run(4100);  // a wreck lies still for four seconds
  const uint16_t depth = wreck->m_sinkOffset;
  ASSERT_GT(depth, 0);
  program.run(200);
  ASSERT_FALSE(combat->isPaused());
  EXPECT_FALSE(wreck->isWrecked());
  EXPECT_GE(wreck->m_sinkOffset - depth, 9);
  EXPECT_LE(wreck->m_sinkOffset - depth, 11);
}

// The menu changes where the fight changes it: the idle menu from the
// set-up, the engaged one (with Flee) from the first enemy engaged, the
// idle one again when a flight starts. A sinking changes neither: with
// every enemy sunk the flight still starts; with the player's ship sunk
// Flee stays on the menu and the flight refuses to start.
TEST_F(BattleForm, TheMenuChangesWhenAnEnemyIsEngagedAndWhenAFlightStarts) {
  struct Case {
    const char* what;
    bool enemiesSink;
    uint8_t fleeing;
    uint16_t menuAfterFlee;
  } cases[] = {{"every enemy sunk", true, 1, CAppCombatForm::kMenuIdle},
               {"the player's ship sunk", false, 0, CAppCombatForm::kMenuEngaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr);
    auto menu = [&] { return combat->getMenuHandler()->getMenuId(); };
    CAppCombatBattle* b = combat->battle();
    EXPECT_EQ(menu(), CAppCombatForm::kMenuIdle);
    if (combat->isPaused()) key(combat, kKeyEnter);  // ends the pause
    key(combat, kKeyDown);                           // the weapons' row: nothing is engaged
    EXPECT_EQ(b->m_engagedTarget, 0);
    program.run(20);
    EXPECT_EQ(menu(), CAppCombatForm::kMenuIdle);
    key(combat, kKeyUp);     // the cross on the leftmost enemy
    key(combat, kKeyEnter);  // engages it
    program.run(20);
    ASSERT_EQ(menu(), CAppCombatForm::kMenuEngaged);
    if (c.enemiesSink) {
      for (int i = 1; i < b->m_shipCount; ++i)
        while (!b->m_ships[i]->m_isSunk) b->m_ships[i]->hit(0, 0, kWeaponVoodoo);
    } else {
      while (!b->m_ships[0]->m_isSunk) b->m_ships[0]->hit(0, 0, kWeaponVoodoo);
    }
    program.run(60);  // the wrecks are still afloat: nothing is decided yet
    ASSERT_EQ(forms->getTopFormId(), CAppCombatForm::kFormId);
    EXPECT_EQ(menu(), CAppCombatForm::kMenuEngaged);
    MenuEvent flight;
    flight.kind = kMenuEventItemChosen;
    flight.itemId = CAppCombatForm::kMenuFlight;
    combat->onMenuEvent(flight);
    EXPECT_EQ(b->m_isFleeing, c.fleeing);
    program.run(20);
    EXPECT_EQ(menu(), c.menuAfterFlee);
  }
}

// A cannonball strikes the first ship, by slot, whose picture covers the
// point where it lands, the ship that fired it included. An enemy set over
// the upper half of the player's large ship (the rows keep them apart, so
// the test puts it there): wherever the player's picture covers the point,
// the player's ship (slot 0) is struck, whoever fired; where only the enemy
// lies, the enemy is struck by its own ball. The fight stays paused so that
// only the one gun fires; the gun is fired as a broadside fires it, at a
// box of one pixel.
TEST_F(BattleForm, ABallStrikesTheFirstShipUnderItsPointTheShooterIncluded) {
  struct Mode {
    int width, height;
  } modes[] = {{240, 320}, {480, 640}};
  for (const Mode& m : modes) {
    program.~GameProgram();
    new (&program) gametest::GameProgram();
    startIn(m.width, m.height);
    captain->m_shipType = 766;
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr) << m.width;
    CAppCombatBattle* b = combat->battle();
    COBJCombatShip* player = b->m_ships[0];
    COBJCombatShip* over = b->m_ships[1];
    over->m_x = int16_t(player->centreX() - over->width() / 2);
    over->m_y = int16_t(player->m_y - over->height() / 2);
    // The pixel tests of the two pictures alone.
    CKVFGraphics* g = program.app()->graphics;
    auto covers = [g](const COBJCombatShip& s, int16_t x, int16_t y) {
      const KVBlob* blob = g->getBlob(s.currentPicture());
      return blob && KVCheckForPointInBlobPointer(blob, s.m_x, s.m_y, x, y) != 0;
    };
    // A pixel both pictures cover, and one only the enemy's covers.
    int16_t bothX = -1, bothY = -1, enemyX = -1, enemyY = -1;
    for (int16_t y = over->m_y; y < over->m_y + over->height(); ++y)
      for (int16_t x = over->m_x; x < over->m_x + over->width(); ++x) {
        if (!covers(*over, x, y)) continue;
        if (covers(*player, x, y) && bothX < 0) bothX = x, bothY = y;
        if (!covers(*player, x, y) && enemyX < 0) enemyX = x, enemyY = y;
      }
    ASSERT_GE(bothX, 0) << m.width << ": the enemy stands clear of the player's ship";
    ASSERT_GE(enemyX, 0) << m.width;
    struct Case {
      const char* what;
      uint8_t shooter;
      int16_t x, y;
      uint8_t struck;
    } cases[] = {
        {"the player's ball where both ships lie", 0, bothX, bothY, 0},
        {"the enemy's ball where both ships lie", 1, bothX, bothY, 0},
        {"the enemy's ball where only the enemy lies", 1, enemyX, enemyY, 1},
        {"the player's ball where only the enemy lies", 0, enemyX, enemyY, 1},
    };
    for (const Case& c : cases) {
      std::vector<int16_t> hulls;
      for (int i = 0; i < b->m_shipCount; ++i) hulls.push_back(b->m_ships[i]->m_hull);
      int splashes = 0;
      for (auto* s : b->m_splashes) splashes += s->isActive() ? 1 : 0;
      COBJCannon* gun = b->m_ships[c.shooter]->m_cannons[0];
      ASSERT_NE(gun, nullptr) << c.what;
      const COBJCombatShip& from = *b->m_ships[c.shooter];
      KVScriptRandom(nullptr, 0);
      gun->fire(from.m_x, from.m_y, c.x, c.y, 1, 1, 100, 0);
      ASSERT_EQ(gun->m_aimX, c.x) << c.what;
      ASSERT_EQ(gun->m_aimY, c.y) << c.what;
      for (int i = 0; i < 400 && !gun->isIdle(); ++i) {
        program.run(10);
        gun->update();
      }
      ASSERT_TRUE(gun->isIdle()) << c.what;
      for (int i = 0; i < b->m_shipCount; ++i)
        EXPECT_EQ(b->m_ships[i]->m_hull, hulls[size_t(i)] - (i == c.struck ? 1 : 0))
            << m.width << " " << c.what << " ship " << i;
      int after = 0;
      for (auto* s : b->m_splashes) after += s->isActive() ? 1 : 0;
      EXPECT_EQ(after, splashes) << m.width << " " << c.what << ": no splash";
    }
  }
}

// A miss lands up to L[80] - 1 rows above the box it was aimed at (an
// enemy's at the captain's ship) or below it (the captain's at an enemy):
// in every mode the enemies' row leaves at least L[80] rows between the
// lowest enemy of every kind and the top of every ship of the captain's, so
// no miss falls on a ship of the side that fired it.
TEST_F(BattleForm, TheRowsKeepEveryMissClearOfTheSideThatFiredIt) {
  const std::vector<uint32_t> zeros(4096, 0);
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    SCOPED_TRACE(m.letter);
    restartAgainstTheStrongest(m);
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr);
    CAppCombatBattle* b = combat->battle();
    const int spread = BattleL(kLayoutBattleMissSpreadY);
    ASSERT_GT(spread, 0);
    for (uint16_t own = 754; own <= 766; own = uint16_t(own + 2))
      for (uint16_t enemy : CAppCombatBattle::kFleetTypeList) {
        // Every draw 0 stands the enemy on the lowest line of its row.
        KVScriptRandom(zeros.data(), uint32_t(zeros.size()));
        ASSERT_EQ(b->setupPlayer(own, 50, 10, 30, 30, 2), kKVOk);
        while (b->m_shipCount > 1) b->removeLastShip();
        const COBJCombatShip* e = b->addEnemy(enemy, 50, 10, 40, 2, enemy >= 755 && enemy % 2 ? 1 : 0);
        KVScriptRandom(nullptr, 0);
        ASSERT_NE(e, nullptr);
        const COBJCombatShip* p = b->m_ships[0];
        EXPECT_GE(p->m_y - (e->m_y + e->height()), spread)
            << "ship " << own << " at y " << p->m_y << ", enemy " << enemy << " down to y " << e->m_y + e->height();
      }
  }
}

// A flight past the screen's edge returns to the map and adds 10 to the
// combat score, never above 16000.
TEST_F(BattleForm, AFlightPastTheEdgeAddsTenToTheScore) {
  struct Case {
    uint16_t score, after;
  } cases[] = {{100, 110}, {15995, 16000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score);
    // A small fleet, so that the ship outlives its flight; the score the
    // flight adds to is the captain's at its end.
    captain->m_combatRating = 100;
    captain->m_hull = captain->getMaxHull();
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr) << c.score;
    captain->m_combatRating = c.score;
    key(combat, kKeyEnter);           // ends the pause
    key(combat, kKeyEnter);           // engages the cross's enemy
    const uint32_t straight[] = {0};  // r <= 30: the flight heads for the edge
    KVScriptRandom(straight, 1);
    MenuEvent flight;
    flight.kind = kMenuEventItemChosen;
    flight.itemId = CAppCombatForm::kMenuFlight;
    combat->onMenuEvent(flight);
    KVScriptRandom(nullptr, 0);
    ASSERT_EQ(combat->battle()->m_isFleeing, 1) << c.score;
    for (int i = 0; i < 600 && forms->findForm(CAppCombatForm::kFormId); ++i) program.run(100);
    ASSERT_EQ(forms->findForm(CAppCombatForm::kFormId), nullptr) << c.score << ": sunk while fleeing?";
    EXPECT_EQ(forms->getTopFormId(), CAppMapForm::kFormId);
    EXPECT_EQ(captain->m_combatRating, c.after) << c.score;
  }
}

// In the wide modes the fight takes the whole screen: no log, no purse.
TEST_F(BattleForm, TheWideModesKeepNoLogBelowTheFight) {
  program.~GameProgram();
  new (&program) gametest::GameProgram();
  startIn(640, 480);
  game->m_log->addEntry(u"Sighted a sail");
  CAppCombatForm* combat = openBattle(0);
  ASSERT_NE(combat, nullptr);
  EXPECT_FALSE(combat->hasPanelBelow());
  auto* list = dynamic_cast<CKVFGadgetList*>(combat->getGadget(CAppCombatForm::kLogList));
  EXPECT_TRUE(!list || list->itemCount() == 0);
}

// A story task that forces the encounter and names a strength builds the
// fleet for that strength, not for the captain's score.
TEST(FleetReference, AForcedEncounterNamesItsOwnStrength) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(480, 640));
  COBJTasksManager tasks(program.app());
  auto* task = new COBJTask(&tasks);
  task->m_taskIndex = 50;
  tasks.m_runningTasks[0] = task;
  struct Case {
    int8_t wait;
    int16_t strength, index;
    uint32_t reference;
  } cases[] = {{13, 30, 50, 3000}, {13, 0, 50, 900}, {13, -4, 50, 900}, {21, 30, 50, 900}, {13, 30, -1, 900},
               {13, 30, 51, 900}};
  for (const Case& c : cases) {
    task->m_waitState = c.wait;
    task->m_waitArgs[3] = c.strength;
    EXPECT_EQ(AppFleetReference(900, &tasks, c.index), c.reference) << int(c.wait) << " " << c.strength;
  }
  EXPECT_EQ(AppFleetReference(900, nullptr, 50), 900u);  // free trade
}

// The voyage's forced fight: the map hands the battle the task, whose named
// strength (100: a budget of one gun) builds the fleet whatever the score.
TEST_F(BattleForm, AForcedEncounterMeetsTheFleetItsTaskNames) {
  program.~GameProgram();
  new (&program) gametest::GameProgram();
  ASSERT_TRUE(program.start(240, 320));
  forms = program.app()->ui->getFormHandler();
  CKVFForm* root = AppNewScreen(kAppFormGameRoot);
  ASSERT_EQ(forms->openForm(kAppFormGameRoot, root, kAppGameModeStory), kKVOk);
  game = dynamic_cast<CAppGameForm*>(root);
  game->newGame(0, nullptr);
  for (int s = 0; s < 10; ++s) game->openPort(game->getPortIdAt(s));
  for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game->setTipShown(k);
  game->m_mapTipDue = game->m_sailTipDue = 0;
  for (int i = 0; i < 7; ++i) game->unlockNextShipClass();
  game->getCaptain()->m_combatRating = 16000;
  program.run(50);
  const int16_t home = game->getCurrentPort();
  int16_t to = 0;
  for (int s = 0; s < 10 && !to; ++s)
    if (game->getPortIdAt(s) != home) to = game->getPortIdAt(s);
  COBJTasksManager& tasks = *game->getTasksManager();
  int16_t task = -1;
  for (int16_t i = 0; i < 110 && task < 0; ++i)
    if (!tasks.runningTask(i) && tasks.startTask(i) == kKVOk && tasks.runningTask(i)) task = i;
  ASSERT_GE(task, 0);
  for (int16_t strength : {int16_t(1), int16_t(0)}) {
    SCOPED_TRACE(testing::Message() << "strength " << int(strength));
    forms->closeFormsAbove(kAppFormGameRoot, 0);
    program.run(30);
    COBJTask* t = tasks.runningTask(task);
    ASSERT_NE(t, nullptr);
    t->m_waitState = 13;
    for (int16_t& a : t->m_waitArgs) a = 0;
    t->m_waitArgs[1] = to;
    t->m_waitArgs[3] = strength;
    const uint32_t calm[] = {99};  // no port turns hostile
    KVScriptRandom(calm, 1);
    auto* map = new CAppMapForm();
    ASSERT_EQ(forms->openForm(CAppMapForm::kFormId, map, 0), kKVOk);
    program.run(1100);
    CAppCombatForm* combat = sailTo(map, to, {0, 2, 3});  // the storm called off, the fight at step 3
    ASSERT_NE(combat, nullptr) << strength;
    if (strength) {
      ASSERT_EQ(combat->battle()->m_shipCount, 2);
      EXPECT_EQ(combat->battle()->m_ships[1]->m_cannonCount, 1);
    } else {
      EXPECT_GT(combat->battle()->m_shipCount, 2) << "the captain's own score";
    }
  }
}

// The fight in the tall and the wide mode: ships of both sides, the bars,
// the cross, the icons and shots in flight.
TEST_F(BattleForm, TheBattleAsThePlayerSeesIt) {
  struct Mode {
    int width, height;
    const char* golden;
  } modes[] = {{480, 640, "battle_J.png"}, {640, 480, "battle_K.png"}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::Message() << "row " << (&m - modes));
    if (m.width != 480) {
      program.~GameProgram();
      new (&program) gametest::GameProgram();
      startIn(m.width, m.height);
    }
    captain->m_firePots = 3;
    captain->m_chainShots = 2;
    captain->m_voodooDolls = 1;
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr);
    key(combat, kKeyEnter);
    program.run(3000);
    gametest::expectGoldenFrame(m.golden);
  }
}

// Every ship keeps its own water in every mode. The fight the player meets
// with the captain's largest ship and the strongest fleet (at sea and in an
// assault) is looked at first; then every ship of the captain's against
// five enemies of every kind, each enemy as low as its row lets it stand.
// No two ship boxes (the boxes the fire pots and chain shots strike) meet
// wherever the ships bob, and no ship or its foam passes under what the
// panel paints (its badge and frame included), the icons or the menu bar;
// the captain's ship neither under its own hull bar and gauges.
// KV_SCREEN_FRAMES=DIR writes the fight met at sea and the assault.
TEST_F(BattleForm, NoTwoShipsOverlapInAnyMode) {
  struct Box {
    int x0, y0, x1, y1;  // edges included, as the hit tests take them
  };
  auto boxOf = [](const COBJCombatShip& s) {
    return Box{s.m_x, s.m_y, s.m_x + s.width(), s.m_y + s.height() + s.m_bobRange};
  };
  auto expectApart = [&](const CAppCombatForm& combat, CAppCombatBattle& b, const std::string& what) {
    CKVFGraphics* g = program.app()->graphics;
    // Every ship stays clear of what the panel, the icons and the menu bar
    // paint; the captain's also of its own hull bar and gauges. (The enemies'
    // row lies within the height of those bars: below them no mode leaves
    // room for the tallest enemy above the captain's tallest ship.)
    const std::vector<gametest::BattleCover> painted = gametest::battlePanelCovers(combat, g);
    std::vector<gametest::BattleCover> captains = gametest::captainsBarCovers(b, g);
    captains.insert(captains.end(), painted.begin(), painted.end());
    for (int i = 0; i < b.m_shipCount; ++i)
      for (const KVRect& r : gametest::shipParts(*b.m_ships[i], g)) {
        EXPECT_GE(r.y, 0) << what << ": slot " << i;
        const std::string met = gametest::coverMet(r, i == 0 ? captains : painted);
        EXPECT_EQ(met, "") << what << ": slot " << i << " (type " << b.m_ships[i]->m_type << ") at y " << r.y
                           << ".." << r.y + r.height << " passes under it";
      }
    for (int i = 0; i < b.m_shipCount; ++i)
      for (int j = i + 1; j < b.m_shipCount; ++j) {
        const Box a = boxOf(*b.m_ships[i]), c = boxOf(*b.m_ships[j]);
        const bool apart = a.x1 < c.x0 || c.x1 < a.x0 || a.y1 < c.y0 || c.y1 < a.y0;
        // Enemies laid out side by side share the edge between them.
        const bool neighbours = i > 0 && (a.x1 == c.x0 || c.x1 == a.x0);
        EXPECT_TRUE(apart || neighbours) << what << ": slots " << i << " (type " << b.m_ships[i]->m_type << ") and "
                                         << j << " (type " << b.m_ships[j]->m_type << ") overlap";
      }
  };
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    SCOPED_TRACE(m.letter);
    restartAgainstTheStrongest(m);
    for (uint32_t assault : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "assault " << int(assault));
      CAppCombatForm* combat = openBattle(assault);
      ASSERT_NE(combat, nullptr);
      CAppCombatBattle* b = combat->battle();
      expectApart(*combat, *b, assault ? "the assault met" : "the fight met at sea");
      if (frames) {
        program.app()->graphics->setFullRedraw();
        program.run(40);
        gametest::writeFrameTo(frames, std::string(1, m.letter) + (assault ? "_assault" : "_at_sea"));
      }
      if (assault) continue;
      // Every draw 0 stands each sailing enemy on the lowest line of its row.
      const std::vector<uint32_t> zeros(4096, 0);
      const uint16_t enemies[] = {755, 757, 759, 761, 763, 765, 767};
      for (uint16_t own = 754; own <= 766; own = uint16_t(own + 2))
        for (uint16_t enemy : enemies) {
          KVScriptRandom(zeros.data(), uint32_t(zeros.size()));
          ASSERT_EQ(b->setupPlayer(own, 50, 10, 30, 30, 2), kKVOk);
          while (b->m_shipCount > 1) b->removeLastShip();
          for (int i = 0; i < 5; ++i) ASSERT_NE(b->addEnemy(enemy, 50, 10, 40, 2, 1), nullptr);
          b->layoutEnemies();
          KVScriptRandom(nullptr, 0);
          expectApart(*combat, *b, "ship " + std::to_string(own) + " against five of " + std::to_string(enemy));
        }
    }
  }
}

// A fire pot thrown by the keys in every mode, with the captain's largest
// ship against the strongest fleet: each pot group lands on its enemy and
// burns it by 5, and none lands in the captain's own ship, which the rows
// keep clear of the enemies. The broadsides are held so that only the pots
// strike.
TEST_F(BattleForm, AFirePotBurnsEveryEnemyAndSparesTheCaptainsShip) {
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    SCOPED_TRACE(m.letter);
    restartAgainstTheStrongest(m);
    captain->m_firePots = 1;
    captain->m_chainShots = captain->m_voodooDolls = 0;
    CAppCombatForm* combat = openBattle(0);
    ASSERT_NE(combat, nullptr);
    CAppCombatBattle* b = combat->battle();
    key(combat, kKeyEnter);  // ends the pause
    key(combat, kKeyEnter);  // engages the cross's enemy
    ASSERT_NE(b->m_engagedTarget, 0);
    std::vector<int16_t> hulls;
    for (int i = 0; i < b->m_shipCount; ++i) {
      b->m_ships[i]->disarm();
      hulls.push_back(b->m_ships[i]->m_hull);
    }
    key(combat, kKeyDown);   // selects the fire pots
    key(combat, kKeyEnter);  // throws them
    EXPECT_EQ(captain->m_firePots, 0);
    program.run(3000);
    for (int i = 0; i < b->m_shipCount; ++i)
      EXPECT_EQ(b->m_ships[i]->m_hull, hulls[size_t(i)] - (i == 0 ? 0 : 5)) << "slot " << i;
  }
}

TEST(DefeatRanks, TheFinalWorthChoosesTheTitle) {
  struct Case {
    int64_t worth;
    uint16_t string;
  } cases[] = {{-5, 2890},      {0, 2890},         {1, 2891},         {100, 2891},
               {101, 2892},     {50000000, 2901},  {50000001, 2902},  {4294967296LL, 2902}};
  for (const Case& c : cases) EXPECT_EQ(CAppCombatPlayerDefeatForm::rankStringFor(c.worth), c.string) << c.worth;
}

}  // namespace
