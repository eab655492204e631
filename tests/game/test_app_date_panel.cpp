// The date panels of the port and the chart in every display mode: the
// widest date of the game's years, in the mode's own font, lies inside its
// panel and its text box, and on the port clear of the close button in the
// top right corner, as the port draws it.
// KV_SCREEN_FRAMES=DIR writes the port and the chart on the widest date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
#include "platform/pf_display.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"

namespace {

int16_t L(uint16_t index) { return AppLayoutValue(index); }

struct Day {
  uint8_t day = 1, month = 1;
  uint16_t year = 1700;
  int16_t width = 0;
};

// The widest date of every day of the years a game reaches (it begins in 1700
// or 1705 and passes a week a voyage), in the mode's font.
Day widestDate(const COBJDate& calendar, CKVFFontManager& fonts, std::u16string* text) {
  Day widest;
  for (uint16_t year = 1700; year < 1800; ++year)
    for (uint8_t month = 1; month <= 12; ++month)
      for (uint8_t day = 1; day <= COBJDate::monthLength(month, year); ++day) {
        char16_t t[COBJDate::kTextCapacity] = {};
        calendar.formatDate(day, month, year, COBJDate::daySuffixTextId(day), t, COBJDate::kTextCapacity);
        const int16_t w = fonts.getTextWidth(t, 0);
        if (w > widest.width) widest = {day, month, year, w}, *text = t;
      }
  return widest;
}

void setDate(COBJDate& calendar, const Day& d) {
  calendar.m_day = d.day, calendar.m_month = d.month, calendar.m_year = d.year;
  calendar.m_daySuffixId = COBJDate::daySuffixTextId(d.day);
}

// Each mode: the widest date's width against its panels, its text box and the
// close button; then the port drawn on the widest date and on a narrow one:
// the pixels that differ in the date's ribbon are the widest date's letters
// past the narrow one's, and the last of them stands left of the close button.
TEST(DatePanel, TheWidestDateFitsThePortsAndTheChartsPanelInEveryMode) {
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    SCOPED_TRACE(std::string(1, m.letter));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(m.w, m.h));
    CAppApplication* app = program.app();
    ASSERT_EQ(app->graphics->getDisplayMode(), m.letter);
    CKVFFormHandler* forms = app->ui->getFormHandler();
    CKVFForm* root = AppNewScreen(kAppFormGameRoot);
    ASSERT_EQ(forms->openForm(kAppFormGameRoot, root, 0), kKVOk);
    auto* game = dynamic_cast<CAppGameForm*>(root);
    ASSERT_NE(game, nullptr);
    game->newGame(0, nullptr);
    gametest::closeOpeningScreens(program, forms);
    COBJDate* calendar = game->m_calendar;
    ASSERT_NE(calendar, nullptr);

    std::u16string widestText;
    const Day widestDay = widestDate(*calendar, *app->fontManager, &widestText);
    const int16_t widest = widestDay.width;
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

    const Day dates[] = {widestDay, Day{}};
    std::vector<uint16_t> drawn[2];
    int fw = 0, fh = 0;
    for (int i = 0; i < 2; ++i) {
      setDate(*calendar, dates[i]);
      forms->closeFormsAbove(CAppGameForm::kFormId, 0);
      ASSERT_EQ(forms->openForm(kAppFormPort, AppNewScreen(kAppFormPort), 0), kKVOk);
      program.run(60);
      drawn[i] = pf::presentedFrame(&fw, &fh);
      if (i == 0) gametest::writeFrameTo(frames, std::string(1, m.letter) + "_date_port");
    }
    ASSERT_EQ(fw, L(kLayoutScreenWidth));
    ASSERT_EQ(fh, L(kLayoutScreenHeight));

    const int16_t panelY = L(kLayoutDatePanelY);
    const int16_t panelH = int16_t(app->graphics->blobHeight(COBJHUD::kDatePanel));
    int first = fw, last = -1;
    for (int y = panelY; y < panelY + panelH && y < fh; ++y)
      for (int x = portPanel; x < fw; ++x)
        if (drawn[0][size_t(y * fw + x)] != drawn[1][size_t(y * fw + x)])
          first = std::min(first, x), last = std::max(last, x);
    ASSERT_GE(last, 0) << "the two dates look alike";
    EXPECT_GE(first, portText) << "the date starts at its place";
    EXPECT_LT(last, close) << "the date's last letter, before the close button";

    setDate(*calendar, widestDay);
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    ASSERT_EQ(forms->openForm(kAppFormMap, AppNewScreen(kAppFormMap), 0), kKVOk);
    program.run(60);
    gametest::writeFrameTo(frames, std::string(1, m.letter) + "_date_map");
  }
}

}  // namespace
