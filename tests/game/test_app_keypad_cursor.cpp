// Every key of every on-screen keyboard the build delivers, in every display
// mode, shows where its cursor stands: with the keyboard focused and the
// cursor on a key, that key looks clearly unlike itself without the cursor.
// A player on keys sees what Enter will press (the amount keypads open with
// their cursor on Deal).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_ui.h"
#include "game/screens/common/app_form_standin.h"
#include "game/screens/trade/app_trade_support.h"
#include "platform/pf_display.h"
#include "tests/game/built_layouts.h"
#include "tests/game/game_program.h"
#include "tests/game/screen_fit.h"

namespace {

// A pixel a player tells from another: some colour channel apart by a
// quarter of its range or more (RGB565 widened to 8 bits a channel).
bool visiblyApart(uint16_t a, uint16_t b) {
  auto channel = [](uint16_t c, int shift, int bits) {
    const int v = (c >> shift) & ((1 << bits) - 1);
    return v * 255 / ((1 << bits) - 1);
  };
  for (const auto& [shift, bits] : {std::pair{11, 5}, std::pair{5, 6}, std::pair{0, 5}})
    if (std::abs(channel(a, shift, bits) - channel(b, shift, bits)) >= 64) return true;
  return false;
}

std::vector<uint16_t> frame(int* w, int* h) { return pf::presentedFrame(w, h); }

class KeypadCursor : public ::testing::TestWithParam<gametest::DisplaySize> {};

TEST_P(KeypadCursor, EveryKeyShowsTheCursorOnIt) {
  const gametest::DisplaySize mode = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(mode.w, mode.h));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  CKVFGraphics* graphics = program.app()->graphics;
  // The word keys' pictures are the trading set's, which the bank, the
  // lender and the trading screens hold while they are open.
  ASSERT_EQ(graphics->loadBlobSet(CAppTradeForm::kPictureSet, 0), kKVOk);
  const char* frames = std::getenv("KV_SCREEN_FRAMES");

  int keyboards = 0;
  for (const gametest::Layout& l : gametest::builtLayouts()) {
    std::vector<uint16_t> pads;
    for (const KVFLayoutRecord& r : l.layout.records)
      if (const KVFKindInfo* info = KVFGetKindInfo(r.kind); info && std::string(info->sourceName) == "keyboard")
        pads.push_back(r.id);
    if (pads.empty()) continue;
    ASSERT_EQ(forms->openForm(l.id, new CAppStandInForm(), 0), kKVOk);
    program.run(500);  // past the form's fade
    CKVFForm* form = forms->getTopForm();
    for (uint16_t id : pads) {
      SCOPED_TRACE("form " + std::to_string(l.id) + ", keyboard " + std::to_string(id));
      auto* pad = dynamic_cast<CKVFGadgetKeyboard*>(form->getGadget(id));
      ASSERT_NE(pad, nullptr);
      ++keyboards;
      // The keyboard without the focus draws every key in its normal picture.
      pad->setFocus(0);
      program.run(100);
      int fw = 0, fh = 0;
      const std::vector<uint16_t> normal = frame(&fw, &fh);
      ASSERT_GT(fw, 0);
      const int scale = fw / graphics->screenWidth();
      ASSERT_GE(scale, 1);
      // Gadgets lie in the form's content coordinates.
      KVRect area = pad->rect();
      area.x = int16_t(area.x + form->getContentRect().x);
      area.y = int16_t(area.y + form->getContentRect().y);

      std::set<const KVFKeyboardKey*> seen;
      for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
          const KVFKeyboardKey* key = pad->keyAt(column, row);
          if (!key || !seen.insert(key).second) continue;
          const std::string where = "key " + std::to_string(key->character) + " at column " + std::to_string(column) +
                                    ", row " + std::to_string(row);
          pad->setFocus(1);
          pad->setCursor(uint8_t(column), uint8_t(row));
          program.run(100);
          const std::vector<uint16_t> cursor = frame(&fw, &fh);
          ASSERT_EQ(cursor.size(), normal.size());
          int apart = 0;
          for (int y = area.y * scale; y < (area.y + area.height) * scale && y < fh; ++y)
            for (int x = area.x * scale; x < (area.x + area.width) * scale && x < fw; ++x)
              apart += visiblyApart(cursor[size_t(y) * fw + x], normal[size_t(y) * fw + x]);
          // At least half the key's outline: a ring round it, a fill of it.
          const int needed = (graphics->blobWidth(key->images[0]) + graphics->blobHeight(key->images[0])) * scale;
          EXPECT_GE(apart, needed) << where << ": the cursor on it can hardly be seen";
          gametest::writeFrameTo(frames, std::string(1, mode.letter) + "_" + std::to_string(l.id) + "_cursor_" +
                                             std::to_string(column) + "_" + std::to_string(row));
          pad->setFocus(0);
        }
      EXPECT_GE(seen.size(), 13u);
    }
    forms->closeForm(l.id);
    program.run(100);
  }
  EXPECT_GE(keyboards, 5);  // the bank's, the lender's, the amount dialog's, the two name screens'
  graphics->releaseBlobSet(CAppTradeForm::kPictureSet);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeypadCursor, ::testing::ValuesIn(gametest::kDisplaySizes),
                         [](const auto& info) { return std::string(1, info.param.letter); });

}  // namespace
