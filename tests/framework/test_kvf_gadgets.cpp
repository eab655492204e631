// The gadget kinds on a headless start, each built from a compiled layout
// source: sizes, pen and keys, events and saved state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_graphic.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_gadget_scrolltext.h"
#include "framework/kvf_gadget_sliderbar.h"
#include "framework/kvf_gadget_spinner.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_gadget_textentry.h"
#include "framework/kvf_gadget_timer.h"
#include "framework/kvf_stream.h"
#include "gadget_fixture.h"
#include "platform/pf_display.h"
#include "tests/golden.h"

using namespace gadgettest;

namespace {

// Saves a form's gadgets into memory and reads them back into `into`.
std::vector<uint8_t> saveGadgets(CKVFForm* f) {
  std::vector<uint8_t> bytes(4096);
  KVFStream s;
  s.mode = kKVFStreamWriteMemory;
  s.buffer = bytes.data();
  s.size = uint32_t(bytes.size());
  EXPECT_EQ(f->getGadgetHandler()->serialize(s), kKVOk);
  bytes.resize(s.position);
  return bytes;
}

KVStatus restoreGadgets(CKVFForm* f, std::vector<uint8_t> bytes) {
  KVFStream s;
  s.mode = kKVFStreamReadMemory;
  s.buffer = bytes.data();
  s.size = uint32_t(bytes.size());
  return f->getGadgetHandler()->serialize(s);
}

// The byte offset of a gadget's own state after the handler's header and the
// 10-byte type names (for gadgets that follow only fixed-size states).
constexpr size_t kFirstState = 4 + 10;

TEST_F(HeadlessGadgets, CheckboxesToggleAndRadioGroupsKeepOneChecked) {
  const std::string box = R"("unchecked": 1100, "checked": 1101, "font": 0, "gap": 0)";
  auto* f = openJson(formWith(700,
      R"({"id": 1, "kind": "checkbox", "x": 0, "y": 0, "group": 5, )" + box + R"(, "caption": {"id": 7001, "text": "Rum"}},
         {"id": 2, "kind": "checkbox", "x": 0, "y": 3, "group": 5, )" + box + R"(},
         {"id": 3, "kind": "checkbox", "x": 0, "y": 6, "group": 5, )" + box + R"(},
         {"id": 4, "kind": "checkbox", "x": 0, "y": 9, "group": 6, )" + box + R"(},
         {"id": 5, "kind": "checkbox", "x": 0, "y": 12, )" + box + R"(, "caption": {"id": 7002, "text": "Sails\nand masts"}})"), 700);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->getGadgetHandler()->getCount(), 5);
  f->setGadgetValue(4, 1);
  auto tap = [&](uint16_t id) {
    KVRect r;
    f->getGadgetBounds(id, r);
    pen(f, 1, r.x + 2, r.y + 2);
    pen(f, 0, r.x + 2, r.y + 2);
  };
  tap(2);
  EXPECT_EQ(f->getGadgetValue(1), 0u);
  EXPECT_EQ(f->getGadgetValue(2), 1u);
  EXPECT_EQ(f->getGadgetValue(3), 0u);
  EXPECT_EQ(f->getGadgetValue(4), 1u);  // another group
  tap(1);
  EXPECT_EQ(f->getGadgetValue(1), 1u);
  EXPECT_EQ(f->getGadgetValue(2), 0u);
  // Re-tapping a checked radio button keeps it and still reports value 1.
  log.lines.clear();
  tap(1);
  EXPECT_EQ(f->getGadgetValue(1), 1u);
  EXPECT_TRUE(logged("700:G1/4")) << log.str();
  // A plain check box toggles both ways.
  tap(5);
  EXPECT_EQ(f->getGadgetValue(5), 1u);
  tap(5);
  EXPECT_EQ(f->getGadgetValue(5), 0u);
  // Down inside, up outside: nothing toggles.
  KVRect r;
  f->getGadgetBounds(5, r);
  pen(f, 1, r.x + 1, r.y + 1);
  pen(f, 2, r.x + r.width + 30, r.y + 1);
  pen(f, 0, r.x + r.width + 30, r.y + 1);
  EXPECT_EQ(f->getGadgetValue(5), 0u);
  // A two-line caption makes the box taller than the picture; the box is centred.
  auto* c5 = static_cast<CKVFGadgetCheckbox*>(f->getGadget(5));
  EXPECT_EQ(r.height, 2 * fonts->getLineHeight(0));
  EXPECT_EQ(c5->boxY(), (r.height - 12) / 2);
  EXPECT_EQ(c5->captionX(), 12);
  // Restoring the value sends no event.
  const std::vector<uint8_t> saved = saveGadgets(f);
  tap(3);
  log.lines.clear();
  ASSERT_EQ(restoreGadgets(f, saved), kKVOk);
  EXPECT_EQ(f->getGadgetValue(1), 1u);
  EXPECT_EQ(f->getGadgetValue(3), 0u);
  for (const auto& l : log.lines) EXPECT_EQ(l.find("/4"), std::string::npos) << l;
}

TEST_F(HeadlessGadgets, TextKindsWrapTheirTextLikeALabel) {
  const std::string text = "Fair winds to every port of the islands";
  auto* f = openJson(formWith(705,
      R"({"id": 1, "kind": "webLink", "x": 0, "y": 0, "width": 8, "font": 0, "text": {"id": 7050, "text": ")" + text + R"("}},
         {"id": 2, "kind": "checkbox", "x": 0, "y": 10, "fixedWidth": 10, "gap": 1, "unchecked": 1100,
          "checked": 1101, "font": 0, "caption": 7050},
         {"id": 3, "kind": "webLink", "x": 11, "y": 20, "align": "centre", "font": 0, "text": 7050})"), 705);
  ASSERT_NE(f, nullptr);
  const std::u16string wide(text.begin(), text.end());
  KVRect size, r;
  int16_t lines = 0;
  // Without an address the link is bitmap text wrapped to its width setting.
  fonts->measureWrapped(wide.c_str(), 0, 80, &size, nullptr, &lines);
  ASSERT_GT(lines, 1);
  f->getGadgetBounds(1, r);
  EXPECT_EQ(r.width, size.width);
  EXPECT_EQ(r.height, size.height);
  // The caption wraps to the fixed width less the box and the gap.
  fonts->measureWrapped(wide.c_str(), 0, 100 - 12 - 10, &size, nullptr, nullptr);
  f->getGadgetBounds(2, r);
  EXPECT_EQ(r.width, 12 + 10 + size.width);
  EXPECT_EQ(r.height, size.height);
  // Centred with automatic width at x 110 of 220: twice the distance to the nearer edge.
  fonts->measureWrapped(wide.c_str(), 0, 220, &size, nullptr, nullptr);
  f->getGadgetBounds(3, r);
  EXPECT_EQ(r.width, size.width);
  EXPECT_EQ(r.x, 110 - size.width / 2);
  tick();
}

TEST_F(HeadlessGadgets, AButtonCaptionWithALineBreakIsDrawnAsLinesBetweenItsCaps) {
  // The spinner's strip as the button's: caps 10 wide, 16 high; a fixed
  // width of 100 leaves 80 between the caps.
  const std::string strip = R"("normalLeft": )" + std::to_string(kSpinLeft) + R"(, "normalMiddle": )" +
                            std::to_string(kSpinMiddle) + R"(, "normalRight": )" + std::to_string(kSpinRight) +
                            R"(, "font": 0)";
  struct Case {
    uint16_t id;
    std::string caption;
    bool fixed;
    int16_t room;  // what the lines wrap to
  };
  const Case cases[] = {
      {1, "Fair winds\nto every port of the islands", true, 80},   // wrapped, then the break
      {2, "Fair winds\nto every port of the islands", false, 0x7FFF},  // only the break
      {3, "Fair winds to every port of the islands", true, 0},         // one line, as ever
  };
  std::string gadgets;
  for (const Case& c : cases) {
    if (!gadgets.empty()) gadgets += ",";
    std::string text;  // the caption as a JSON string
    for (char ch : c.caption) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    gadgets += R"({"id": )" + std::to_string(c.id) + R"(, "kind": "button", "x": 0, "y": )" +
               std::to_string((c.id - 1) * 10) + (c.fixed ? R"(, "fixedWidth": 10)" : "") + R"(, "caption": {"id": )" +
               std::to_string(7060 + c.id) + R"(, "text": ")" + text + R"("}, )" + strip + "}";
  }
  auto* f = openJson(formWith(706, gadgets), 706);
  ASSERT_NE(f, nullptr);
  const ShownForm shown = show(f);
  const int16_t lineHeight = fonts->getLineHeight(0);
  for (const Case& c : cases) {
    auto* b = static_cast<CKVFGadgetButton*>(f->getGadget(c.id));
    const std::u16string caption(c.caption.begin(), c.caption.end());
    KVRect size{}, r;
    int16_t lines = 1;
    if (c.room) fonts->measureWrapped(caption.c_str(), 0, c.room, &size, nullptr, &lines);
    else size.width = fonts->getTextWidth(caption.c_str(), 0);
    f->getGadgetBounds(c.id, r);
    EXPECT_EQ(b->getLineCount(), lines) << c.id;
    EXPECT_EQ(r.height, std::max<int16_t>(16, int16_t(lines * lineHeight))) << c.id;
    if (c.id == 1) EXPECT_EQ(r.width, 100) << "the lines keep the fixed width";
    else EXPECT_EQ(r.width, 20 + (size.width + 7) / 8 * 8) << c.id << ": the strip around the widest line";
    // Each line is drawn on rows of its own between the caps: count the bands
    // of rows with ink.
    int bands = 0;
    bool inked = false;
    for (int y = r.y; y < r.y + r.height; ++y) {
      bool any = false;
      for (int x = r.x + 10; x < r.x + r.width - 10; ++x) {
        const uint16_t p = shown.at(x, y);
        any |= (p >> 11) < 12 && ((p >> 5) & 63) < 24;  // dark ink on the light strip and page
      }
      if (any && !inked) ++bands;
      inked = any;
    }
    EXPECT_EQ(bands, lines) << c.id;
  }
  ASSERT_GE(static_cast<CKVFGadgetButton*>(f->getGadget(1))->getLineCount(), 3);
}

// A strip without its left cap still shows its tiles, its right cap and
// its caption; a button with the whole strip beside it gives the colours.
TEST_F(HeadlessGadgets, AButtonWithoutALeftCapDrawsTheRestOfItsStrip) {
  const std::string rest = R"("normalMiddle": )" + std::to_string(kSpinMiddle) + R"(, "normalRight": )" +
                           std::to_string(kSpinRight) + R"(, "font": 0, "caption": {"id": 7071, "text": "Weigh anchor"})";
  auto* f = openJson(formWith(707,
      R"({"id": 1, "kind": "button", "x": 0, "y": 0, )" + rest + R"(},
         {"id": 2, "kind": "button", "x": 0, "y": 10, "normalLeft": )" + std::to_string(kSpinLeft) + ", " + rest + "}"),
      707);
  ASSERT_NE(f, nullptr);
  const ShownForm shown = show(f);
  auto at = [&](int x, int y) { return shown.at(x, y); };
  KVRect bare, whole;
  f->getGadgetBounds(1, bare);
  f->getGadgetBounds(2, whole);
  const int16_t textWidth = fonts->getTextWidth(u"Weigh anchor", 0);
  EXPECT_EQ(bare.width, textWidth) << "without a left cap the button is as wide as its caption";
  const uint16_t page = at(bare.x + bare.width + 5, bare.y + 2);
  const uint16_t tile = at(whole.x + 10 + 1, whole.y + 1);
  const uint16_t cap = at(whole.x + whole.width - 5, whole.y + 8);
  ASSERT_NE(tile, page);
  ASSERT_NE(cap, tile);
  // The caption's ink lies over the strip: count the strip's own colours.
  auto count = [&](int x0, int x1, uint16_t colour) {
    int n = 0;
    for (int y = bare.y; y < bare.y + bare.height; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == colour ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(bare.x, bare.x + 2, tile), 0) << "the tiles start at the left edge";
  EXPECT_GT(count(bare.x + bare.width - 8, bare.x + bare.width - 2, cap), 0) << "the right cap closes the strip";
  EXPECT_EQ(count(bare.x + bare.width - 8, bare.x + bare.width - 2, tile), 0) << "the cap lies over the last tile";
  int ink = 0;
  for (int y = bare.y; y < bare.y + bare.height; ++y)
    for (int x = bare.x + 1; x < bare.x + bare.width - 10; ++x) {
      const uint16_t p = at(x, y);
      ink += (p >> 11) < 12 && ((p >> 5) & 63) < 24 ? 1 : 0;
    }
  EXPECT_GT(ink, 0) << "the caption is drawn";
}

TEST_F(HeadlessGadgets, GraphicSizesFromItsPictureAndKeepsItsRightEdge) {
  auto* f = openJson(formWith(701,
      R"({"id": 1, "kind": "graphic", "x": 10, "y": 0, "align": "right", "image": 1121},
         {"id": 2, "kind": "graphic", "x": 0, "y": 5, "image": 1121, "fixedWidth": 4, "fixedHeight": 4},
         {"id": 3, "kind": "graphic", "x": 0, "y": 10, "image": null})"), 701);
  ASSERT_NE(f, nullptr);
  KVRect r;
  f->getGadgetBounds(1, r);
  EXPECT_EQ(r.x + r.width, 100);
  EXPECT_EQ(r.width, 32);
  EXPECT_EQ(r.height, 20);
  f->setGadgetValue(1, kPicture2);
  f->getGadgetBounds(1, r);
  EXPECT_EQ(r.x + r.width, 100);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.height, 30);
  f->getGadgetBounds(2, r);
  EXPECT_EQ(r.width, 40);  // a fixed size wins over the picture's
  EXPECT_EQ(r.height, 40);
  f->getGadgetBounds(3, r);
  EXPECT_EQ(r.width, 0);   // nothing to show
  tick();
}

TEST_F(HeadlessGadgets, SliderMapsThePenOntoItsTrackAndStepsByKeys) {
  // Track 100 wide, knob 8: the gadget is 108 (+ 2 x inset 0) wide; the track
  // starts 4 pixels in.
  auto* f = openJson(formWith(702,
      R"({"id": 1, "kind": "slider", "x": 2, "y": 2, "track": 1102, "knob": 1103, "step": 25},
         {"id": 2, "kind": "slider", "x": 2, "y": 8, "track": null, "knob": 1103, "step": 10})"), 702);
  ASSERT_NE(f, nullptr);
  KVRect r;
  f->getGadgetBounds(1, r);
  ASSERT_EQ(r.width, 108);
  ASSERT_EQ(r.height, 14);
  const int left = r.x + 4;
  struct Case { int x; uint32_t value; } cases[] = {{left, 0}, {left + 50, 50}, {left + 100, 100}, {r.x, 0}, {left + 73, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    log.lines.clear();
    pen(f, 1, c.x, r.y + 5);
    EXPECT_EQ(f->getGadgetValue(1), c.value) << c.x;
    EXPECT_TRUE(logged("702:G1/2"));
  }
  // Down, move and up inside each report; a move outside does not.
  log.lines.clear();
  pen(f, 2, left + 10, r.y + 5);
  pen(f, 0, left + 20, r.y + 5);
  pen(f, 2, left + 10, r.y + 40);
  EXPECT_EQ(gadgetEvents(), 2) << log.str();
  EXPECT_EQ(f->getGadgetValue(1), 20u);
  // Keys: four steps of 25 from 0 reach 100, a fifth keeps 100 and still reports.
  f->setGadgetValue(1, 0);
  f->getGadgetHandler()->setFocus(1);
  for (int i = 0; i < 5; ++i) {
    log.lines.clear();
    EXPECT_EQ(f->getGadgetHandler()->handleKey(39, 1), 1);
    EXPECT_TRUE(logged("702:G1/2"));
  }
  EXPECT_EQ(f->getGadgetValue(1), 100u);
  f->setGadgetValue(1, 150);
  EXPECT_EQ(f->getGadgetValue(1), 100u);
  // Without a track there is nothing to measure against: the value stays.
  f->setGadgetValue(2, 30);
  f->getGadgetBounds(2, r);
  pen(f, 1, r.x + 2, r.y + 2);
  EXPECT_EQ(f->getGadgetValue(2), 30u);
  tick();
}

TEST_F(HeadlessGadgets, SpinnerWrapsBothWaysAndStepsOnlyOnTheArrowItWasPressedOn) {
  auto* f = openJson(formWith(703,
      R"({"id": 1, "kind": "spinner", "x": 0, "y": 0, "normalLeft": 1108, "normalMiddle": 1109, "normalRight": 1110,
          "pressedLeft": 1111, "pressedRight": 1112, "font": 0, "maxValue": 3, "label": {"id": 7010, "text": "Calm"}},
         {"id": 2, "kind": "spinner", "x": 0, "y": 5, "normalRight": 1110, "font": 0, "maxValue": 0},
         {"id": 3, "kind": "spinner", "x": 0, "y": 10, "normalLeft": 1108, "normalMiddle": 1109, "normalRight": 1110,
          "font": 0, "maxValue": 2})"), 703);
  ASSERT_NE(f, nullptr);
  auto* s = static_cast<CKVFGadgetSpinner*>(f->getGadget(1));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getName(), "gdtSpinne");
  f->getGadgetHandler()->setFocus(1);
  s->setValue(3);
  log.lines.clear();
  f->getGadgetHandler()->handleKey(39, 1);
  EXPECT_EQ(s->getValue(), 0u);
  f->getGadgetHandler()->handleKey(37, 1);
  EXPECT_EQ(s->getValue(), 3u);  // stepping down from 0 wraps to the maximum
  EXPECT_EQ(gadgetEvents(), 2);
  EXPECT_TRUE(logged("703:G1/13"));
  KVRect r;
  s->getRect(r);
  const int textW = fonts->getTextWidth(u"Calm", 0);
  EXPECT_EQ(r.width, (textW + 7) / 8 * 8 + 20);
  // Down on the left arrow, up on the right: no step, both released.
  log.lines.clear();
  pen(f, 1, r.x + 2, r.y + 2);
  EXPECT_TRUE(s->leftPressed());
  pen(f, 0, r.x + r.width - 2, r.y + 2);
  EXPECT_FALSE(s->leftPressed());
  EXPECT_FALSE(s->rightPressed());
  EXPECT_EQ(gadgetEvents(), 0) << log.str();
  EXPECT_EQ(s->getValue(), 3u);
  pen(f, 1, r.x + 2, r.y + 2);
  pen(f, 0, r.x + 2, r.y + 2);
  EXPECT_EQ(s->getValue(), 2u);
  // Maximum 0: every step gives 0 and still reports; a missing left arrow
  // leaves the right arrow working.
  auto* z = static_cast<CKVFGadgetSpinner*>(f->getGadget(2));
  z->getRect(r);
  log.lines.clear();
  pen(f, 1, r.x + r.width - 1, r.y + 2);
  pen(f, 0, r.x + r.width - 1, r.y + 2);
  z->previous();
  EXPECT_EQ(z->getValue(), 0u);
  EXPECT_EQ(gadgetEvents(), 2);
  EXPECT_TRUE(logged("703:G2/13"));
  // Without a text only the left arrow counts.
  f->getGadgetBounds(3, r);
  EXPECT_EQ(r.width, 10);
  // Saved state: fixed width, the count, the maximum, the characters.
  const std::vector<uint8_t> saved = saveGadgets(f);
  ASSERT_GE(saved.size(), kFirstState + 5);
  EXPECT_EQ(saved[kFirstState + 2], 0);
  EXPECT_EQ(saved[kFirstState + 3], 5);  // "Calm" and its 0
  EXPECT_EQ(saved[kFirstState + 4], 3);
  tick();
}

TEST_F(HeadlessGadgets, TextEntryFiltersCharactersAndKeepsItsMaximumLength) {
  struct Case { uint8_t filter; char16_t typed; int answer; const char16_t* text; } cases[] = {
      {0x01, u'a', 1, u"A"}, {0x09, u'a', 1, u"a"}, {0x02, u'a', 2, u""}, {0x02, u'7', 1, u"7"},
      {0x01, u' ', 1, u" "}, {0x01, u'$', 2, u""}, {0x04, u'$', 1, u"$"}, {0x04, u'#', 2, u""},
  };
  uint16_t id = 710;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    auto* f = openJson(formWith(id, R"({"id": 1, "kind": "textEntry", "x": 0, "y": 0, "maxLength": 3, "fieldWidth": 10,
        "font": 0, "filter": )" + std::to_string(c.filter) + "}"), id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getGadgetHandler()->handleKey(c.typed, 0), c.answer) << int(c.filter) << " " << char(c.typed);
    EXPECT_EQ(std::u16string(f->getGadgetText(1)), c.text) << int(c.filter);
    ++id;
  }
  auto* f = openJson(formWith(720, R"({"id": 1, "kind": "textEntry", "x": 0, "y": 0, "maxLength": 3, "fieldWidth": 10,
      "normalLeft": 1113, "normalMiddle": 1114, "normalRight": 1115, "caret": 1116, "font": 0, "filter": 1})"), 720);
  ASSERT_NE(f, nullptr);
  auto* t = static_cast<CKVFGadgetTextEntry*>(f->getGadget(1));
  // Of a, b, 1, c only the first three characters are looked at; the digit is dropped.
  t->setText(u"ab1c");
  EXPECT_EQ(std::u16string(t->getText()), u"AB");
  EXPECT_EQ(t->getCaret(), 2);
  // Characters typed on the keyboard arrive as char messages.
  pf::headless::typeText(u"xyz");
  KVPumpMessages();
  EXPECT_EQ(std::u16string(t->getText()), u"ABX");  // full: the rest is refused silently
  EXPECT_EQ(f->getGadgetHandler()->handleKey('q', 0), 1);
  EXPECT_EQ(f->getGadgetHandler()->handleKey(8, 0), 1);
  EXPECT_EQ(std::u16string(t->getText()), u"AB");
  // The backspace key of the window's keyboard deletes through its character.
  pf::headless::keyDown(kKVVkBack);
  pf::headless::keyUp(kKVVkBack);
  KVPumpMessages();
  EXPECT_EQ(std::u16string(t->getText()), u"A");
  t->setText(u"AB");
  // Left at 0 and right at the end keep the caret and answer 1.
  f->getGadgetHandler()->setFocus(1);
  for (int i = 0; i < 4; ++i) f->getGadgetHandler()->handleKey(37, 1);
  EXPECT_EQ(t->getCaret(), 0);
  EXPECT_EQ(t->handleKey(37, 1), 1);
  t->handleKey(39, 1);
  t->handleKey(39, 1);
  EXPECT_EQ(t->handleKey(39, 1), 1);
  EXPECT_EQ(t->getCaret(), 2);
  // A one-character composition replaces the character before the caret;
  // none empties the field.
  t->handleText(u"Q");
  EXPECT_EQ(std::u16string(t->getText()), u"AQ");
  t->handleText(nullptr);
  EXPECT_EQ(std::u16string(t->getText()), u"");
  // The field: 100 wide minus the caps 4 + 4 leaves 92 for text; whole
  // middle tiles (11 of 8) plus the caps.
  KVRect r;
  t->getRect(r);
  EXPECT_EQ(r.width, 96);
  EXPECT_EQ(r.height, std::max<int>(16, fonts->getLineHeight(0)));
  // A restored text passes the filter and the maximum length again, and a
  // saved text without its terminator ends inside its buffer.
  t->setText(u"AB");
  std::vector<uint8_t> saved = saveGadgets(f);
  ASSERT_EQ(saved.size(), kFirstState + 2 + 6);
  saved[kFirstState + 1] = 5;  // five characters: "abcde" without a 0
  saved.resize(kFirstState + 2);
  for (char16_t c : std::u16string(u"a1cde")) {
    saved.push_back(uint8_t(c >> 8));
    saved.push_back(uint8_t(c));
  }
  ASSERT_EQ(restoreGadgets(f, saved), kKVOk);
  EXPECT_EQ(std::u16string(t->getText()), u"AC");
  EXPECT_EQ(t->getCaret(), 2);
  tick();
}

TEST_F(HeadlessGadgets, ScrollingTextScrollsWithinItsLinesAndDropsTheBarWhenTheTextFits) {
  std::string tenAscii;
  for (int i = 0; i < 10; ++i) tenAscii += (i ? "\n" : "") + std::string("Line ") + char('A' + i);
  const int lh = fonts->getLineHeight(0);
  const int boxHeight = 60;
  const int visible = boxHeight / lh;  // inset 0
  ASSERT_GE(visible, 2);
  auto* f = openJson(formWith(730,
      R"({"id": 1, "kind": "scrollText", "x": 0, "y": 0, "width": 15, "height": 6, "font": 0, "arrow1": 1104, "arrow2": 1105, "arrow3": 1106, "arrow4": 1107,
          "text": {"id": 7030, "text": ")" + [&] { std::string s; for (char c : tenAscii) s += c == '\n' ? std::string("\\n") : std::string(1, c); return s; }() + R"("}},
         {"id": 2, "kind": "scrollText", "x": 0, "y": 20, "width": 15, "height": 5, "font": 0,
          "arrow1": 1104, "arrow3": 1106, "text": {"id": 7031, "text": "Short"}})"), 730);
  ASSERT_NE(f, nullptr);
  auto* s = static_cast<CKVFGadgetScrollText*>(f->getGadget(1));
  ASSERT_EQ(s->getTotalLines(), 10);
  ASSERT_EQ(s->getVisibleLines(), visible);
  EXPECT_TRUE(s->hasScrollBar());
  int handled = 0;
  while (s->handleKey(40, 1) == 1) ++handled;
  EXPECT_EQ(handled, 10 - visible);
  EXPECT_EQ(s->getFirstLine(), 10 - visible);
  EXPECT_EQ(s->handleKey(40, 1), 2);
  // Tapping the middle of the track centres the thumb where the range allows.
  KVRect r;
  s->getRect(r);
  const int trackTop = 10, trackLength = boxHeight - 20;
  pen(f, 1, r.x + r.width - 3, r.y + trackTop + trackLength / 2);
  const int thumb = visible * trackLength / 10;
  EXPECT_EQ(s->getFirstLine(), (trackLength / 2 - thumb / 2) * 10 / trackLength);
  // Down on the down arrow, dragged into the text and lifted: nothing scrolls.
  const uint16_t first = s->getFirstLine();
  pen(f, 1, r.x + r.width - 3, r.y + r.height - 2);
  pen(f, 2, r.x + 5, r.y + 5);
  pen(f, 0, r.x + 5, r.y + 5);
  EXPECT_EQ(s->getFirstLine(), first);
  // A text that fits: no bar, and its width comes from the full-width measurement.
  auto* shortText = static_cast<CKVFGadgetScrollText*>(f->getGadget(2));
  EXPECT_FALSE(shortText->hasScrollBar());
  EXPECT_EQ(shortText->getTextWidth(), fonts->getTextWidth(u"Short", 0));
  EXPECT_EQ(shortText->getTotalLines(), 1);
  // An empty text gives a box of height 0.
  shortText->setText(nullptr);
  shortText->getRect(r);
  EXPECT_EQ(r.height, 0);
  tick();
  tick();
}

TEST_F(HeadlessGadgets, TimerCountsDownOnTheFrameClockAndReportsOnceAfterZero) {
  auto* f = openJson(formWith(740,
      R"({"id": 1, "kind": "timer", "x": 0, "y": 0, "font": 0, "startValue": 3},
         {"id": 2, "kind": "timer", "x": 0, "y": 5, "font": 0, "startValue": 0},
         {"id": 3, "kind": "timer", "x": 0, "y": 10, "font": 0, "startValue": 4294967295,
          "template": {"id": 7040, "text": "Sail in #S# s"}, "token": {"id": 7041, "text": "#S#"}})"), 740);
  ASSERT_NE(f, nullptr);
  auto* t = static_cast<CKVFGadgetTimer*>(f->getGadget(1));
  EXPECT_EQ(std::u16string(t->getText()), u"3");
  // A start value too large for the count runs for the longest time it holds.
  auto* big = static_cast<CKVFGadgetTimer*>(f->getGadget(3));
  EXPECT_EQ(big->getCount(), 2147483647);
  EXPECT_EQ(std::u16string(big->getText()), u"Sail in 21474836 s");
  std::vector<std::u16string> shown;
  int eventTick = -1, zeroTick = -1, reachedTick = -1;
  for (int i = 0; i < 60 && eventTick < 0; ++i) {
    log.lines.clear();
    tick();
    if (logged("740:G1/10")) eventTick = i;
    const std::u16string now = t->getText() ? t->getText() : u"";
    if (shown.empty() || shown.back() != now) shown.push_back(now);
    if (now == u"0" && zeroTick < 0) zeroTick = i;
    if (t->getCount() == 0 && reachedTick < 0) reachedTick = i;
    EXPECT_FALSE(logged("740:G2/10"));
  }
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"2", u"1", u"0"}));
  // "0" shows through the last whole unit; the event follows the tick in
  // which the count reached 0.
  ASSERT_GE(zeroTick, 0);
  EXPECT_GT(reachedTick, zeroTick);
  EXPECT_EQ(eventTick, reachedTick + 1);
  EXPECT_FALSE(t->isRunning());
  EXPECT_FALSE(static_cast<CKVFGadgetTimer*>(f->getGadget(2))->isRunning());
  // A slow frame stops at 0, never below.
  t->setValue(150);
  tick(5000);
  EXPECT_EQ(t->getCount(), 0);
  // The saved state carries the count, the end and the running flag.
  big->setValue(1234);
  const std::vector<uint8_t> saved = saveGadgets(f);
  big->setValue(5);
  ASSERT_EQ(restoreGadgets(f, saved), kKVOk);
  EXPECT_EQ(big->getCount(), 1234);
  EXPECT_TRUE(big->isRunning());
  EXPECT_EQ(big->getTemplate(), u"Sail in #S# s");
}

// A keyboard of 6 x 2 cells of 20 pixels: a, b, a space key three cells wide,
// f; shift and caps keys; a key outside the grid and one that runs past it.
std::string keyboardForm(uint16_t id, int cell) {
  return formWith(id, R"({"id": 1, "kind": "textEntry", "x": 0, "y": 20, "maxLength": 10, "fieldWidth": 10,
        "font": 0, "filter": 15},
       {"id": 2, "kind": "keyboard", "x": 0, "y": 0, "columns": 6, "rows": 2, "cellWidth": )" + std::to_string(cell) +
      R"(, "cellHeight": 2, "font": 0, "keys": [
         {"column": 0, "row": 0, "char": "a", "shifted": "A", "images": [1117, 1118, 1119]},
         {"column": 1, "row": 0, "char": "b", "shifted": "B", "images": [1117, 1118, 1119]},
         {"column": 2, "row": 0, "char": " ", "images": [1120, null, null]},
         {"column": 5, "row": 0, "char": "f", "shifted": "F", "images": [1117, 1118, 1119]},
         {"column": 0, "row": 1, "char": 16, "images": [1117, null, null]},
         {"column": 1, "row": 1, "char": 20, "images": [1117, null, null]},
         {"column": 4, "row": 1, "char": "1", "shifted": "!", "images": [1120, null, null]},
         {"column": 9, "row": 9, "char": "z", "images": [1117, null, null]}]})");
}

TEST_F(HeadlessGadgets, KeyboardNavigatesAcrossAWideKeyAndShiftsOnce) {
  auto* f = openJson(keyboardForm(750, 2), 750);
  ASSERT_NE(f, nullptr);
  auto* k = static_cast<CKVFGadgetKeyboard*>(f->getGadget(2));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(f->getGadgetHandler()->keyboardGadget(), k);
  KVRect r;
  k->getRect(r);
  EXPECT_EQ(r.width, 120);
  EXPECT_EQ(r.height, 40);
  // The space key covers columns 2 to 4; the digit key's block is cut at the grid's edge.
  EXPECT_EQ(k->keyAt(2, 0), k->keyAt(4, 0));
  EXPECT_NE(k->keyAt(2, 0), nullptr);
  EXPECT_EQ(k->keyAt(4, 1), k->keyAt(5, 1));
  EXPECT_EQ(k->keyAt(9, 9), nullptr);
  // Right from b lands on the space key, right again skips its other cells.
  EXPECT_EQ(k->handleKey(39, 1), 1);
  EXPECT_EQ(k->cursorColumn(), 1);
  EXPECT_EQ(k->handleKey(39, 1), 1);
  EXPECT_EQ(k->cursorColumn(), 2);
  EXPECT_EQ(k->handleKey(39, 1), 1);
  EXPECT_EQ(k->cursorColumn(), 5);
  EXPECT_EQ(k->handleKey(39, 1), 2);  // the last column: the focus may move on
  while (k->handleKey(37, 1) == 1) {
  }
  EXPECT_EQ(k->cursorColumn(), 0);
  // Shift, then a: "A", and the shift is off again; b stays small.
  auto tapCell = [&](int column, int row) {
    pen(f, 1, r.x + column * 20 + 3, r.y + row * 20 + 3);
    pen(f, 0, r.x + column * 20 + 3, r.y + row * 20 + 3);
  };
  tapCell(0, 1);
  EXPECT_TRUE(k->shiftOn());
  tapCell(0, 0);
  EXPECT_FALSE(k->shiftOn());
  tapCell(1, 0);
  tapCell(3, 0);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"Ab ");
  // With caps on, letters typed on the device's keys arrive as capitals; digits stay.
  tapCell(1, 1);
  EXPECT_TRUE(k->capsOn());
  pf::headless::typeText(u"q7");
  KVPumpMessages();
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"Ab Q7");
  // Caps and shift together: the key sends its small letter, made a capital on the way.
  tapCell(0, 1);
  tapCell(5, 0);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"Ab Q7F");
  // Down on one key and up on another presses the key under the lift.
  pen(f, 1, r.x + 3, r.y + 3);
  pen(f, 0, r.x + 23, r.y + 3);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"Ab Q7FB");
  // An arrow key never goes through the shift.
  EXPECT_EQ(k->shiftKey(37, 1), 37u);
  tick();
}

TEST_F(HeadlessGadgets, AKeyboardWithoutCellSizeIsLeftOutOfItsForm) {
  auto* f = openJson(keyboardForm(751, 0), 751);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getGadget(2), nullptr);
  EXPECT_EQ(f->getGadgetHandler()->keyboardGadget(), nullptr);
  EXPECT_EQ(f->getGadgetHandler()->handleKey('a', 0), 1);  // the text entry still types
}

std::string listForm(uint16_t id, uint16_t minItemHeight) {
  return formWith(id, R"({"id": 1, "kind": "list", "x": 1, "y": 1, "width": 12, "height": 10, "flags": 2,
      "minItemHeight": )" + std::to_string(minItemHeight) + R"(, "arrow1": 1104, "arrow2": 1105, "arrow3": 1106,
      "arrow4": 1107, "frameColour": "#402010", "backgroundColour": "#fff8e0", "barColour": "#a0c0ff",
      "scrollBarColour": "#c0b090", "knobColour": "#604020"})");
}

TEST_F(HeadlessGadgets, ListShowsRowsByItemHeightAndReportsTheRowThePenLiftsOn) {
  auto* f = openJson(listForm(760, 2), 760);  // rows at least 20 high
  ASSERT_NE(f, nullptr);
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(1));
  ASSERT_NE(list, nullptr);
  // Empty: one row of the list's height, no cursor, a tap sends nothing.
  EXPECT_EQ(list->getItemHeight(), 100);
  EXPECT_EQ(list->getVisibleRows(), 1);
  KVRect r;
  list->getRect(r);
  pen(f, 1, r.x + 10, r.y + 10);
  pen(f, 0, r.x + 10, r.y + 10);
  EXPECT_FALSE(logged("760:G1/9"));
  EXPECT_EQ(list->getCursor(), kKVNoId);
  const char16_t* names[10] = {u"Havana", u"Nassau", u"Tortuga", u"Port Royal", u"Santo Domingo",
                               u"Cartagena", u"Maracaibo", u"Curacao", u"Barbados", u"Trinidad"};
  for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(list->addLabelItem(uint16_t(100 + i), 0, 0, names[i]), kKVOk);
  EXPECT_EQ(list->getCursor(), 0);
  EXPECT_EQ(list->getItemHeight(), 20);
  EXPECT_EQ(list->getVisibleRows(), 5);
  EXPECT_EQ(list->getItemWidth(), 120 - 2 * 2 - 10);  // inset 2 on both sides, the bar 10
  // The knob: 5 of 10 rows over the track of 100 - 10 - 10.
  int32_t top, height;
  list->knobGeometry(top, height);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(top, 0);
  // Dragging from row 1 to row 3 and lifting reports row 3.
  log.lines.clear();
  pen(f, 1, r.x + 10, r.y + 1 + 20 + 5);
  pen(f, 2, r.x + 10, r.y + 1 + 40 + 5);
  EXPECT_EQ(gadgetEvents(), 0) << log.str();
  pen(f, 0, r.x + 10, r.y + 1 + 60 + 5);
  EXPECT_TRUE(logged("760:G1/9")) << log.str();
  EXPECT_EQ(list->getChosen(), 3);
  EXPECT_EQ(list->getChosenId(), 103);
  // The down arrow scrolls by one row on pen up only.
  pen(f, 1, r.x + r.width - 3, r.y + r.height - 3);
  EXPECT_EQ(list->getFirstShown(), 0);
  pen(f, 0, r.x + r.width - 3, r.y + r.height - 3);
  EXPECT_EQ(list->getFirstShown(), 1);
  list->knobGeometry(top, height);
  EXPECT_EQ(top, 8);
  // Keys: up at position 0 is not handled (the focus may move on).
  f->getGadgetHandler()->setFocus(1);
  while (list->handleKey(38, 1) == 1) {
  }
  EXPECT_EQ(list->getCursor(), 0);
  EXPECT_EQ(list->getFirstShown(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list->handleKey(40, 1), 1);
  EXPECT_EQ(list->handleKey(40, 1), 2);
  EXPECT_EQ(list->getFirstShown(), 5);  // the cursor stays in view
  log.lines.clear();
  EXPECT_EQ(list->handleKey(13, 1), 1);
  EXPECT_TRUE(logged("760:G1/9"));
  EXPECT_EQ(list->getChosenId(), 109);
  tick();
  list->clear();
  EXPECT_EQ(list->getCursor(), kKVNoId);
  // Nothing of a list is saved: a restored form keeps no items.
  EXPECT_EQ(saveGadgets(f).size(), kFirstState);
}

TEST_F(HeadlessGadgets, ListRowsFollowTheTallestItemUnlessTheMinimumIsLarger) {
  auto* f = openJson(listForm(761, N), 761);
  ASSERT_NE(f, nullptr);
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(1));
  for (uint16_t i = 0; i < 3; ++i) (void)list->addLabelItem(i, 1, 0, u"Row");
  EXPECT_EQ(list->getItemHeight(), fonts->getLineHeight(0));
  EXPECT_EQ(list->getVisibleRows(), 100 / fonts->getLineHeight(0));
  list->removeItemAt(2);
  EXPECT_EQ(list->itemCount(), 2);
  list->selectIndex(7);
  EXPECT_EQ(list->getChosenId(), kKVNoId);
}

// A line shifted in on top must leave the list as clearing it and adding the
// rows again would: rows, ids, wrapped heights, cursor, choice and scroll.
TEST_F(HeadlessGadgets, ALineShiftedInShowsTheListAsARebuildWould) {
  const std::u16string wrapped(60, u'w');  // several lines in the row's width
  struct Row {
    uint16_t id;
    std::u16string text;
  };
  const struct {
    const char* name;
    std::vector<Row> rows;  // before the new line
    std::u16string newest;
    uint16_t scrollTo, choose;  // kKVNoId: left alone
  } cases[] = {
      {"one row", {{0, u"Old"}}, u"New", kKVNoId, kKVNoId},
      {"a wrapped line comes in and makes every row taller", {{0, u"a"}, {1, u"b"}, {2, u"c"}}, wrapped, kKVNoId,
       kKVNoId},
      {"the only wrapped line leaves", {{0, u"a"}, {1, u"b"}, {2, wrapped}}, u"d", kKVNoId, kKVNoId},
      {"more rows than shown, scrolled down, a row chosen",
       {{5, u"a"}, {6, u"b"}, {7, u"c"}, {8, u"d"}, {9, u"e"}, {10, u"f"}, {11, u"g"}, {12, u"h"}, {13, u"i"},
        {14, u"j"}, {15, u"k"}, {16, u"l"}},
       u"m", 11, 4},
  };
  uint16_t formId = 762;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* shifted = openJson(listForm(formId, N), formId);
    ++formId;
    auto* rebuilt = openJson(listForm(formId, N), formId);
    ++formId;
    ASSERT_NE(shifted, nullptr);
    ASSERT_NE(rebuilt, nullptr);
    auto* a = static_cast<CKVFGadgetList*>(shifted->getGadget(1));
    auto* b = static_cast<CKVFGadgetList*>(rebuilt->getGadget(1));
    for (const Row& r : c.rows) ASSERT_EQ(a->addLabelItem(r.id, 0, 0, r.text.c_str()), kKVOk);
    if (c.scrollTo != kKVNoId) a->moveCursorTo(c.scrollTo);
    if (c.choose != kKVNoId) a->selectIndex(c.choose);
    ASSERT_TRUE(a->shiftInLabelText(c.newest.c_str()));
    ASSERT_EQ(b->addLabelItem(c.rows[0].id, 0, 0, c.newest.c_str()), kKVOk);
    for (size_t i = 1; i < c.rows.size(); ++i)
      ASSERT_EQ(b->addLabelItem(c.rows[i].id, 0, 0, c.rows[i - 1].text.c_str()), kKVOk);
    ASSERT_EQ(a->itemCount(), b->itemCount());
    EXPECT_EQ(a->getCursor(), b->getCursor());
    EXPECT_EQ(a->getChosen(), b->getChosen());
    EXPECT_EQ(a->getFirstShown(), b->getFirstShown());
    EXPECT_EQ(a->getItemHeight(), b->getItemHeight());
    EXPECT_EQ(a->getVisibleRows(), b->getVisibleRows());
    for (uint16_t n = 0; n < a->itemCount(); ++n) {
      SCOPED_TRACE(n);
      CKVFGadget* x = a->getItemGadgetAt(n);
      CKVFGadget* y = b->getItemGadgetAt(n);
      ASSERT_NE(x, nullptr);
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(x->getId(), y->getId());
      EXPECT_EQ(std::u16string(x->getText()), std::u16string(y->getText()));
      EXPECT_EQ(x->rect().x, y->rect().x);
      EXPECT_EQ(x->rect().y, y->rect().y);
      EXPECT_EQ(x->rect().width, y->rect().width);
      EXPECT_EQ(x->rect().height, y->rect().height);
    }
  }
  // A last row that is no label is not taken over: the list stays as it was.
  auto* f = openJson(listForm(formId, N), formId);
  ASSERT_NE(f, nullptr);
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(1));
  ASSERT_EQ(list->addLabelItem(0, 0, 0, u"a"), kKVOk);
  ASSERT_EQ(list->addGraphicItem(1, 0, 1104, 255), kKVOk);
  EXPECT_FALSE(list->shiftInLabelText(u"b"));
  EXPECT_EQ(list->itemCount(), 2);
  EXPECT_EQ(std::u16string(list->getItemTextAt(0)), u"a");
  EXPECT_EQ(list->getItemGadgetAt(1)->getId(), 1);
  auto* empty = openJson(listForm(uint16_t(formId + 1), N), uint16_t(formId + 1));
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(static_cast<CKVFGadgetList*>(empty->getGadget(1))->shiftInLabelText(u"b"));
}

std::string tableForm(uint16_t id) {
  return formWith(id, R"({"id": 1, "kind": "table", "x": 0, "y": 0, "width": 20, "height": 10, "visibleRows": 6,
      "font": 0, "flags": 2, "arrow1": 1104, "arrow2": 1105, "arrow3": 1106, "arrow4": 1107,
      "columns": [{"share": 50}, {"share": 25, "align": "right"}, {"share": 25, "align": "centre", "flags": 1}]})");
}

TEST_F(HeadlessGadgets, TableColumnsTakeTheirShareOfTheRow) {
  auto* f = openJson(tableForm(770), 770);
  ASSERT_NE(f, nullptr);
  auto* t = static_cast<CKVFGadgetTable*>(f->getGadget(1));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getRowHeight(), 16);  // 100 / 6: the last 4 pixels stay empty
  EXPECT_EQ(t->getRowWidth(), 196);
  const auto& c = t->columns();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].x, 2);
  EXPECT_EQ(c[1].x, 100);
  EXPECT_EQ(c[2].x, 149);
  EXPECT_EQ(c[0].width, 98);
  EXPECT_EQ(c[1].width, 49);
  EXPECT_EQ(c[2].width, 49);
  // No rows: a tap changes nothing and sends nothing.
  pen(f, 1, 20, 10);
  pen(f, 0, 20, 10);
  EXPECT_FALSE(logged("770:G1/12"));
  // The first row is row 0, told apart from a failure.
  EXPECT_EQ(t->addRow(), 0);
  EXPECT_EQ(t->getCursor(), 0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(t->addRow(), i);
  // More rows than visible ones bring the scroll bar, which narrows the rows.
  EXPECT_TRUE(t->showsScrollBar());
  EXPECT_EQ(t->getRowWidth(), 186);
  log.lines.clear();
  pen(f, 1, 20, 2 + 16 * 2 + 3);
  pen(f, 0, 20, 2 + 16 * 2 + 3);
  EXPECT_TRUE(logged("770:G1/12"));
  EXPECT_EQ(t->getChosen(), 2);
}

TEST_F(HeadlessGadgets, TableRowsSurviveASavedStateRoundTripAndDamagedStateIsRefused) {
  auto* f = openJson(tableForm(771), 771);
  ASSERT_NE(f, nullptr);
  auto* t = static_cast<CKVFGadgetTable*>(f->getGadget(1));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t->addRow(), i);
  t->setCellText(0, 0, u"Rum", 7);
  t->setCellText(1, 1, u"12$", 0);
  t->setCell(2, 2, kBoxOn, 99);
  t->setCellText(2, 0, u"not an image column", 1);  // ignored
  t->selectRow(1);
  std::vector<uint8_t> saved = saveGadgets(f);
  // first shown, cursor, chosen, count, then 3 rows of 3 cells; the empty
  // text cells write a count of 0 and no characters.
  EXPECT_EQ(saved.size(), kFirstState + 8 + 9 * 8 + 4 * 2 + 4 * 2);
  t->clearRows();
  ASSERT_EQ(restoreGadgets(f, saved), kKVOk);
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(std::u16string(t->getCellText(0, 0)), u"Rum");
  EXPECT_EQ(t->getCellValue(0, 0), 7u);
  EXPECT_EQ(std::u16string(t->getCellText(1, 1)), u"12$");
  EXPECT_EQ(t->getCellImage(2, 2), kBoxOn);
  EXPECT_EQ(t->getCellValue(2, 2), 99u);
  EXPECT_EQ(t->getCellText(0, 1), nullptr);
  EXPECT_EQ(t->getChosen(), 1);
  EXPECT_EQ(t->getCursor(), 0);
  // A cursor and a chosen row past the stored rows come back as none.
  std::vector<uint8_t> bad = saved;
  bad[kFirstState + 2] = 0;
  bad[kFirstState + 3] = 9;
  bad[kFirstState + 4] = 0x12;
  ASSERT_EQ(restoreGadgets(f, bad), kKVOk);
  EXPECT_EQ(t->getCursor(), CKVFGadgetTable::kNoRow);
  EXPECT_EQ(t->getChosen(), CKVFGadgetTable::kNoRow);
  // A row count the stream cannot hold stops the reading only where the rows
  // run past the data: the three stored rows are read.
  bad = saved;
  bad[kFirstState + 6] = 0x7F;
  EXPECT_LT(restoreGadgets(f, bad), 0);
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(std::u16string(t->getCellText(1, 1)), u"12$");
  EXPECT_EQ(t->getCellValue(2, 2), 99u);
  // A state cut inside its head leaves none of the rows the table had.
  bad = saved;
  bad.resize(kFirstState + 5);
  EXPECT_LT(restoreGadgets(f, bad), 0);
  EXPECT_EQ(t->rowCount(), 0);
  EXPECT_EQ(t->getChosen(), CKVFGadgetTable::kNoRow);
  // A row cut short is dropped; the rows before it stay.
  bad = saved;
  bad.resize(bad.size() - 3);
  EXPECT_EQ(restoreGadgets(f, bad), kKVErrStreamOverrun);
  EXPECT_EQ(t->rowCount(), 2);
  // A restored count of 0 empties the table.
  bad = saved;
  bad[kFirstState + 6] = 0;
  bad[kFirstState + 7] = 0;
  bad.resize(kFirstState + 8);
  ASSERT_EQ(restoreGadgets(f, bad), kKVOk);
  EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(HeadlessGadgets, AFullTableRefusesAnotherRow) {
  auto* f = openJson(formWith(772, R"({"id": 1, "kind": "table", "x": 0, "y": 0, "width": 10, "height": 10,
      "visibleRows": 0, "font": 0, "columns": []})"), 772);
  ASSERT_NE(f, nullptr);
  auto* t = static_cast<CKVFGadgetTable*>(f->getGadget(1));
  EXPECT_EQ(t->getRowHeight(), 0);  // no visible rows: rows without height
  int32_t last = 0;
  for (size_t i = 0; i < CKVFGadgetTable::kMaxRows; ++i) last = t->addRow();
  EXPECT_EQ(last, int32_t(CKVFGadgetTable::kMaxRows - 1));
  EXPECT_EQ(t->addRow(), kKVErrListFull);
  pen(f, 1, 5, 5);  // no row height: nothing divides by it
  tick();
  // Rows without cells take no bytes and come back all the same.
  const std::vector<uint8_t> saved = saveGadgets(f);
  EXPECT_EQ(saved.size(), kFirstState + 8);
  t->clearRows();
  ASSERT_EQ(restoreGadgets(f, saved), kKVOk);
  EXPECT_EQ(t->rowCount(), CKVFGadgetTable::kMaxRows);
}

}  // namespace

namespace {

// One form holding every gadget kind, compiled from its layout source, filled
// and drawn headless; the frame is compared with a golden picture.
// KV_UPDATE_GOLDEN=1 rewrites the golden (look at it before keeping it).
TEST_F(HeadlessGadgets, AFormWithEveryKindDrawsAsItsGoldenFrame) {
  std::ifstream in(std::string(KV_TEST_DATA_DIR) + "/layouts/every_gadget.json");
  ASSERT_TRUE(in) << "the layout source is missing";
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* f = openJson(json, 790);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->getGadgetHandler()->getCount(), 15);
  for (uint8_t kind = 1; kind <= 13; ++kind) {
    bool found = false;
    for (uint16_t i = 0; i < f->getGadgetHandler()->getCount(); ++i)
      found |= std::string(f->getGadgetHandler()->getByIndex(i)->getName()) == KVFGetKindInfo(kind)->typeName ||
               (kind == 13 && std::string(f->getGadgetHandler()->getByIndex(i)->getName()) == "gdtSpinne");
    EXPECT_TRUE(found) << "kind " << int(kind);
  }
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(12));
  const char16_t* ports[5] = {u"Havana", u"Nassau", u"Tortuga", u"Port Royal", u"Curacao"};
  for (uint16_t i = 0; i < 5; ++i) (void)list->addLabelItem(uint16_t(200 + i), 0, 0, ports[i]);
  list->selectIndex(1);
  auto* table = static_cast<CKVFGadgetTable*>(f->getGadget(13));
  const char16_t* goods[4] = {u"Rum", u"Sugar", u"Cloth", u"Spice"};
  const char16_t* prices[4] = {u"45", u"12", u"30", u"88"};
  for (uint16_t i = 0; i < 4; ++i) {
    ASSERT_EQ(table->addRow(), i);
    table->setCellText(0, i, goods[i], 0);
    table->setCellText(1, i, prices[i], 0);
    table->setCell(2, i, i % 2 ? kBoxOn : kBoxOff, 0);
  }
  table->selectRow(2);
  f->setGadgetValue(3, 1);
  f->setGadgetValue(5, 60);
  f->setGadgetValue(6, 1);
  tick();
  list->handleKey(40, 1);  // the cursor on the second row, drawn with the focus
  tick();
  tick();

  int w = 0, h = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  kvtest::expectFrameMatchesGolden(frame, w, h, "gadgets_every_kind.png");
}

}  // namespace
