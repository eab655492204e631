// Forms on a real headless start: frame and title geometry with real blob
// sizes, title-bar dragging, and a dialog with a title, labels and buttons
// opened through the form handler, tapped through the window's pen messages,
// and its frame compared with a golden picture.
// KV_UPDATE_GOLDEN=1 rewrites the golden (look at it before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_plane.h"
#include "core/kv_resource.h"
#include "core/kv_window.h"
#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_graphics.h"
#include "memory_source.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "tests/framework/headless_forms.h"
#include "tests/golden.h"
#include "tools/kvpack/kv_pack.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;
// The blobs of the test dialog (blob set 7): frame, title bar, button caps.
enum : int16_t {
  kFrameTL = 1000, kFrameT, kFrameTR, kFrameR, kFrameBR, kFrameB, kFrameBL, kFrameL,
  kTitleL = 1010, kTitleM, kTitleR,
  kBtnL = 1020, kBtnM, kBtnR, kBtnPL, kBtnPM, kBtnPR, kBtnFL, kBtnFM, kBtnFR,
  kWideTop = 1030, kCapL6, kTile8, kCapR7,
};

std::vector<uint8_t> dialogArt() {
  std::vector<kvpack::Sprite> s = {
      {kFrameTL, box(8, 8, 120, 70, 30, 2)}, {kFrameT, box(8, 8, 150, 95, 45, 1)},
      {kFrameTR, box(8, 8, 120, 70, 30, 2)}, {kFrameR, box(8, 8, 150, 95, 45, 1)},
      {kFrameBR, box(8, 8, 120, 70, 30, 2)}, {kFrameB, box(8, 8, 150, 95, 45, 1)},
      {kFrameBL, box(8, 8, 120, 70, 30, 2)}, {kFrameL, box(8, 8, 150, 95, 45, 1)},
      {kTitleL, box(6, 18, 60, 40, 110, 1)}, {kTitleM, box(4, 18, 80, 60, 150)},
      {kTitleR, box(6, 18, 60, 40, 110, 1)},
      {kBtnL, box(6, 18, 200, 170, 110, 1)}, {kBtnM, box(8, 18, 230, 205, 140)},
      {kBtnR, box(6, 18, 200, 170, 110, 1)}, {kBtnPL, box(6, 18, 120, 90, 40, 1)},
      {kBtnPM, box(8, 18, 150, 120, 60)}, {kBtnPR, box(6, 18, 120, 90, 40, 1)},
      {kBtnFL, box(6, 18, 230, 150, 40, 1)}, {kBtnFM, box(8, 18, 250, 200, 90)},
      {kBtnFR, box(6, 18, 230, 150, 40, 1)},
      {kWideTop, box(16, 8, 10, 10, 10)},
      {kCapL6, box(6, 12, 90, 90, 90)}, {kTile8, box(8, 12, 120, 120, 120)}, {kCapR7, box(7, 12, 90, 90, 90)},
  };
  return blobSetOf(s);
}

KVFLayoutRecord labelRecord(uint16_t id, uint16_t x, uint16_t y, uint8_t align, uint16_t text) {
  KVFLayoutRecord r;
  r.id = id;
  r.kind = 3;
  r.xValue = x;
  r.yValue = y;
  r.alignment = align;
  r.fields[kLblText] = text;
  r.fields[kLblFixedWidth] = N;
  r.fields[kLblFixedHeight] = N;
  r.fields[kLblFont] = 0;
  return r;
}

KVFLayoutRecord buttonRecord(uint16_t id, uint16_t x, uint16_t y, uint8_t align, uint16_t caption) {
  KVFLayoutRecord r;
  r.id = id;
  r.kind = 1;
  r.xValue = x;
  r.yValue = y;
  r.alignment = align;
  r.fields[kBtnCaption] = caption;
  const uint16_t normal[3] = {kBtnL, kBtnM, kBtnR}, pressed[3] = {kBtnPL, kBtnPM, kBtnPR},
                 focused[3] = {kBtnFL, kBtnFM, kBtnFR};
  for (int i = 0; i < 3; ++i) {
    r.fields[kBtnNormalLeft + i] = normal[i];
    r.fields[kBtnPressedLeft + i] = pressed[i];
    r.fields[kBtnFocusedLeft + i] = focused[i];
  }
  r.fields[kBtnNormalAlpha] = r.fields[kBtnPressedAlpha] = r.fields[kBtnFocusedAlpha] = 255;
  r.fields[kBtnFont] = 0;
  r.fields[kBtnFixedWidth] = 6;  // at least 60 wide
  return r;
}

class HeadlessForms : public HeadlessFormsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startForms(7, dialogArt())); }
  void put(uint16_t id, const KVFLayout& l) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(KVFWriteLayout(l, bytes), kKVOk);
    source->put(kKVTypeFRM, id, bytes);
  }
  LoggingForm* open(uint16_t id) {
    auto* f = new LoggingForm(log);
    return handler->openForm(id, f, 0) == kKVOk ? f : nullptr;
  }
};

TEST_F(HeadlessForms, FrameAndTitleGeometry) {
  // Without a frame: the content is centred on the screen.
  put(100, plainLayout(10, 6));  // 100 x 60
  LoggingForm* plain = open(100);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getContentRect().x, 70);
  EXPECT_EQ(plain->getContentRect().y, 130);
  EXPECT_EQ(plain->getFrameRect().width, 100);

  // A frame whose top piece is 16 wide around content 100 wide: background 112.
  KVFLayout framed = plainLayout(10, 6);
  const uint16_t pieces[8] = {kFrameTL, kWideTop, kFrameTR, kFrameR, kFrameBR, kFrameB, kFrameBL, kFrameL};
  std::copy(pieces, pieces + 8, framed.header.framePieces);
  put(101, framed);
  LoggingForm* f = open(101);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getBackgroundRect().width, 112);
  EXPECT_EQ(f->getFrameRect().width, 128);
  EXPECT_EQ(f->getBackgroundRect().height, 64);  // raised to whole right pieces (8)
  EXPECT_EQ(f->getFrameRect().height, 80);
  EXPECT_EQ(f->getFrameRect().x, (240 - 128) / 2);
  EXPECT_EQ(f->getContentRect().x - f->getFrameRect().x, (128 - 100) / 2);
  EXPECT_EQ(f->getContentRect().y - f->getBackgroundRect().y, 2);

  // A title without a frame grows the frame upwards by the font's height.
  KVFLayout titled = plainLayout(10, 6);
  titled.header.titleStringId = 5000;
  titled.header.titleFont = 0;
  source->putString(5000, "Harbour");
  put(102, titled);
  LoggingForm* t = open(102);
  ASSERT_NE(t, nullptr);
  const int16_t glyph = int16_t(app->graphics->blobHeight(0));
  ASSERT_GT(glyph, 0);
  EXPECT_EQ(t->getFrameRect().height, 60 + glyph);
  // The content is centred in the grown background.
  EXPECT_EQ(t->getContentRect().y - t->getFrameRect().y, glyph / 2);
  const KVRect title = t->getTitleRect();
  EXPECT_EQ(title.width, fonts->getTextWidth(u"Harbour", 0));
  EXPECT_EQ(title.x, t->getContentRect().x + (100 - title.width) / 2);
  EXPECT_EQ(std::u16string(t->getTitle()), u"Harbour");

  // An empty title string gives no title.
  source->putString(5001, "");
  titled.header.titleStringId = 5001;
  put(103, titled);
  LoggingForm* none = open(103);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getTitle(), nullptr);
}

TEST_F(HeadlessForms, DraggingByTheTitleBar) {
  KVFLayout l = plainLayout(10, 6);
  l.header.titleStringId = 5000;
  l.header.titleFont = 0;
  source->putString(5000, "Drag me");
  put(200, l);
  LoggingForm* f = open(200);
  ASSERT_NE(f, nullptr);
  const KVRect start = f->getFrameRect();
  const KVRect title = f->getTitleRect();
  const int x = title.x + 2, y = title.y + 2;
  log.lines.clear();
  EXPECT_EQ(handler->sendPen(1, x, y), kKVHandled);
  EXPECT_TRUE(f->isDragging());
  EXPECT_EQ(handler->sendPen(2, x + 10, y + 5), kKVHandled);
  EXPECT_EQ(f->getFrameRect().x, start.x + 10);
  EXPECT_EQ(f->getFrameRect().y, start.y + 5);
  EXPECT_EQ(f->getContentRect().x, start.x + 10);
  EXPECT_EQ(handler->sendPen(0, x + 10, y + 5), kKVHandled);
  EXPECT_FALSE(f->isDragging());
  EXPECT_TRUE(log.lines.empty());  // the form's pen hook saw none of it
  // Dragging past the screen's edge is held at the edge.
  handler->sendPen(1, f->getTitleRect().x, f->getTitleRect().y);
  handler->sendPen(0, f->getTitleRect().x - 500, f->getTitleRect().y - 500);
  EXPECT_EQ(f->getFrameRect().x, 0);
  EXPECT_EQ(f->getFrameRect().y, 0);
  // A full-screen form is not dragged: the pen goes on to the form.
  f->setFullScreen(true);
  handler->sendPen(1, f->getTitleRect().x + 1, f->getTitleRect().y + 1);
  EXPECT_FALSE(f->isDragging());
}

TEST_F(HeadlessForms, ADialogOpensDrawsAndAnswersATap) {
  source->putString(6000, "Harbour Master");
  source->putString(6001, "Fair winds, Captain. Will you buy a cask of rum for 45$?");
  source->putString(6002, "Yes");
  source->putString(6003, "No");
  source->putString(6004, "Prices change each month.");
  KVFLayout l = plainLayout(18, N);  // 180 wide, the height fits the gadgets
  const uint16_t pieces[8] = {kFrameTL, kFrameT, kFrameTR, kFrameR, kFrameBR, kFrameB, kFrameBL, kFrameL};
  std::copy(pieces, pieces + 8, l.header.framePieces);
  l.header.titlePieces[0] = kTitleL;
  l.header.titlePieces[1] = kTitleM;
  l.header.titlePieces[2] = kTitleR;
  l.header.titleFont = 0;
  l.header.titleStringId = 6000;
  l.header.background = KVFRgb{238, 226, 196};
  l.header.focus = KVFRgb{255, 214, 90};
  l.header.focusAlpha = 160;
  l.header.insetIndex = 0;
  l.records.push_back(labelRecord(1, 9, 1, 1, 6001));  // centred at 90, y 10
  KVFLayoutRecord yes = buttonRecord(10, 2, 0, 0, 6002);
  yes.yMode = 0x84;  // below the label
  yes.yAnchor = 1;
  yes.yValue = 1;
  yes.neighbours[1] = 11;
  l.records.push_back(yes);
  KVFLayoutRecord no = buttonRecord(11, 16, 0, 2, 6003);
  no.yMode = 0x84;
  no.yAnchor = 1;
  no.yValue = 1;
  no.neighbours[3] = 10;
  l.records.push_back(no);
  KVFLayoutRecord foot = labelRecord(2, 9, 0, 1, 6004);
  foot.yMode = 0x84;
  foot.yAnchor = 10;
  foot.yValue = 1;
  l.records.push_back(foot);
  put(4000, l);

  LoggingForm* f = open(4000);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->getGadgetHandler()->getCount(), 4);
  EXPECT_EQ(f->getGadgetHandler()->getFocusId(), 10);
  tick();
  tick();

  // A tap on "No" through the window's pen messages delivers its event.
  KVRect no11;
  f->getGadgetBounds(11, no11);
  const KVRect c = f->getContentRect();
  log.lines.clear();
  pf::headless::penDown(c.x + no11.x + 5, c.y + no11.y + 5);
  KVPumpMessages();
  EXPECT_TRUE(static_cast<CKVFGadgetButton*>(f->getGadget(11))->isPressed());
  pf::headless::penUp(c.x + no11.x + 5, c.y + no11.y + 5);
  KVPumpMessages();
  bool fired = false;
  for (const auto& line : log.lines) fired |= line == "4000:G11/1";
  EXPECT_TRUE(fired) << log.str();

  // The right arrow moves the focus to "No"; the frame shows it.
  pf::headless::keyDown(kKVVkRight);
  pf::headless::keyUp(kKVVkRight);
  KVPumpMessages();
  EXPECT_EQ(f->getGadgetHandler()->getFocusId(), 11);
  tick();

  int w = 0, h = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  kvtest::expectFrameMatchesGolden(frame, w, h, "forms_dialog.png");
}

// The invisible forms come from the delivered layout database.
TEST_F(HeadlessForms, TheDeliveredInvisibleFormsOpen) {
  for (uint16_t id : {1190, 1100}) {
    SCOPED_TRACE(testing::Message() << "id " << int(id));
    LoggingForm* f = open(id);
    ASSERT_NE(f, nullptr) << id;
    EXPECT_EQ(f->getGadgetHandler()->getCount(), 0);
    EXPECT_EQ(f->getTitle(), nullptr);
  }
  tick();
  EXPECT_EQ(handler->getTopFormId(), 1100);
}

TEST_F(HeadlessForms, TheEndKeyClosesTheProgramWhileADialogIsOpen) {
  put(4100, plainLayout(10, 6));
  ASSERT_NE(open(4100), nullptr);
  pf::headless::keyDown(kKVVkEnd);
  bool running = true;
  for (int i = 0; i < 20 && running; ++i) running = KVPumpMessages();
  EXPECT_FALSE(running);
}

}  // namespace

namespace {

uint16_t screenPixel(int x, int y) {
  const KVPlane* screen = KVGetScreenPlane();
  return screen->pixels[y * screen->rowLength + x];
}

TEST_F(HeadlessForms, LabelAndButtonSizesFromTheirFontAndImages) {
  source->putString(7000, "Sugar and rum");
  source->putString(7001, "One line\nand another\nand a third");
  source->putString(7002, "\nhidden");
  source->putString(7003, "Ahoy");
  KVFLayout l = plainLayout(24, 20);
  KVFLayoutRecord wide = labelRecord(1, 0, 0, 0, 7000);
  wide.fields[kLblFixedWidth] = 12;  // at most 120
  l.records.push_back(wide);
  KVFLayoutRecord tall = labelRecord(2, 0, 5, 0, 7001);
  tall.fields[kLblFixedHeight] = 1;  // 10 high: the text is cut
  l.records.push_back(tall);
  l.records.push_back(labelRecord(3, 0, 8, 0, 7002));
  KVFLayoutRecord b = buttonRecord(4, 0, 10, 0, 7003);
  b.fields[kBtnNormalLeft] = kCapL6;
  b.fields[kBtnNormalMiddle] = kTile8;
  b.fields[kBtnNormalRight] = kCapR7;
  b.fields[kBtnFixedWidth] = N;
  l.records.push_back(b);
  KVFLayoutRecord icon = b;
  icon.id = 5;
  icon.fields[kBtnCaption] = N;
  l.records.push_back(icon);
  put(500, l);
  LoggingForm* f = open(500);
  ASSERT_NE(f, nullptr);
  KVRect r, size;
  f->getGadgetBounds(1, r);
  fonts->measureWrapped(u"Sugar and rum", 0, 120, &size, nullptr, nullptr);
  EXPECT_EQ(r.width, size.width);  // the widest line, not the fixed width
  EXPECT_LT(r.width, 120);
  EXPECT_EQ(r.height, fonts->getLineHeight(0));
  f->getGadgetBounds(2, r);
  EXPECT_EQ(r.height, 10);
  EXPECT_EQ(static_cast<CKVFGadgetLabel*>(f->getGadget(2))->getTextHeight(), 10);
  f->getGadgetBounds(3, r);
  EXPECT_EQ(r.height, 0);  // a text that starts with a line feed shows nothing
  f->getGadgetBounds(4, r);
  const int text = fonts->getTextWidth(u"Ahoy", 0);
  EXPECT_EQ(r.width, (text + 7) / 8 * 8 + 6 + 7);
  EXPECT_EQ(r.height, std::max<int>(12, fonts->getLineHeight(0)));
  f->getGadgetBounds(5, r);
  EXPECT_EQ(r.width, 6);  // an icon button is its left cap
}

TEST_F(HeadlessForms, ALabelCutToItsHeightDrawsNothingBelowIt) {
  source->putString(7001, "One line\nand another\nand a third");
  KVFLayout l = plainLayout(24, 20);
  l.header.background = KVFRgb{0, 0, 255};
  for (uint16_t height : {2, 3}) {
    KVFLayoutRecord r = labelRecord(height, uint16_t(height == 2 ? 0 : 12), 2, 0, 7001);
    r.fields[kLblFixedHeight] = height;  // 20 or 30 high: room for one or two of the three lines
    l.records.push_back(r);
  }
  put(603, l);
  LoggingForm* f = open(603);
  ASSERT_NE(f, nullptr);
  tick();
  const KVRect& c = f->getContentRect();
  const int line = fonts->getLineHeight(0);
  ASSERT_GT(line, 0) << line;
  for (uint16_t id : {2, 3}) {
    SCOPED_TRACE(testing::Message() << "id " << int(id));
    KVRect r;
    f->getGadgetBounds(id, r);
    ASSERT_EQ(r.height, 10 * id);
    int inked = 0, below = 0;
    for (int y = c.y + r.y; y < c.y + r.y + r.height + 2 * line; ++y)
      for (int x = c.x + r.x; x < c.x + r.x + r.width; ++x) {
        if (screenPixel(x, y) == 0x001F) continue;
        if (y < c.y + r.y + r.height) ++inked;
        else ++below;
      }
    EXPECT_GT(inked, 0) << "label " << id;
    EXPECT_EQ(below, 0) << "label " << id << " runs below its height";
  }
}

TEST_F(HeadlessForms, OnlyOpaqueFormsHideTheFormsBelow) {
  KVFLayout below = plainLayout(10, 6);
  below.header.background = KVFRgb{0, 0, 255};
  put(600, below);
  KVFLayout clear = plainLayout(10, 6);
  clear.header.background = KVFRgb{255, 0, 0};
  clear.header.backgroundAlpha = 0;
  put(601, clear);
  KVFLayout opaque = clear;
  opaque.header.backgroundAlpha = 255;
  put(602, opaque);
  ASSERT_NE(open(600), nullptr);
  LoggingForm* top = open(601);
  ASSERT_NE(top, nullptr);
  tick();
  EXPECT_EQ(screenPixel(120, 160), 0x001F);  // the form below shows through
  top->markClosing();
  tick();
  ASSERT_NE(open(602), nullptr);
  tick();
  EXPECT_EQ(screenPixel(120, 160), 0xF800);
  handler->closeForm(602);
  tick();  // removed in this tick; the blue form is drawn again
  EXPECT_EQ(screenPixel(120, 160), 0x001F);
}

// A form whose own background drawing paints every dirty cell (the battle's
// painted sea) is not filled with its background colour first.
TEST_F(HeadlessForms, AFormThatPaintsItsWholeBackgroundIsNotFilledFirst) {
  struct Painting : LoggingForm {
    Painting(EventLog& log, bool paints) : LoggingForm(log), paints(paints) {}
    bool paintsWholeBackground() const override { return paints; }
    void onDrawBackground() override {}
    bool paints;
  };
  KVFLayout red = plainLayout(10, 6);
  red.header.background = KVFRgb{255, 0, 0};
  put(620, red);
  for (const bool paints : {true, false}) {
    SCOPED_TRACE(testing::Message() << "paints " << int(paints));
    ASSERT_EQ(handler->openForm(620, new Painting(log, paints), 0), kKVOk);
    tick();
    // Painting nothing itself, the form shows its colour only when filled.
    EXPECT_EQ(screenPixel(120, 160), paints ? 0x0000 : 0xF800) << paints;
    handler->closeForm(620);
    tick();
  }
}

// A short form under a tall one: when the tall one closes, the rows only it
// covered are cleared to the screen's background (black) on the display,
// whether the short form is opaque or see-through; what it paints stays.
TEST_F(HeadlessForms, RowsNoFormPaintsAreClearedWhenTheFormOverThemCloses) {
  struct Case {
    uint8_t shortAlpha;
    uint16_t shortInside;  // the display inside the short form afterwards
  };
  for (const Case c : {Case{255, 0x07E0}, Case{0, 0x0000}}) {
    SCOPED_TRACE(testing::Message() << "short form alpha " << int(c.shortAlpha));
    KVFLayout low = plainLayout(10, 6);  // 100 x 60
    low.header.background = KVFRgb{0, 255, 0};
    low.header.backgroundAlpha = c.shortAlpha;
    put(610, low);
    KVFLayout tall = plainLayout(20, 24);  // 200 x 240
    tall.header.background = KVFRgb{255, 0, 0};
    put(611, tall);
    LoggingForm* under = open(610);
    ASSERT_NE(under, nullptr);
    LoggingForm* over = open(611);
    ASSERT_NE(over, nullptr);
    tick();
    const KVRect s = under->getFrameRect(), t = over->getFrameRect();
    ASSERT_LT(t.y + 2, s.y);
    ASSERT_GT(t.y + t.height - 2, s.y + s.height);
    int w = 0, h = 0;
    auto pixel = [&](int x, int y) { return pf::presentedFrame(&w, &h)[size_t(y) * size_t(w) + size_t(x)]; };
    const int x = s.x + s.width / 2;
    EXPECT_EQ(pixel(x, t.y + 2), 0xF800);
    handler->closeForm(611);
    tick();
    EXPECT_EQ(pixel(x, t.y + 2), 0x0000) << "above the short form, alpha " << int(c.shortAlpha);
    EXPECT_EQ(pixel(x, t.y + t.height - 2), 0x0000) << "below it, alpha " << int(c.shortAlpha);
    EXPECT_EQ(pixel(t.x + 2, s.y + s.height / 2), 0x0000) << "beside it, alpha " << int(c.shortAlpha);
    EXPECT_EQ(pixel(x, s.y + s.height / 2), c.shortInside) << "inside it, alpha " << int(c.shortAlpha);
    handler->closeForm(610);
    tick();
  }
}

// Fifty-six small forms scattered over the screen cut what is left to clear
// into more parts than the handler keeps; the parts it keeps whole are
// cleared and painted over by the forms, so when a form over all of them
// closes the screen shows each small form and black between them, and it
// does so frame after frame.
TEST_F(HeadlessForms, ScatteredFormsShowOverACleanScreenWhenTheFormOverThemCloses) {
  KVFLayout small = plainLayout(2, 2);  // 20 x 20
  small.header.background = KVFRgb{0, 255, 0};
  put(620, small);
  KVFLayout cover = plainLayout(24, 32);  // the whole screen
  cover.header.background = KVFRgb{255, 0, 0};
  put(621, cover);
  std::vector<KVRect> placed;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 7; ++col) {
      LoggingForm* f = open(620);
      ASSERT_NE(f, nullptr);
      const KVRect r = f->getFrameRect();
      f->moveBy(6 + col * 33 - r.x, 8 + row * 39 - r.y, false);
      placed.push_back(f->getFrameRect());
    }
  for (int round = 0; round < 2; ++round) {
    ASSERT_NE(open(621), nullptr);
    tick();
    EXPECT_EQ(screenPixel(4, 4), 0xF800);
    handler->closeForm(621);
    tick();
    tick();
    for (const KVRect& r : placed) {
      SCOPED_TRACE(testing::Message() << "row " << (&r - placed.data()));
      ASSERT_EQ(r.width, 20);
      EXPECT_EQ(screenPixel(r.x + 10, r.y + 10), 0x07E0) << r.x << "," << r.y;
      EXPECT_EQ(screenPixel(r.x + r.width + 3, r.y + 10), 0x0000) << "right of " << r.x << "," << r.y;
      EXPECT_EQ(screenPixel(r.x + 10, r.y + r.height + 3), 0x0000) << "below " << r.x << "," << r.y;
    }
  }
}

}  // namespace
