/*
 * Draws one high-score table on a panel and goes back to the title on any input. load fetches the
 * application's scores, onDrawBackground lays down the panel, and onDraw asks rowTexts for each
 * row's three texts and places them in columns taken from the layout tables. Buttons, keys and the
 * first pen-down all end in leave.
 */
#include "game/screens/front_door/app_form_hscore_display.h"

#include <new>

#include "core/kv_highscore.h"
#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_highscores.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/screens/front_door/app_form_title.h"
#include "game/ui/app_screen_support.h"

CAppHScoreDisplayForm::CAppHScoreDisplayForm() = default;
CAppHScoreDisplayForm::~CAppHScoreDisplayForm() = default;

KVStatus CAppHScoreDisplayForm::load(uint16_t formId, uint32_t argument) {
  CKVFApplication* app = getApplication();
  if (!app) return KVF_FAIL("app_form_hscore_display", kKVErrMissingOwner);
  // The table stays the application's, this form does not delete it. It may be null: rowTexts then
  // finds no entries.
  m_scores = app->getHighscores();
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_hscore_display", st);
  return kKVOk;
}

int32_t CAppHScoreDisplayForm::leave() {
  // Closing comes first: a title opened before it would lie above the user form too and be closed
  // with the rest.
  AppCloseAboveUserForm(this);
  AppOpenScreen(this, kAppFormTitle, 0);
  return kKVHandled;
}

int32_t CAppHScoreDisplayForm::onGadgetEvent(const GadgetEvent&) { return leave(); }
int32_t CAppHScoreDisplayForm::onKey(const KeyEvent&) { return leave(); }
int32_t CAppHScoreDisplayForm::onPen(const PenEvent& event, int16_t, int16_t) {
  // The first tap leaves; its pen-up and moves find the screen closing.
  if (event.action != kPenDown || isClosing()) return kKVHandled;
  return leave();
}
int32_t CAppHScoreDisplayForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

bool CAppHScoreDisplayForm::rowTexts(int r, char16_t* rank, char16_t* name, char16_t* score, size_t capacity) const {
  KVHighscoreEntry* entry = m_scores ? m_scores->getEntry(uint16_t(getArgument()), uint16_t(r)) : nullptr;
  // The rank is written before the entry is checked, so a row without an entry still shows its
  // number: r = 0 gives "1. ".
  KVFSPrintF(rank, capacity, u"%d. ", r + 1);
  if (!entry) {
    name[0] = 0;
    score[0] = 0;
    return false;
  }
  char16_t stored[13] = {};
  for (size_t i = 0; i < 12; ++i) stored[i] = entry->name[i];  // the last one stays the terminator
  KVFWStrCopy(name, capacity, stored);
  KVFSPrintF(score, capacity, u"%u", entry->score);
  return true;
}

// The sea chart behind a parchment panel that holds the table.
void CAppHScoreDisplayForm::onDrawBackground() {
  CKVFGraphics* g = getGraphics();
  if (!g) return;
  const KVRect& b = getBackgroundRect();
  if (g->planeExists(0)) g->queuePlanePart(0, b.x, b.y, b.width, b.height, b.x, b.y);
  const int32_t margin = AppLayoutValue(kLayoutUiMargin);
  // With a margin of 10 the panel starts at x 10, y 5 and is 20 narrower than the content, 10 on
  // either side.
  const KVRect panel{int16_t(margin), int16_t(margin / 2), int16_t(getContentRect().width - 2 * margin),
                     int16_t(AppLayoutValue(kLayoutFrontHscoreFoot) + 3 * AppLayoutValue(kLayoutUiLineGap))};
  fillRect(panel, 0, 255, CKVFGraphics::makeColour(0xEC, 0xDC, 0xB4));
  // Half the margin rounds down to 0 for a margin of 1, so 1 is the least that is passed.
  drawFrameRect(panel, int16_t(margin / 2 > 0 ? margin / 2 : 1), 255, CKVFGraphics::makeColour(0x2B, 0x1D, 0x0E));
}

void CAppHScoreDisplayForm::onDraw() {
  CKVFFontManager* fonts = getFontManager();
  if (!fonts) return;
  const KVRect& c = getContentRect();
  const int32_t l287 = AppLayoutValue(kLayoutHiscoreTop), l288 = AppLayoutValue(kLayoutHiscoreWidth);
  const int32_t l289 = AppLayoutValue(kLayoutHiscoreNameX), l290 = AppLayoutValue(kLayoutHiscoreRowGap);
  const int32_t l531 = AppLayoutValue(kLayoutScreenLandscapeOffsetX);
  const int32_t step = fonts->getLineHeight(0) + fonts->getVerticalPadding(0);
  for (int r = 0; r < kRows; ++r) {
    char16_t rank[20], name[20], score[20];
    // The result can be ignored: a missing entry leaves name and score as empty strings, and just
    // the rank shows.
    rowTexts(r, rank, name, score, 20);
    const int32_t y = c.y + l287 + r * step;
    // The rank's column ends where the name begins: with l290 = 10, l531 = 20 and l289 = 50 it
    // starts at 10, is 60 wide and ends at 70, which is also the name's x. The score starts at
    // that same x and ends at l531 + l288, so changing l289 moves all three.
    fonts->drawText(rank, int16_t(c.x + l290), int16_t(y), int16_t(l531 - l290 + l289), 2, 0, 255);
    fonts->drawText(name, int16_t(c.x + l531 + l289), int16_t(y), c.width, 0, 0, 255);
    fonts->drawText(score, int16_t(c.x + l289 + l531), int16_t(y), int16_t(l288 - l289), 2, 0, 255);
  }
}
