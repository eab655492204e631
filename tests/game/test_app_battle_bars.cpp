// The hull bars of the sea battle in every display mode: the engaged enemy's
// bar stands centred on top of the ship wherever the ship lies, it is erased
// where it was drawn, and the retargeting measures from its point.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "game/model/app_ids.h"
#include "game/model/world/app_object_character.h"
#include "game/screens/map/app_form_map.h"
#include "platform/pf_display.h"
#include "tests/game/battle_covers.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"

namespace {

bool inside(const KVRect& r, const KVRect& area) {
  return r.width > 0 && r.height > 0 && r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
         r.y + r.height <= area.y + area.height;
}
// Pixels of the rectangle that differ between two frames of that width.
int differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int width, const KVRect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      if (a[size_t(y * width + x)] != b[size_t(y * width + x)]) ++n;
  return n;
}
std::string str(const KVRect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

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
    // Over the sailing map, where the battle is fought (the voyage that
    // meets it is not what these tests look at).
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    if (forms->openForm(CAppMapForm::kFormId, new CAppMapForm(), 0) != kKVOk) return nullptr;
    program->run(50);
    if (forms->openForm(CAppCombatForm::kFormId, new CAppCombatForm(), 0) != kKVOk) return nullptr;
    program->run(50);
    return dynamic_cast<CAppCombatForm*>(forms->findForm(CAppCombatForm::kFormId));
  }
  // The fight's own area: above the panel in the tall modes.
  static KVRect battleArea(const CAppCombatForm& combat) {
    return {0, 0, BattleL(kLayoutScreenWidth),
            combat.hasPanelBelow() ? BattleL(kLayoutHudParchmentTop) : BattleL(kLayoutScreenHeight)};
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
// the left), at the right edge as anywhere.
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
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    soleEnemy(b, 757);
    ASSERT_NE(b.addEnemy(757, 50, 10, 10, 1, 1), nullptr);
    ASSERT_NE(b.addEnemy(757, 50, 10, 10, 1, 1), nullptr);
    COBJCombatShip** s = b.m_ships;
    ASSERT_EQ(s[2]->width(), 44);
    s[1]->m_x = c.leftX;
    s[2]->m_x = c.engagedX;
    s[3]->m_x = c.rightX;
    b.fireAt(2);
    EXPECT_EQ(b.m_enemyHealth->m_x, c.engagedX + 22 - BattleL(kLayoutBattleEnemyBarWidth) / 2) << c.engagedX;
    s[2]->m_isSunk = 1;
    b.retargetNearest();
    EXPECT_EQ(b.m_engagedTarget, c.chosen) << c.engagedX << ": " << c.leftX << " " << c.rightX;
  }
}

// The game's own fleet, then every type a fleet is built from at every x
// of the battle area: the engaged enemy's bar stands centred over the ship,
// its lower edge on the picture's top, with the frame's size.
TEST_F(BattleBars, TheEnemyBarStandsCentredOnTopOfTheEngagedShip) {
  for (const gametest::DisplaySize& mode : gametest::kDisplaySizes) {
    SCOPED_TRACE(std::string(1, mode.letter));
    CAppCombatForm* combat = openBattleIn(mode);
    ASSERT_NE(combat, nullptr);
    CAppCombatBattle& b = *combat->battle();
    CKVFGraphics* g = program->app()->graphics;
    const int16_t barW = int16_t(g->blobWidth(1923)), barH = int16_t(g->blobHeight(1923));
    ASSERT_GT(barH, 0);
    const int16_t half = int16_t(BattleL(kLayoutBattleEnemyBarWidth) / 2);
    auto expectOnTop = [&](uint8_t slot) {
      const COBJCombatShip& s = *b.m_ships[slot];
      b.fireAt(slot);
      const KVRect want{int16_t(s.m_x + s.width() / 2 - half), int16_t(s.m_y - barH), barW, barH};
      const KVRect r = b.m_enemyHealth->drawnRect();
      return r.x == want.x && r.y == want.y && r.width == want.width && r.height == want.height
                 ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure()
                       << "type " << s.m_type << " at x " << s.m_x << ": bar " << str(r) << ", not " << str(want);
    };
    ASSERT_GE(b.m_shipCount, 2);
    for (uint8_t slot = 1; slot < b.m_shipCount; ++slot) EXPECT_TRUE(expectOnTop(slot));
    const KVRect area = battleArea(*combat);
    for (uint16_t type : CAppCombatBattle::kFleetTypeList) {
      COBJCombatShip* s = soleEnemy(b, type);
      ASSERT_NE(s, nullptr);
      ASSERT_GT(s->width(), 0) << type;
      for (int x = 0; x + s->width() <= area.width; ++x) {
        s->m_x = int16_t(x);
        ASSERT_TRUE(expectOnTop(1));
      }
    }
  }
}

// The bar moves from a ship at the right edge to one whose point is the
// left edge, then hides: each frame drawn over the last equals the frame
// drawn afresh (nothing is left where the bar was), and the bar shows where
// it is drawn at both edges.
TEST_F(BattleBars, TheBarIsErasedWhereItWasDrawnAndShowsAtBothEdges) {
  for (const gametest::DisplaySize& mode : gametest::kDisplaySizes) {
    SCOPED_TRACE(std::string(1, mode.letter));
    CAppCombatForm* combat = openBattleIn(mode);
    ASSERT_NE(combat, nullptr);
    CAppCombatBattle& b = *combat->battle();
    COBJCombatShip* right = soleEnemy(b, 757);
    COBJCombatShip* left = b.addEnemy(755, 50, 10, 10, 1, 1);
    ASSERT_TRUE(right && left);
    right->m_x = int16_t(mode.w - right->width());
    left->m_x = int16_t(BattleL(kLayoutBattleEnemyBarWidth) / 2 - left->width() / 2);
    combat->setActive(1);  // paused: nothing moves between the frames
    const KVRect screen{0, 0, int16_t(mode.w), int16_t(mode.h)};
    // The frame after the change, checked against the same frame drawn afresh.
    auto frameAfter = [&](const char* what, auto change) {
      change();
      program->run(20);
      const std::vector<uint16_t> drawnOver = pf::presentedFrame(nullptr, nullptr);
      program->app()->graphics->setFullRedraw();
      program->run(20);
      const std::vector<uint16_t> afresh = pf::presentedFrame(nullptr, nullptr);
      EXPECT_EQ(differing(drawnOver, afresh, mode.w, screen), 0) << what;
      return afresh;
    };
    const std::vector<uint16_t> none = frameAfter("no bar", [] {});
    for (uint8_t slot : {1, 2}) {
      const std::vector<uint16_t> engaged = frameAfter("engaged", [&] { b.fireAt(slot); });
      const KVRect r = b.m_enemyHealth->drawnRect();
      EXPECT_GT(differing(engaged, none, mode.w, r), r.width * r.height / 4) << int(slot) << " " << str(r);
    }
    EXPECT_EQ(b.m_enemyHealth->m_x, 0);  // the left ship's point
    const std::vector<uint16_t> hidden = frameAfter("hidden", [&] { b.m_enemyHealth->hide(); });
    EXPECT_EQ(differing(hidden, none, mode.w, screen), 0);
  }
}

// Every ship the captain can sail, the largest (766) too, shows whole in
// every mode: inside the screen, clear of the special weapons' icons, the
// menu bar, its own bars and of all the panel paints (in the tall modes
// the frame's badge and rope above the parchment). KV_SCREEN_FRAMES=DIR writes the fight with
// the largest ship and every icon shown.
TEST_F(BattleBars, ThePlayersShipShowsWholeBesideTheIconsInEveryMode) {
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  for (const gametest::DisplaySize& mode : gametest::kDisplaySizes) {
    SCOPED_TRACE(std::string(1, mode.letter));
    CAppCombatForm* combat = openBattleIn(mode);
    ASSERT_NE(combat, nullptr);
    CAppGameForm* game = dynamic_cast<CAppGameForm*>(program->app()->ui->getFormHandler()->findForm(kAppFormGameRoot));
    ASSERT_NE(game, nullptr);
    COBJCharacter& captain = *game->getCaptain();
    captain.m_firePots = captain.m_chainShots = captain.m_voodooDolls = 9;
    CAppCombatBattle& b = *combat->battle();
    const KVRect area = battleArea(*combat);
    const KVRect icons[] = {{BattleL(kLayoutBattlePotIconX), BattleL(kLayoutBattlePotIconY),
                             BattleL(kLayoutBattleIconWidth), BattleL(kLayoutBattleIconHeight)},
                            {BattleL(kLayoutBattleChainIconX), BattleL(kLayoutBattleChainIconY),
                             BattleL(kLayoutBattleIconWidth), BattleL(kLayoutBattleIconHeight)},
                            {BattleL(kLayoutBattleVoodooIconX), BattleL(kLayoutBattleVoodooIconY),
                             BattleL(kLayoutBattleIconWidth), BattleL(kLayoutBattleIconHeight)}};
    for (const KVRect& icon : icons) EXPECT_TRUE(inside(icon, {0, 0, int16_t(mode.w), int16_t(mode.h)})) << str(icon);
    CKVFGraphics* g = program->app()->graphics;
    for (uint16_t type = 754; type <= 766; type = uint16_t(type + 2)) {
      ASSERT_EQ(b.setupPlayer(type, 50, 10, 30, 30, 8), kKVOk);
      // What the panel paints, the icons, the menu bar and the captain's own
      // bars, as drawn now (its gauges follow the cannons).
      std::vector<gametest::BattleCover> covers = gametest::battlePanelCovers(*combat, g);
      const std::vector<gametest::BattleCover> bars = gametest::captainsBarCovers(b, g);
      covers.insert(covers.end(), bars.begin(), bars.end());
      // The picture at its lowest bob, and the wave overlays at its foot.
      for (const KVRect& r : gametest::shipParts(*b.m_ships[0], g)) {
        EXPECT_TRUE(inside(r, area)) << type << " " << str(r) << " outside " << str(area);
        EXPECT_EQ(gametest::coverMet(r, covers), "") << type << " " << str(r);
      }
    }
    if (frames) {
      g->setFullRedraw();
      program->run(40);
      gametest::writeFrameTo(frames, std::string(1, mode.letter) + "_battle_766");
    }
  }
}

// The player's bar empties from the top: at p % the fill starts
// (L[168] - L[76] - L[75]) x (100 - p) / 100 rows below the frame's top
// margin L[76], and only those rows differ from the full bar.
TEST_F(BattleBars, ThePlayersBarEmptiesFromTheTop) {
  CAppCombatForm* combat = openBattleIn(gametest::kDisplaySizes[3]);  // J, 480x640
  ASSERT_NE(combat, nullptr);
  COBJPlayerHealth& bar = *combat->battle()->m_playerHealth;
  combat->setActive(1);  // paused: the fight does not set the bar again
  const int16_t width = 480;
  bar.m_maximum = 200;
  bar.setValue(200);
  program->run(40);
  const std::vector<uint16_t> full = pf::presentedFrame(nullptr, nullptr);
  const KVRect r = bar.drawnRect();
  const int span = BattleL(kLayoutBattlePlayerBarHeight) - BattleL(kLayoutBattlePlayerBarTopInset) -
                   BattleL(kLayoutBattlePlayerBarBottomInset);
  ASSERT_GT(span, 0);
  for (uint16_t value : {200, 199, 126, 74, 1, 0}) {
    bar.setValue(value);
    program->run(40);
    const std::vector<uint16_t> now = pf::presentedFrame(nullptr, nullptr);
    const int empty = span * (100 - bar.m_percentage) / 100;
    const KVRect emptied{r.x, int16_t(r.y + BattleL(kLayoutBattlePlayerBarTopInset)), r.width, int16_t(empty)};
    const KVRect filled{r.x, int16_t(emptied.y + empty), r.width, int16_t(r.y + r.height - emptied.y - empty)};
    const KVRect lastEmptyRow{r.x, int16_t(emptied.y + empty - 1), r.width, 1};
    EXPECT_EQ(differing(now, full, width, filled), 0) << value;
    if (empty > 0) {
      EXPECT_GT(differing(now, full, width, lastEmptyRow), 0) << value;
    }
    EXPECT_EQ(differing(now, full, width, {r.x, r.y, r.width, BattleL(kLayoutBattlePlayerBarTopInset)}), 0)
        << value << ": above the fill";
  }
}

}  // namespace
