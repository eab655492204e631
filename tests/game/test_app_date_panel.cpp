// The date panels of the port and the chart in every display mode: the
// widest date of the game's years, in the mode's own font, lies inside its
// panel and its text box, and on the port clear of the close button in the
// top right corner.
#include <gtest/gtest.h>

#include <string>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_minimise.h"
#include "game/model/app_new_screen.h"
#include "game/model/world/app_object_date.h"
#include "game/ui/app_object_hud.h"
#include "tests/game/game_program.h"

namespace {

int16_t L(uint16_t index) { return AppLayoutValue(index); }

TEST(DatePanel, TheWidestDateFitsThePortsAndTheChartsPanelInEveryMode) {
  const struct {
    char mode;
    int width, height;
  } modes[] = {{'C', 240, 240}, {'D', 240, 320}, {'E', 320, 240}, {'J', 480, 640}, {'K', 640, 480}};
  for (const auto& m : modes) {
    SCOPED_TRACE(std::string(1, m.mode));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(m.width, m.height));
    CAppApplication* app = program.app();
    ASSERT_EQ(app->graphics->getDisplayMode(), m.mode);
    CKVFForm* root = AppNewScreen(kAppFormGameRoot);
    ASSERT_EQ(app->ui->getFormHandler()->openForm(kAppFormGameRoot, root, 0), kKVOk);
    auto* game = dynamic_cast<CAppGameForm*>(root);
    ASSERT_NE(game, nullptr);
    game->newGame(0, nullptr);
    program.run(20);
    const COBJDate* calendar = game->m_calendar;
    ASSERT_NE(calendar, nullptr);

    int16_t widest = 0;
    std::u16string widestText;
    for (uint16_t year = 1700; year < 1800; ++year)
      for (uint8_t month = 1; month <= 12; ++month)
        for (uint8_t day = 1; day <= COBJDate::monthLength(month, year); ++day) {
          char16_t text[COBJDate::kTextCapacity] = {};
          calendar->formatDate(day, month, year, COBJDate::daySuffixTextId(day), text, COBJDate::kTextCapacity);
          const int16_t w = app->fontManager->getTextWidth(text, 0);
          if (w > widest) widest = w, widestText = text;
        }
    ASSERT_GT(widest, 0);
    SCOPED_TRACE(std::string(widestText.begin(), widestText.end()) + ", " + std::to_string(widest) + " pixels");

    const int16_t offset = L(kLayoutScreenLandscapeOffsetX);
    const int16_t panelWidth = int16_t(app->graphics->blobWidth(COBJHUD::kDatePanel));
    ASSERT_GT(panelWidth, 0);
    EXPECT_LE(widest, L(kLayoutDateTextWidth)) << "the text box";
    // The port's panel lies at the top right, under the close button's corner.
    const int16_t portPanel = int16_t(offset + L(kLayoutDatePortPanelX));
    const int16_t portText = int16_t(offset + L(kLayoutDatePortTextX));
    const int16_t close = int16_t(offset + L(kLayoutMinimiseX));
    EXPECT_GT(portText, portPanel);
    EXPECT_LE(portText + widest, portPanel + panelWidth) << "the port's panel";
    EXPECT_LE(portPanel + panelWidth, L(kLayoutScreenWidth)) << "the port's panel on the screen";
    EXPECT_LT(portText + widest, close) << "the close button";
    // The chart's panel lies at the top left of the chart.
    const int16_t mapText = int16_t(offset + L(kLayoutDateMapTextX));
    EXPECT_GT(mapText, offset);
    EXPECT_LE(mapText + widest, offset + panelWidth) << "the chart's panel";
  }
}

}  // namespace
