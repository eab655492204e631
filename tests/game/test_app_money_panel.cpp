// The money panel of the port, the chart and the battle in every display
// mode: the widest amount the panel can show (every magnitude up to the
// purse's cap, in the mode's own font) and each label lie inside their box,
// clear of its outline by a margin; the three boxes lie on the screen, apart
// from each other and from every gadget and the portrait of those screens.
// KV_SCREEN_FRAMES=DIR writes each screen with a purse near the cap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"
#include "game/battle/app_form_game_combat.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"
#include "game/model/world/app_object_character.h"
#include "game/ui/app_object_hud.h"
#include "tests/game/game_program.h"
#include "tests/game/running_game.h"
#include "tests/game/screen_fit.h"

namespace {

int16_t L(uint16_t index) { return AppLayoutValue(index); }

bool meets(const KVRect& a, const KVRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string str(const KVRect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

// The widest text formatMoney gives the panel: each digit repeated to every
// length up to the cap's, and the amounts about the cap. (The purse, the
// savings and the debt never fall below nothing: every payment is checked
// against them first.)
std::u16string widestAmount(CAppGameForm& game, CKVFFontManager& fonts, int16_t* width) {
  std::vector<Money> amounts{0, COBJCharacter::kMoneyCap, COBJCharacter::kMoneyCap - 1, 1950000000, 1949999999};
  for (Money digit = 1; digit <= 9; ++digit)
    for (Money v = digit; v < COBJCharacter::kMoneyCap; v = v * 10 + digit) amounts.push_back(v);
  std::u16string widest;
  *width = 0;
  for (Money amount : amounts) {
    char16_t text[64] = {};
    game.formatMoney(amount, text, 1);
    const int16_t w = fonts.getTextWidth(text, 0);
    if (w > *width) *width = w, widest = text;
  }
  return widest;
}

TEST(MoneyPanel, EveryAmountAndLabelFitsItsBoxClearOfTheOtherPartsInEveryMode) {
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    SCOPED_TRACE(std::string(1, m.letter));
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(m.w, m.h));
    CAppApplication* app = program.app();
    ASSERT_EQ(app->graphics->getDisplayMode(), m.letter);
    CKVFFormHandler* forms = app->ui->getFormHandler();
    CAppGameForm* game = gametest::openNewGame(forms);
    ASSERT_NE(game, nullptr);
    gametest::closeOpeningScreens(program, forms);
    CKVFFontManager& fonts = *app->fontManager;

    int16_t amountWidth = 0;
    const std::u16string amount = widestAmount(*game, fonts, &amountWidth);
    SCOPED_TRACE(std::string(amount.begin(), amount.end()) + ", " + std::to_string(amountWidth) + " pixels");
    ASSERT_GT(amountWidth, 0);

    // The box's outline is a pixel thick at the small size, two at the large;
    // texts keep a pixel (two) clear of it, as the labels stand. A text's
    // width ends with the spacing after its last letter, which may lie in
    // that margin.
    const int16_t scale = m.w >= 480 ? 2 : 1;
    const int16_t inset = int16_t(2 * scale);
    const int16_t spacing = fonts.getCharSpacing(0);
    const int16_t boxW = int16_t(app->graphics->blobWidth(COBJHUD::kMoneyBack));
    const int16_t boxH = int16_t(app->graphics->blobHeight(COBJHUD::kMoneyBack));
    const int16_t textW = L(kLayoutHudMoneyTextWidth);
    const int16_t textH = L(kLayoutHudMoneyTextHeight);
    EXPECT_LE(amountWidth, textW) << "the amount's text box";
    const struct {
      uint16_t label, backX, backY, labelX, labelY, amountX, amountY;
    } rows[] = {
        {COBJHUD::kMoneyLabel, kLayoutHudMoneyBackX, kLayoutHudMoneyBackY, kLayoutHudMoneyLabelX,
         kLayoutHudMoneyLabelY, kLayoutHudMoneyAmountX, kLayoutHudMoneyAmountY},
        {COBJHUD::kSavingsLabel, kLayoutHudSavingsBackX, kLayoutHudSavingsBackY, kLayoutHudSavingsLabelX,
         kLayoutHudSavingsLabelY, kLayoutHudSavingsAmountX, kLayoutHudSavingsAmountY},
        {COBJHUD::kDebtLabel, kLayoutHudDebtBackX, kLayoutHudDebtBackY, kLayoutHudDebtLabelX, kLayoutHudDebtLabelY,
         kLayoutHudDebtAmountX, kLayoutHudDebtAmountY},
    };
    std::vector<KVRect> boxes;
    for (const auto& r : rows) {
      const KVRect box{L(r.backX), L(r.backY), boxW, boxH};
      const std::string at = "box " + str(box);
      char16_t label[COBJHUD::kLabelSize] = {};
      app->resourceManager->getString(r.label, label, COBJHUD::kLabelSize);
      const int16_t labelW = fonts.getTextWidth(label, 0);
      ASSERT_GT(labelW, 0) << at;
      EXPECT_LE(labelW, textW) << at << " label's text box";
      const int16_t left = int16_t(box.x + inset), right = int16_t(box.x + box.width - inset);
      // The label stands at the left of its text box, the amount at the right.
      const int16_t amountRight = int16_t(L(r.amountX) + textW);
      EXPECT_GE(L(r.labelX), left) << at << " label";
      EXPECT_LE(L(r.labelX) + labelW - spacing, right) << at << " label";
      EXPECT_GE(amountRight - amountWidth, left) << at << " amount";
      EXPECT_LE(amountRight - spacing, right) << at << " amount";
      for (int16_t y : {L(r.labelY), L(r.amountY)}) {
        EXPECT_GE(y, box.y + scale) << at << " text row at " << y;
        EXPECT_LE(y + textH, box.y + box.height - scale) << at << " text row at " << y;
      }
      EXPECT_GE(box.x, 0) << at;
      EXPECT_LE(box.x + box.width, L(kLayoutScreenWidth)) << at;
      EXPECT_LE(box.y + box.height, L(kLayoutScreenHeight)) << at;
      // In the landscape modes the boxes stand in the column left of the scene.
      if (m.w > m.h) {
        EXPECT_LE(box.x + box.width, L(kLayoutScreenLandscapeOffsetX)) << at;
      }
      for (const KVRect& other : boxes) EXPECT_FALSE(meets(box, other)) << at << " meets " << str(other);
      boxes.push_back(box);
    }

    // Each screen of the panel, with a purse near the cap.
    COBJCharacter* captain = game->getCaptain();
    captain->m_money = 1960000000;
    captain->m_savings = 999999999;
    captain->m_debt = 9999999;
    const struct {
      const char* name;
      uint16_t id;
      CKVFForm* (*make)();
    } screens[] = {
        {"port", kAppFormPort, [] { return AppNewScreen(kAppFormPort); }},
        {"map", kAppFormMap, [] { return AppNewScreen(kAppFormMap); }},
        {"battle", CAppCombatForm::kFormId, []() -> CKVFForm* { return new CAppCombatForm(); }},
    };
    for (const auto& s : screens) {
      SCOPED_TRACE(s.name);
      // The battle is fought over the sailing map.
      if (s.id == CAppCombatForm::kFormId) {
        ASSERT_EQ(forms->openForm(kAppFormMap, AppNewScreen(kAppFormMap), 0), kKVOk);
      }
      ASSERT_EQ(forms->openForm(s.id, s.make(), 0), kKVOk);
      program.run(60);
      CKVFForm* screen = forms->findForm(s.id);
      ASSERT_NE(screen, nullptr);
      const KVRect content = screen->getContentRect();
      std::vector<KVRect> parts;
      CKVFGadgetHandler* gadgets = screen->getGadgetHandler();
      for (uint16_t n = 0; gadgets && n < gadgets->getCount(); ++n) {
        KVRect r = gadgets->getByIndex(n)->rect();
        r.x = int16_t(r.x + content.x), r.y = int16_t(r.y + content.y);
        if (r.width > 0 && r.height > 0) parts.push_back(r);
      }
      // The portrait beside the panel in the landscape modes.
      if (m.w > m.h && s.id != CAppCombatForm::kFormId)
        parts.push_back({L(kLayoutHudPortraitX), L(kLayoutHudPortraitY),
                         int16_t(app->graphics->blobWidth(COBJHUD::kPortraitFrame)),
                         int16_t(app->graphics->blobHeight(COBJHUD::kPortraitFrame))});
      const bool shown = s.id != CAppCombatForm::kFormId || m.letter == 'D' || m.letter == 'J';
      for (const KVRect& box : boxes)
        for (const KVRect& part : parts)
          EXPECT_FALSE(shown && meets(box, part)) << "box " << str(box) << " meets " << str(part);
      gametest::writeFrameTo(frames, std::string(1, m.letter) + "_panel_" + s.name);
      forms->closeFormsAbove(CAppGameForm::kFormId, 0);
      program.run(30);
    }
  }
}

}  // namespace
