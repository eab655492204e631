// Saved games written by earlier builds come back in this one: each user
// database kept in tests/data/saves (the ones this build writes, and the
// older ones it must go on reading) is put in a save folder, the user signed
// in as the front door does, and the game is found where it stood: the
// screen on top, the port, the date, the purse, the voyage's place and the
// battle's ships. A save slot is loaded as the load screen loads it, and the
// port either way has the menu of a port opened anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/kvf_form_handler.h"
#include "framework/kvf_menu_handler.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_combat_battle.h"
#include "game/battle/app_combat_ship.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/map/app_form_map.h"
#include "tests/game/game_program.h"

namespace {

struct Ship {
  uint16_t type;
  int16_t hull;
  uint16_t pictureSet;
};

struct Where {
  const char* folder;  // under tests/data/saves
  uint16_t top;        // the form on top once the user is back
  int16_t port;        // the game's current port, -1 without a game
  uint8_t day, month;
  int64_t purse, bank;
  uint8_t bankVisited;
  int16_t destination;  // the voyage's, -1 in port
  uint16_t step;
  std::vector<Ship> ships;  // the battle's
  int loot, gems;           // the victory screen's, -1 without one
};

// The save folders this build writes, and those of earlier builds whose
// bytes differ (the battle's picture sets 3000 above their ids, the victory
// screen's own copy of the gems, the port without a menu of its own, the
// voyage on the chart before Freeport moved; all of them under the record
// checksum of those builds, which differs past 256 bytes), each with where
// its game stood.
const Where kKept[] = {
    {"select", kAppFormTitleMenu, -1, 0, 0, 0, 0, 0, -1, 0, {}, -1, -1},
    {"port", kAppFormPort, 6, 1, 1, 600, 400, 1, -1, 0, {}, -1, -1},
    {"voyage", kAppFormMap, 6, 1, 1, 1000, 0, 0, 7, 13, {}, -1, -1},
    {"battle", kAppFormCombat, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 33, 255}, {755, 4, 299}}, -1, -1},
    {"victory", kAppFormCombatWon, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 32, 255}, {755, 0, 299}}, 1, 0},
    {"earlier/battle", kAppFormCombat, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 33, 255}, {755, 4, 299}}, -1, -1},
    {"earlier/victory", kAppFormCombatWon, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 33, 255}, {755, 0, 299}}, 1, 0},
    {"earlier/port", kAppFormPort, 6, 1, 1, 600, 400, 1, -1, 0, {}, -1, -1},
    {"earlier/voyage", kAppFormMap, 6, 1, 1, 1000, 0, 0, 7, 13, {}, -1, -1},
    // This build's own folders as the builds before the full checksum wrote them.
    {"earlier/checksum/port", kAppFormPort, 6, 1, 1, 600, 400, 1, -1, 0, {}, -1, -1},
    {"earlier/checksum/voyage", kAppFormMap, 6, 1, 1, 1000, 0, 0, 7, 13, {}, -1, -1},
    {"earlier/checksum/battle", kAppFormCombat, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 33, 255}, {755, 4, 299}}, -1, -1},
    {"earlier/checksum/victory", kAppFormCombatWon, 6, 1, 1, 1000, 0, 0, 7, 13, {{754, 32, 255}, {755, 0, 299}}, 1, 0},
};

void expectGame(CAppGameForm& game, const Where& w) {
  ASSERT_TRUE(game.m_captain && game.m_calendar);
  EXPECT_EQ(game.getCurrentPort(), w.port);
  EXPECT_EQ(game.m_calendar->m_day, w.day);
  EXPECT_EQ(game.m_calendar->m_month, w.month);
  EXPECT_EQ(game.m_calendar->m_year, 1700);
  EXPECT_EQ(game.m_captain->m_money, w.purse);
  EXPECT_EQ(game.m_captain->m_savings, w.bank);
  EXPECT_EQ(game.m_bankVisited, w.bankVisited);
  EXPECT_EQ(game.m_lenderVisited, 0);
}

TEST(SavedGames, EachKeptSaveFolderComesBackWhereItsGameStood) {
  for (const Where& w : kKept) {
    SCOPED_TRACE(w.folder);
    gametest::GameProgram program;
    ASSERT_TRUE(program.startOn(std::filesystem::path(KV_TEST_DATA_DIR) / "saves" / w.folder, 240, 320));
    CKVFFormHandler* forms = program.app()->ui->getFormHandler();
    ASSERT_NE(forms->getTopForm(), nullptr);
    EXPECT_EQ(forms->getTopForm()->getFormId(), w.top);
    auto* game = dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId));
    ASSERT_EQ(game != nullptr, w.port >= 0);
    if (game) expectGame(*game, w);
    auto* map = dynamic_cast<CAppMapForm*>(forms->findForm(CAppMapForm::kFormId));
    ASSERT_EQ(map != nullptr, w.destination >= 0);
    if (map) {
      EXPECT_EQ(map->destination(), w.destination);
      EXPECT_EQ(map->step(), w.step);
    }
    auto* combat = dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
    ASSERT_EQ(combat != nullptr, !w.ships.empty());
    if (combat) {
      CAppCombatBattle* battle = combat->battle();
      ASSERT_EQ(battle->m_shipCount, w.ships.size());
      for (size_t i = 0; i < w.ships.size(); ++i) {
        EXPECT_EQ(battle->m_ships[i]->m_type, w.ships[i].type) << i;
        EXPECT_EQ(battle->m_ships[i]->m_hull, w.ships[i].hull) << i;
        EXPECT_EQ(battle->m_ships[i]->m_pictureSetBase, w.ships[i].pictureSet) << i;
      }
    }
    auto* won = dynamic_cast<CAppCombatPlayerwonForm*>(forms->findForm(CAppCombatForm::kVictoryForm));
    ASSERT_EQ(won != nullptr, w.loot >= 0);
    if (won) {
      EXPECT_EQ(won->m_loot, w.loot);
      EXPECT_EQ(won->m_gems, w.gems);
      EXPECT_EQ(won->m_isAssault, 0);
    }
    // The slot saved in port, loaded after going back to the title the way
    // the load screen loads it.
    auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr);
    if (w.top != kAppFormPort) {
      EXPECT_EQ(user->slot(0).size, 0u);
      continue;
    }
    // The port restored has the menu a port opened anew has (its Sail soft
    // key), also when its record, saved before the port had one, names none.
    const CKVFMenuHandler* menus = forms->getTopForm()->getMenuHandler();
    const uint16_t restoredMenu = menus ? menus->getMenuId() : kKVNoId;
    forms->closeFormsAbove(kAppFormUser, 0);
    program.run(100);
    ASSERT_EQ(AppLoadGameIntoNewRoot(user, 0), kKVOk);
    program.run(200);
    game = dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId));
    ASSERT_NE(game, nullptr);
    expectGame(*game, w);
    EXPECT_EQ(forms->getTopForm()->getFormId(), kAppFormPort);
    menus = forms->getTopForm()->getMenuHandler();
    ASSERT_NE(menus, nullptr);
    EXPECT_NE(menus->getMenuId(), kKVNoId);
    EXPECT_EQ(restoredMenu, menus->getMenuId());
  }
}

}  // namespace
