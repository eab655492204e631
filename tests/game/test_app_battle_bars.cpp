// The hull bars of the sea battle in every display mode: the engaged enemy's
// bar stays on the battle area and clear of the player's bar and reload
// gauges wherever the fleet lies, it is erased where it was drawn, and the
// point the retargeting measures from stays the ship's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_combat_battle.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "platform/pf_display.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"

namespace {

class BattleBars : public ::testing::Test {
 protected:
  // A new game in that mode with a captain of many guns, its battle open.
  CAppCombatForm* openBattleIn(const gametest::DisplaySize& mode) {
    program.reset();
    program = std::make_unique<gametest::GameProgram>();
    if (!program->start(mode.w, mode.h)) return nullptr;
    CKVFFormHandler* forms = program->app()->ui->getFormHandler();
    CAppGameForm* game = gametest::openNewGame(forms);
    if (!game) return nullptr;
    program->run(200);
    game->getCaptain()->m_combatRating = 2000;
    game->getCaptain()->m_cannons = COBJCombatShip::kMaxCannons;
    if (forms->openForm(CAppCombatForm::kFormId, new CAppCombatForm(), 0) != kKVOk) return nullptr;
    program->run(50);
    return dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
  }
  // The only enemy left: one of that type.
  static COBJCombatShip* soleEnemy(CAppCombatBattle& b, uint16_t type) {
    while (b.m_shipCount > 1) b.removeLastShip();
    return b.addEnemy(type, 50, 10, 10, 1, 1);
  }

  std::unique_ptr<gametest::GameProgram> program;
};

// The engaged ship sinks: its neighbour on the nearer side is measured from
// the bar's point over the ship (the game's rule, with its preference for
// the left). At the right edge that point lies under the player's bar,
// right of where the bar is drawn; the choice is made from the point.
TEST_F(BattleBars, TheSunkShipsNeighbourIsMeasuredFromThePointOverTheShip) {
  CAppCombatForm* combat = openBattleIn(gametest::kDisplaySizes[0]);  // C, 240x240
  ASSERT_NE(combat, nullptr);
  CAppCombatBattle& b = *combat->battle();
  struct Case {
    int16_t engagedX, leftX, rightX;
    uint8_t chosen;
  } cases[] = {
      {196, 190, 230, 3},  // at the right edge: the left one is nearer the point, the right one is taken
      {196, 170, 205, 1},  // at the right edge: the right one is nearer the point, the left one is taken
      {100, 60, 150, 3},
      {100, 80, 110, 1},
      {0, 0, 30, 3},
  };
  for (const Case& c : cases) {
    soleEnemy(b, 757);
    ASSERT_NE(b.addEnemy(757, 50, 10, 10, 1, 1), nullptr);
    ASSERT_NE(b.addEnemy(757, 50, 10, 10, 1, 1), nullptr);
    COBJCombatShip** s = b.m_ships;
    ASSERT_EQ(s[2]->width(), 44);
    s[1]->m_x = c.leftX;
    s[2]->m_x = c.engagedX;
    s[3]->m_x = c.rightX;
    b.fireAt(2);
    EXPECT_EQ(b.m_enemyHealth->m_x, c.engagedX + 22 - BattleL(167) / 2) << c.engagedX;
    s[2]->m_isSunk = 1;
    b.retargetNearest();
    EXPECT_EQ(b.m_engagedTarget, c.chosen) << c.engagedX << ": " << c.leftX << " " << c.rightX;
  }
}

}  // namespace
