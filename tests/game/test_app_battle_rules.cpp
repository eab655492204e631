// Rules of the sea battle that a fight passes by without showing: the pace of
// a glide, the neighbour taken at equal distances, the splash's two sounds,
// the lowest row a miss may land on, the victory's words and purse, the
// defeat's worth and the log line a flight leaves.
#include <gtest/gtest.h>

#include "core/kv_system.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_cannon.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/model/app_text_tables.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/screens/map/app_form_map.h"
#include "game/ui/app_screen_support.h"
#include "tests/game/battle_fixture.h"
#include "tests/game/running_game.h"
#include "tests/game/world_fixture.h"
#include "tests/support/big_endian_bytes.h"

namespace {
using battletest::BattleTest;
using battletest::RecordingHost;

class BattleRules : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    battle = std::make_unique<CAppCombatBattle>(program.app());
    ASSERT_EQ(battle->setupPlayer(754, 50, 10, 30, 30, 2), kKVOk);
    for (int16_t x : {40, 120, 200}) {
      SCOPED_TRACE(testing::Message() << "x " << int(x));
      COBJCombatShip* s = battle->addEnemy(755, 50, 10, 10, 2, 1);
      ASSERT_NE(s, nullptr);
      s->m_x = x;
    }
  }
  std::unique_ptr<CAppCombatBattle> battle;
};

// A gliding ship moves one pixel once more than 10 ticks have passed since
// its last step.
TEST_F(BattleRules, AGlideStepsOnePixelAfterMoreThanTenTicks) {
  COBJCombatShip* ship = battle->m_ships[0];
  ship->m_x = 100;
  ship->moveTo(103);
  const struct {
    uint32_t wait;
    int16_t x;
  } steps[] = {{10, 100}, {1, 101}, {5, 101}, {6, 102}, {11, 103}, {20, 103}};
  for (const auto& s : steps) {
    SCOPED_TRACE("after " + std::to_string(s.wait) + " more ticks");
    advance(s.wait);
    ship->update();
    EXPECT_EQ(ship->m_x, s.x);
  }
  EXPECT_EQ(ship->m_glideTarget, 65535);
}

// The engaged enemy sinks between two at the same distance from its bar:
// the one on the right is engaged (the left wins only when the right one is
// the nearer).
TEST_F(BattleRules, AtEqualDistancesTheRightNeighbourIsEngaged) {
  COBJCombatShip** s = battle->m_ships;
  s[1]->m_x = 190;
  s[2]->m_x = 210;
  s[3]->m_x = 230;
  battle->fireAt(2);
  battle->m_enemyHealth->m_x = 210;
  s[2]->m_isSunk = 1;
  battle->retargetNearest();
  EXPECT_EQ(battle->m_engagedTarget, 3);
}

// A cannonball that strikes no ship splashes with one of two sounds (the
// splash draws its frame delay first, then the sound is drawn).
TEST_F(BattleRules, ASplashSoundsOneOfItsTwoSoundsByTheDraw) {
  const struct {
    uint32_t draw;
    int32_t sound;
  } cases[] = {{1, 4027}, {0, 4026}};
  for (const auto& c : cases) {
    SCOPED_TRACE("draw " + std::to_string(c.draw));
    battle->m_soundCount = 0;
    script({0, c.draw});
    battle->resolveImpact(5, 5, kWeaponCannonball);
    script({});
    ASSERT_EQ(battle->m_soundCount, 1);
    EXPECT_EQ(battle->m_sounds[0][0], c.sound);
  }
}

// A miss below the lowest row it may land on (the screen's height less the
// two bottom margins) lands on the target box's bottom edge instead.
TEST_F(BattleRules, AMissFromTheLowestRowOnLandsOnTheBoxsBottomEdge) {
  RecordingHost host(program.app());
  const int16_t lowest = int16_t(640 - BattleL(kLayoutBattleMissMarginHigh) - BattleL(kLayoutBattleMissMarginLow));
  // Draw order: hit roll, x side, x spread, y side (0: below), y spread.
  const struct {
    const char* what;
    int16_t boxY;
    uint32_t spread;
    int16_t aimY;
  } cases[] = {
      {"a row above the lowest", int16_t(lowest - 46), 5, int16_t(lowest - 1)},
      {"on the lowest row", int16_t(lowest - 45), 5, int16_t(lowest - 5)},
      {"below it", int16_t(lowest - 20), 5, int16_t(lowest + 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COBJCannon gun(&host);
    gun.setup(10, 80, 100, 10, -1, -1);
    script({99, 0, 0, 0, c.spread});
    gun.fire(200, 400, 100, c.boxY, 60, 40, 0, 0);
    script({});
    EXPECT_EQ(gun.m_aimY, c.aimY);
  }
}

// A captain's final worth is the money and the savings less the debt.
TEST(BattleDefeat, TheFinalWorthCountsSavingsAndDebt) {
  worldtest::StubApp app;
  worldtest::SpyWorld world(&app, 0);
  COBJCharacter captain(&world);
  const struct {
    Money money, savings, debt, worth;
  } cases[] = {{1000, 0, 0, 1000}, {1000, 500, 0, 1500}, {1000, 0, 300, 700}, {1000, 500, 3000, -1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " + " << c.savings << " - " << c.debt);
    captain.m_money = c.money;
    captain.m_savings = c.savings;
    captain.m_debt = c.debt;
    EXPECT_EQ(CAppCombatPlayerDefeatForm::finalWorth(captain), c.worth);
  }
}

void scriptDraws(std::vector<uint32_t> values) { KVScriptRandom(values.data(), uint32_t(values.size())); }

// The ends of a battle above a running game.
class BattleEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start(480, 640));
    forms = program.app()->ui->getFormHandler();
    ASSERT_NE(game = gametest::openNewGame(forms), nullptr);
    program.run(200);
    captain = game->getCaptain();
    ASSERT_NE(captain, nullptr);
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    program.run(30);
  }
  CAppCombatPlayerwonForm* openVictory(uint16_t loot) {
    auto* won = new CAppCombatPlayerwonForm();
    EXPECT_EQ(forms->openForm(CAppCombatForm::kVictoryForm, won, loot), kKVOk);
    return dynamic_cast<CAppCombatPlayerwonForm*>(forms->findForm(CAppCombatForm::kVictoryForm));
  }
  void TearDown() override { KVScriptRandom(nullptr, 0); }
  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
  CAppGameForm* game = nullptr;
  COBJCharacter* captain = nullptr;
};

// An assault won with gems names their count; one gem is a "gem".
TEST_F(BattleEnds, TheGemsAreCountedAndOneIsAGem) {
  CAppCombatPlayerwonForm* won = openVictory(3);
  ASSERT_NE(won, nullptr);
  won->m_isAssault = 1;
  const struct {
    uint8_t gems;
    const char16_t* words;
  } cases[] = {{3, u"3 gems"}, {1, u"1 gem"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.gems));
    won->m_gems = c.gems;
    for (uint32_t draw = 0; draw < 8; ++draw) {
      SCOPED_TRACE("text " + std::to_string(draw));
      scriptDraws({draw});
      won->buildText();
      scriptDraws({});
      const char16_t* shown = won->getGadgetText(CAppCombatPlayerwonForm::kText);
      ASSERT_NE(shown, nullptr);
      const std::u16string text(shown);
      EXPECT_EQ(text.find(u"{gemcount}"), std::u16string::npos);
      if (text.find(u"gem") == std::u16string::npos) continue;  // a text that does not name them
      EXPECT_NE(text.find(c.words), std::u16string::npos);
      if (c.gems == 1) {
        EXPECT_EQ(text.find(u"1 gems"), std::u16string::npos);
      }
    }
  }
}

// The loot is paid into a purse that holds 2,000,000,000 at most.
TEST_F(BattleEnds, TheLootFillsThePurseUpToItsCap) {
  const struct {
    Money before;
    uint16_t loot;
    Money after;
  } cases[] = {{1000, 5, 6000}, {1999990000, 10, 2000000000}, {1999990000, 11, 2000000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.loot << " thousand");
    captain->m_money = c.before;
    CAppCombatPlayerwonForm* won = openVictory(c.loot);
    ASSERT_NE(won, nullptr);
    won->m_loot = c.loot;
    won->pay();
    EXPECT_EQ(captain->m_money, c.after);
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    program.run(30);
  }
}

// The victory screen's own saved state: the loot, then the assault flag.
TEST_F(BattleEnds, TheVictorySavesItsLootThenItsAssaultFlag) {
  CAppCombatPlayerwonForm* won = openVictory(0x0123);
  ASSERT_NE(won, nullptr);
  won->m_isAssault = 1;
  EXPECT_EQ(worldtest::save(*won), bigendian::Bytes().u16(0x0123).u8(1).bytes);
  won->m_isAssault = 0;
  ASSERT_EQ(worldtest::load(*won, bigendian::Bytes().u16(0x0456).u8(1).bytes), kKVOk);
  EXPECT_EQ(won->m_loot, 0x0456);
  EXPECT_EQ(won->m_isAssault, 1);
}

// The texts a table can give for the port (each draw of its pick).
std::set<std::u16string> textsOf(CAppGameForm& game, char tens, char units) {
  std::set<std::u16string> texts;
  for (uint32_t draw = 0; draw < 64; ++draw) {
    scriptDraws({draw});
    const char16_t* t = game.getRandomText(AppTextTableOf(tens, units), game.getCurrentPort());
    if (t && t[0]) texts.insert(t);
  }
  scriptDraws({});
  return texts;
}

// A flight that reaches the edge of the sea leaves a line of the escape
// texts of an encounter at sea (not those of an assault) in the log.
TEST_F(BattleEnds, AFlightFromAFightAtSeaLogsATextOfTheSeasEscapes) {
  const std::set<std::u16string> sea = textsOf(*game, '6', '7'), assault = textsOf(*game, '6', '8');
  ASSERT_FALSE(sea.empty());
  ASSERT_FALSE(assault.empty());
  captain->m_combatRating = 100;
  captain->m_hull = captain->getMaxHull();
  auto* map = new CAppMapForm();
  ASSERT_EQ(forms->openForm(CAppMapForm::kFormId, map, 0), kKVOk);
  program.run(50);
  auto* combat = new CAppCombatForm();
  ASSERT_EQ(AppOpenScreen(map, CAppCombatForm::kFormId, combat, 0), kKVOk);
  program.run(50);
  ASSERT_EQ(forms->findForm(CAppCombatForm::kFormId), combat);
  KeyEvent enter;
  enter.code = kKeyEnter;
  combat->onKey(enter);  // ends the pause
  combat->onKey(enter);  // engages the cross's enemy
  scriptDraws({0});      // the flight heads for the edge
  MenuEvent flight;
  flight.kind = kMenuEventItemChosen;
  flight.itemId = CAppCombatForm::kMenuFlight;
  combat->onMenuEvent(flight);
  scriptDraws({});
  ASSERT_EQ(combat->battle()->m_isFleeing, 1);
  for (int i = 0; i < 600 && forms->findForm(CAppCombatForm::kFormId); ++i) program.run(100);
  ASSERT_EQ(forms->findForm(CAppCombatForm::kFormId), nullptr) << "sunk while fleeing?";
  const COBJLog& log = *game->m_log;
  const std::u16string newest(log.m_entries[(log.m_nextIndex + COBJLog::kEntryCount - 1) % COBJLog::kEntryCount].text);
  EXPECT_EQ(sea.count(newest), 1u) << std::string(newest.begin(), newest.end());
  EXPECT_EQ(assault.count(newest), 0u);
}

}  // namespace
