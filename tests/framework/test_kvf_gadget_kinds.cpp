/*
 * Tests button and label gadgets, the factories that create gadgets, and how a form turns its
 * layout records into a gadget list. Apart from the factory test, each test fills a layout with
 * records, stores it under its own form id and then opens that form, so the records must be
 * complete before the layout is added. Results are read back as bounds, texts, saved bytes or
 * lines of the fixture's log. The log keeps growing across calls, so the pen and key test clears
 * it before the input it checks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_stream.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;

class GadgetKindTest : public ServicedFormFixture {
 protected:
  // Positions and the fixed width count cells of 10 pixels: x 2 becomes 20, width 4 becomes 40.
  // Passing N as caption gives a button without text, whose size then comes from its fixed width
  // and inset alone.
  static KVFLayoutRecord button(uint16_t id, uint16_t x, uint16_t y, uint16_t caption) {
    KVFLayoutRecord r;
    r.id = id;
    r.kind = 1;
    r.xValue = x;
    r.yValue = y;
    // The fields come in groups of four: the first three of a group get no id, the fourth gets
    // 255. With this the button has no images that could add to its size.
    for (int i = kBtnNormalLeft; i <= kBtnFocusedAlpha; ++i) r.fields[i] = (i - kBtnNormalLeft) % 4 == 3 ? 255 : N;
    r.fields[kBtnCaption] = caption;
    r.fields[kBtnFont] = N;
    r.fields[kBtnFixedWidth] = 4;  // 40 pixels
    return r;
  }
  // Both fixed sizes are N, so the label works out its own width from its x, its alignment and the
  // form's width.
  static KVFLayoutRecord label(uint16_t id, uint16_t x, uint8_t align, uint16_t text) {
    KVFLayoutRecord r;
    r.id = id;
    r.kind = 3;
    r.xValue = x;
    r.yValue = 1;
    r.alignment = align;
    r.fields[kLblText] = text;
    r.fields[kLblFixedWidth] = N;
    r.fields[kLblFixedHeight] = N;
    r.fields[kLblFont] = N;
    return r;
  }
};

TEST_F(GadgetKindTest, ButtonPenSequences) {
  KVFLayout l = plainLayout(24, 10);  // content 240 x 100
  l.header.insetIndex = 1;            // inset 10 on every side
  l.records.push_back(button(7, 2, 3, N));
  addLayout(300, l);
  LoggingForm* f = open(300);
  ASSERT_NE(f, nullptr);
  auto* b = static_cast<CKVFGadgetButton*>(f->getGadget(7));
  ASSERT_NE(b, nullptr);
  KVRect r;
  b->getRect(r);
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.y, 30);
  // The inset is added on both sides of the fixed width: 10 + 40 + 10. The height is 20 because
  // without a caption only the two insets remain.
  EXPECT_EQ(r.width, 60);
  EXPECT_EQ(r.height, 20);
  const KVRect c = f->getContentRect();
  // The sequences below are written in content coordinates; adding the content origin turns them
  // into the coordinates sendPen expects.
  auto pen = [&](int action, int x, int y) { return handler->sendPen(action, c.x + x, c.y + y); };
  struct Seq { std::vector<std::tuple<int, int, int>> pens; bool event; };
  const Seq seqs[] = {
    {{{1, 25, 35}, {0, 80, 50}}, true},                 // down in, up in (edges count)
    {{{1, 25, 35}, {2, 100, 35}, {0, 25, 35}}, false},  // down in, out, up: cancelled
    {{{1, 100, 35}, {0, 25, 35}}, false},               // down outside, up inside
    {{{1, 25, 35}, {2, 30, 40}, {0, 30, 40}}, true},    // a move inside keeps the press
  };
  for (const auto& s : seqs) {
    // The row number comes from the address of s within seqs, so the loop must iterate by
    // reference; a copy would have an unrelated address.
    SCOPED_TRACE(testing::Message() << "row " << (&s - seqs));
    log.lines.clear();
    for (auto [a, x, y] : s.pens) pen(a, x, y);
    bool fired = false;
    // The form logs other lines for the same pens, so the test searches for the one line that
    // means gadget 7 of form 300 sent event 1.
    for (const auto& line : log.lines) fired |= line == "300:G7/1";
    EXPECT_EQ(fired, s.event);
    // A press left over here would carry into the next row, since every row uses the same button.
    EXPECT_FALSE(b->isPressed());
  }
  // Enter on the focused button fires; without the virtual flag nothing.
  log.lines.clear();
  EXPECT_EQ(handler->sendKey(13, 0, 1), kKVHandled);
  EXPECT_EQ(handler->sendKey(13, 0, 0), kKVNotHandled);
  // The form logs the key before the button's event. The second K13 stands alone because the key
  // without the virtual flag reached the form but did not fire the button.
  EXPECT_EQ(log.str(), "300:K13 300:G7/1 300:K13");
}

TEST_F(GadgetKindTest, ButtonWidthFromFixedWidthAndInset) {
  KVFLayout l = plainLayout(24, 10);
  KVFLayoutRecord small = button(1, 0, 0, N);
  // With neither a fixed width nor images, caption or inset, nothing is left to give the button a
  // width, so 0 is expected.
  small.fields[kBtnFixedWidth] = N;
  l.records.push_back(small);
  l.records.push_back(button(2, 12, 0, N));
  l.records.back().alignment = 1;  // centred on x = 120
  l.records.push_back(button(3, 12, 0, N));
  l.records.back().alignment = 2;  // right edge at x = 120
  addLayout(301, l);
  LoggingForm* f = open(301);
  ASSERT_NE(f, nullptr);
  KVRect r;
  f->getGadgetBounds(1, r);
  EXPECT_EQ(r.width, 0);
  f->getGadgetBounds(2, r);
  // The x of 120 is the anchor, not the left edge: centred gives 120 - 40 / 2 = 100, right-aligned
  // below gives 120 - 40 = 80.
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.width, 40);
  f->getGadgetBounds(3, r);
  EXPECT_EQ(r.x, 80);
}

// A centred label takes twice the distance to the nearer side of the form, so it never runs over
// an edge: at 200 that is 2 x (240 - 200) = 80, starting at 160. A right-aligned one takes all the
// room to its left, a left-aligned one all the room to its right.
TEST_F(GadgetKindTest, LabelAutomaticWidthByAlignment) {
  KVFLayout l = plainLayout(24, 10);  // 240 wide
  l.records.push_back(label(1, 4, 1, N));    // centred at 40: 80
  l.records.push_back(label(2, 20, 1, N));   // centred at 200: 80
  l.records.push_back(label(3, 10, 2, N));   // right at 100: 100, right edge at 100
  l.records.push_back(label(4, 6, 0, N));    // left at 60: 180
  addLayout(302, l);
  LoggingForm* f = open(302);
  ASSERT_NE(f, nullptr);
  struct Want { uint16_t id; int16_t x, width; };
  for (const Want& w : {Want{1, 0, 80}, Want{2, 160, 80}, Want{3, 0, 100}, Want{4, 60, 180}}) {
    KVRect r;
    f->getGadgetBounds(w.id, r);
    EXPECT_EQ(r.width, w.width) << w.id;
    EXPECT_EQ(r.x, w.x) << w.id;
    EXPECT_EQ(r.height, 0) << w.id;  // no text: no height
  }
  // Labels never take the focus and answer no input.
  EXPECT_EQ(f->getGadgetHandler()->getFocusId(), N);
}

TEST_F(GadgetKindTest, LabelAndButtonTextsAndSavedState) {
  addString(500, "Ahoy");
  KVFLayout l = plainLayout(24, 10);
  l.records.push_back(label(1, 0, 0, 500));
  l.records.push_back(button(2, 0, 0, 500));
  addLayout(303, l);
  LoggingForm* f = open(303);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"Ahoy");
  EXPECT_EQ(std::u16string(f->getGadgetText(2)), u"Ahoy");
  // setValue takes a string id; a missing string clears the text.
  f->setGadgetValue(1, 999);
  EXPECT_EQ(f->getGadgetText(1), nullptr);
  f->setGadgetValue(1, 500);
  f->replaceGadgetText(1, u"ho", u"-HO-");
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"A-HO-y");

  CKVFGadgetHandler* g = f->getGadgetHandler();
  uint8_t buffer[128] = {};
  KVFStream count;
  ASSERT_EQ(g->serialize(count), kKVOk);
  // 4 + (10 + 2 + 2 x 7) + (10 + 2 + 2 + 2 x 5)
  EXPECT_EQ(count.position, 4u + 26 + 24);
  KVFStream write{kKVFStreamWriteMemory, buffer, sizeof buffer, 0, nullptr};
  ASSERT_EQ(g->serialize(write), kKVOk);
  // Both texts are changed after saving, so the checks after the read can only pass if the saved
  // block restored them.
  f->setGadgetText(1, u"changed");
  f->setGadgetText(2, nullptr);
  KVFStream read{kKVFStreamReadMemory, buffer, sizeof buffer, 0, nullptr};
  ASSERT_EQ(g->serialize(read), kKVOk);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"A-HO-y");
  EXPECT_EQ(std::u16string(f->getGadgetText(2)), u"Ahoy");
  // A stored count of 0 keeps the current text; a count beyond the block is refused.
  uint8_t zero[64] = {0, 2, 0xFF, 0xFF};
  std::memcpy(zero + 4, "gdtLbl", 6);
  // The label's block ends at 4 + 10 + 2 = 16, as a text count of 0 is followed by no characters.
  // The zeroed array supplies the padding behind both names.
  std::memcpy(zero + 16, "gdtButton", 9);
  zero[27] = 40;
  KVFStream keep{kKVFStreamReadMemory, zero, sizeof zero, 0, nullptr};
  ASSERT_EQ(g->serialize(keep), kKVOk);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"A-HO-y");
  // Values are stored high byte first, so 0x7F here makes the count 0x7F00. That many characters
  // cannot fit in the 64-byte block, and the read must fail before it touches the label's text.
  zero[14] = 0x7F;  // the label claims 32512 characters
  KVFStream huge{kKVFStreamReadMemory, zero, sizeof zero, 0, nullptr};
  EXPECT_EQ(g->serialize(huge), kKVErrStreamOverrun);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"A-HO-y");
}

TEST_F(GadgetKindTest, FactoriesCreateObjectsNamedAfterTheirKey) {
  KVFFactoryMap map;
  KVFRegisterGadgetFactories(map);
  for (const char* name : {"gdtButton", "gdtSpinne", "gdtChkBox", "gdtGrphc", "gdtKybd", "gdtLbl", "gdtLst",
                           "gdtSdrbr", "gdtTxtEnt", "gdtTmr", "gdtURL", "gdtSclTxt", "gdtTable"}) {
    CKVFObject* o = map.create(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_STREQ(o->getName(), name);
    EXPECT_EQ(o->getTypeId(), kKVFTypeGadget);
    // The caller owns what a factory creates; no form or handler has taken these objects over.
    delete o;
  }
  // The first registration stays.
  EXPECT_EQ(RegisterFactoryButton(map), 1);
  EXPECT_EQ(map.find("gdtButton"), &CreateGadgetButton);
  // Keys must match exactly: a different case or a missing last letter finds no factory and yields
  // null.
  EXPECT_EQ(CKVFFormHandler::createObjectByName(map, "gdtbutton"), nullptr);
  EXPECT_EQ(CKVFFormHandler::createObjectByName(map, "gdtButto"), nullptr);
  CKVFObject* label = CKVFFormHandler::createObjectByName(map, "gdtLbl");
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->getName(), "gdtLbl");
  delete label;
}

// The form still opens, but loading stops at the record it cannot create: label 1 before it stays,
// while label 3 after it is dropped although its own record is valid.
TEST_F(GadgetKindTest, AnUnknownKindEndsTheGadgetListOfAForm) {
  KVFLayout l = plainLayout(24, 10);
  l.records.push_back(label(1, 0, 0, N));
  KVFLayoutRecord bad;
  bad.id = 2;
  bad.kind = 14;
  l.records.push_back(bad);
  l.records.push_back(label(3, 0, 0, N));
  addLayout(304, l);
  LoggingForm* f = open(304);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->getGadget(1), nullptr);
  EXPECT_EQ(f->getGadget(3), nullptr);
  EXPECT_EQ(f->getGadgetHandler()->getCount(), 1);
}

TEST_F(GadgetKindTest, AFitHeightFormPlacesSpecialValuesAtZero) {
  KVFLayout l = plainLayout(24, N);
  // The special value resolves against the form's size: 240 / 2 = 120 across. Down the form there
  // is no height yet, because the height is only found from the gadgets once they are placed.
  KVFLayoutRecord b = button(1, 0xFFF1, 0xFFF1, N);  // half the width; half of height 0
  l.records.push_back(b);
  l.header.insetIndex = 1;
  addLayout(305, l);
  LoggingForm* f = open(305);
  ASSERT_NE(f, nullptr);
  KVRect r;
  f->getGadgetBounds(1, r);
  EXPECT_EQ(r.x, 120);
  EXPECT_EQ(r.y, 0);
  EXPECT_TRUE(f->fitsHeight());
  // The button has no caption, so its height is the two insets, 10 + 10, and from y 0 it ends at
  // 20.
  EXPECT_EQ(f->getContentRect().height, 20);  // the bottom of the button
}

}  // namespace
