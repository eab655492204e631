// Rules of the gadget kinds that their everyday use passes over: where a
// centred checkbox wraps its caption, what Enter and the pen answer, where an
// image sits in a fixed size, which text a web link shows, how a spinner
// draws a pressed arrow, where the text entry's view ends, and the timer that
// waits for its form and takes the gadgets anchored to it along.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_checkbox.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_keyboard.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_gadget_spinner.h"
#include "framework/kvf_gadget_table.h"
#include "framework/kvf_gadget_textentry.h"
#include "framework/kvf_gadget_timer.h"
#include "framework/kvf_gadget_url.h"
#include "gadget_fixture.h"

using namespace gadgettest;

namespace {

class GadgetRules : public HeadlessGadgets {
 protected:
  KVRect bounds(CKVFForm* f, uint16_t id) {
    KVRect r{};
    f->getGadgetBounds(id, r);
    return r;
  }
  void tap(CKVFForm* f, int x, int y) {
    pen(f, 1, x, y);
    pen(f, 0, x, y);
  }
};

// A centred checkbox wraps its caption to the room on its side of its x:
// its x itself left of the middle, the rest of the form from the middle on
// (not twice that: the caption is not centred on x).
TEST_F(GadgetRules, ACentredCheckboxWrapsItsCaptionToTheRoomOnItsSide) {
  const std::u16string caption = u"Fire the guns at will";
  const struct {
    int xIndex, room;
  } cases[] = {{4, 40}, {10, 100}, {11, 110}, {18, 40}};
  uint16_t formId = 800;
  for (const auto& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.xIndex * 10));
    auto* f = openJson(formWith(formId, R"({"id": 1, "kind": "checkbox", "x": )" + std::to_string(c.xIndex) +
        R"(, "y": 0, "align": "centre", "unchecked": 1100, "checked": 1101, "font": 0, "gap": 0,
        "caption": {"id": 7101, "text": "Fire the guns at will"}})"), formId);
    ++formId;
    ASSERT_NE(f, nullptr);
    KVRect size{};
    fonts->measureWrapped(caption.c_str(), 0, int16_t(c.room - 12), &size, nullptr, nullptr);
    const KVRect r = bounds(f, 1);
    EXPECT_EQ(r.width, 12 + size.width);
    EXPECT_EQ(r.x, c.xIndex * 10 - r.width / 2);
  }
}

TEST_F(GadgetRules, EnterTogglesAFocusedCheckbox) {
  auto* f = openJson(formWith(810, R"({"id": 1, "kind": "checkbox", "x": 0, "y": 0, "unchecked": 1100,
      "checked": 1101, "font": 0, "gap": 0})"), 810);
  ASSERT_NE(f, nullptr);
  CKVFGadgetHandler* gadgets = f->getGadgetHandler();
  gadgets->setFocus(1);
  for (uint32_t want : {1u, 0u}) {
    SCOPED_TRACE(testing::Message() << "want " << int(want));
    log.lines.clear();
    EXPECT_EQ(gadgets->handleKey(13, 1), kKVHandled);
    EXPECT_EQ(f->getGadgetValue(1), want);
    EXPECT_TRUE(logged("810:G1/4")) << log.str();
  }
}

// A fixed size centres the picture: a 32 x 20 picture in 40 x 40 is drawn
// 4 pixels in and 10 down.
TEST_F(GadgetRules, AGraphicCentresItsPictureInAFixedSize) {
  auto* f = openJson(formWith(820,
      R"({"id": 1, "kind": "graphic", "x": 0, "y": 0, "image": 1121},
         {"id": 2, "kind": "graphic", "x": 10, "y": 0, "image": 1121, "fixedWidth": 4, "fixedHeight": 4})"), 820);
  ASSERT_NE(f, nullptr);
  const KVRect own = bounds(f, 1), fixed = bounds(f, 2);
  ASSERT_EQ(own.width, 32);
  ASSERT_EQ(fixed.width, 40);
  const ShownForm shown = show(f);
  const uint16_t page = shown.at(fixed.x + 2, fixed.y + 2);
  EXPECT_EQ(shown.at(fixed.x + 3, fixed.y + 10), page);
  EXPECT_EQ(shown.at(fixed.x + 4, fixed.y + 9), page);
  EXPECT_EQ(shown.at(fixed.x + 36, fixed.y + 30), page);
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 32; x += 3)
      EXPECT_EQ(shown.at(fixed.x + 4 + x, fixed.y + 10 + y), shown.at(own.x + x, own.y + y)) << x << "," << y;
}

// With an address: the link text, else the alternate text, else the
// address. Without one: the alternate text, else the link text.
TEST_F(GadgetRules, AWebLinkShowsItsTextsInTheirOrder) {
  auto* f = openJson(formWith(830, R"({"id": 1, "kind": "webLink", "x": 0, "y": 0, "font": null})"), 830);
  ASSERT_NE(f, nullptr);
  auto* link = static_cast<CKVFGadgetURL*>(f->getGadget(1));
  const struct {
    const char16_t *text, *address, *alternate, *shown;
  } cases[] = {
      {u"Chart", u"kelp.example", u"Map", u"Chart"},  {u"", u"kelp.example", u"Map", u"Map"},
      {nullptr, u"kelp.example", u"", u"kelp.example"}, {u"Chart", nullptr, u"Map", u"Map"},
      {u"Chart", u"", nullptr, u"Chart"},             {nullptr, nullptr, u"Map", u"Map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("link ") + (c.text ? "set" : "none") + ", address " + (c.address ? "set" : "none") +
                 ", alternate " + (c.alternate ? "set" : "none"));
    link->setLinkText(c.text);
    link->setAddress(c.address);
    link->setAlternateText(c.alternate);
    ASSERT_NE(link->shownText(), nullptr);
    EXPECT_EQ(std::u16string(link->shownText()), c.shown);
  }
}

// A pressed arrow draws the spinner at the pressed alpha: at 0 it leaves
// the page showing where the spinner was.
TEST_F(GadgetRules, ASpinnersPressedArrowTakesThePressedAlpha) {
  const std::string arrows = R"("normalLeft": )" + std::to_string(kSpinLeft) + R"(, "normalMiddle": )" +
                             std::to_string(kSpinMiddle) + R"(, "normalRight": )" + std::to_string(kSpinRight) +
                             R"(, "pressedLeft": )" + std::to_string(kSpinLeftPressed) + R"(, "pressedRight": )" +
                             std::to_string(kSpinRightPressed);
  // The checkbox keeps the focus away from the spinner.
  auto* f = openJson(formWith(840, R"({"id": 9, "kind": "checkbox", "x": 0, "y": 20, "unchecked": 1100,
      "checked": 1101, "font": 0, "gap": 0},
      {"id": 1, "kind": "spinner", "x": 0, "y": 0, )" + arrows +
      R"(, "pressedAlpha": 0, "font": 0, "maxValue": 3, "label": {"id": 7140, "text": "Sails"}})"), 840);
  ASSERT_NE(f, nullptr);
  const KVRect r = bounds(f, 1);
  ASSERT_EQ(f->getGadgetHandler()->getFocusId(), 9);
  const ShownForm before = show(f);
  const uint16_t page = before.at(r.x + r.width + 20, r.y + 5);
  ASSERT_NE(before.at(r.x + 5, r.y + 8), page);
  ASSERT_NE(before.at(r.x + r.width - 5, r.y + 8), page);
  // Pressed, every image of the spinner takes the pressed alpha.
  for (const int x : {r.x + 2, r.x + r.width - 2}) {
    SCOPED_TRACE(x == r.x + 2 ? "left pressed" : "right pressed");
    pen(f, 1, x, r.y + 2);
    f->getGadgetHandler()->setFocus(9);
    const ShownForm pressed = show(f);
    EXPECT_EQ(pressed.at(r.x + 5, r.y + 8), page);
    EXPECT_EQ(pressed.at(r.x + r.width - 5, r.y + 8), page);
    pen(f, 0, r.x + r.width + 20, r.y + 2);  // released outside: nothing steps
  }
  EXPECT_EQ(f->getGadgetValue(1), 0u);
}

// Without a left arrow there is no left zone: a tap at the spinner's left
// edge steps nothing.
TEST_F(GadgetRules, ASpinnerWithoutALeftArrowHasNoLeftZone) {
  auto* f = openJson(formWith(850, R"({"id": 1, "kind": "spinner", "x": 0, "y": 0, "normalRight": )" +
      std::to_string(kSpinRight) + R"(, "fixedWidth": 6, "font": 0, "maxValue": 3})"), 850);
  ASSERT_NE(f, nullptr);
  auto* spinner = f->getGadget(1);
  const KVRect r = bounds(f, 1);
  ASSERT_EQ(r.width, 60);
  EXPECT_EQ(spinner->handlePen(1, r.x, int16_t(r.y + 2)), kKVNotHandled);
  EXPECT_EQ(spinner->handlePen(0, r.x, int16_t(r.y + 2)), kKVNotHandled);
  EXPECT_EQ(spinner->getValue(), 0u);
  EXPECT_EQ(gadgetEvents(), 0);
  // The right arrow's zone still steps.
  tap(f, r.x + r.width - 3, r.y + 2);
  EXPECT_EQ(spinner->getValue(), 1u);
}

// The keyboard presses the cursor's key on Enter and on a pen-up, and
// answers 2 to both, so the key and the pen also reach the gadgets below.
TEST_F(GadgetRules, AKeyboardAnswersTwoToEnterAndThePen) {
  auto* f = openJson(formWith(860, R"({"id": 1, "kind": "textEntry", "x": 0, "y": 20, "maxLength": 10,
        "fieldWidth": 10, "font": 0, "filter": 15},
       {"id": 2, "kind": "keyboard", "x": 0, "y": 0, "columns": 2, "rows": 1, "cellWidth": 2, "cellHeight": 2,
        "font": 0, "keys": [{"column": 0, "row": 0, "char": "a", "images": [1117, 1118, 1119]},
                            {"column": 1, "row": 0, "char": "b", "images": [1117, 1118, 1119]}]})"), 860);
  ASSERT_NE(f, nullptr);
  auto* keyboard = static_cast<CKVFGadgetKeyboard*>(f->getGadget(2));
  const KVRect r = bounds(f, 2);
  EXPECT_EQ(keyboard->handleKey(13, 1), kKVNotHandled);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"a");
  const int16_t x = int16_t(r.x + 20 + 3), y = int16_t(r.y + 3);
  EXPECT_EQ(keyboard->handlePen(1, x, y), kKVNotHandled);
  EXPECT_EQ(keyboard->handlePen(2, x, y), kKVNotHandled);
  EXPECT_EQ(keyboard->handlePen(0, x, y), kKVNotHandled);
  EXPECT_EQ(std::u16string(f->getGadgetText(1)), u"ab");
  EXPECT_EQ(keyboard->handlePen(1, int16_t(r.x + r.width + 5), y), kKVNotHandled);
}

// The focus fills the cursor's cell only for a key without a pressed image
// (one with a pressed image shows the focus by its images); the fill lies
// under the key's picture, so it shows where the 16-pixel key leaves the
// 20-pixel cell.
TEST_F(GadgetRules, AKeyboardFillsTheCursorsCellOnlyForAKeyWithoutAPressedImage) {
  auto* f = openJson(formWith(870, R"({"id": 9, "kind": "checkbox", "x": 0, "y": 20, "unchecked": 1100,
        "checked": 1101, "font": 0, "gap": 0},
        {"id": 2, "kind": "keyboard", "x": 0, "y": 0, "columns": 2, "rows": 1,
        "cellWidth": 2, "cellHeight": 2, "font": 0, "keys": [
          {"column": 0, "row": 0, "char": 16, "images": [1117, 1117, 1119]},
          {"column": 1, "row": 0, "char": 20, "images": [1117, null, null]}]})"), 870);
  ASSERT_NE(f, nullptr);
  auto* keyboard = static_cast<CKVFGadgetKeyboard*>(f->getGadget(2));
  CKVFGadgetHandler* gadgets = f->getGadgetHandler();
  const KVRect r = bounds(f, 2);
  ASSERT_EQ(gadgets->getFocusId(), 9);
  const ShownForm plain = show(f);
  gadgets->setFocus(2);
  ASSERT_EQ(gadgets->getFocusId(), 2);
  ASSERT_EQ(keyboard->cursorColumn(), 0);
  const ShownForm onPressable = show(f);
  ASSERT_EQ(keyboard->handleKey(39, 1), kKVHandled);
  ASSERT_EQ(keyboard->cursorColumn(), 1);
  const ShownForm onPlain = show(f);
  for (const auto& [x, y] : {std::pair{17, 5}, std::pair{5, 18}, std::pair{18, 18}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(onPressable.at(r.x + x, r.y + y), plain.at(r.x + x, r.y + y));
    EXPECT_NE(onPlain.at(r.x + 20 + x, r.y + y), plain.at(r.x + 20 + x, r.y + y));
    EXPECT_EQ(onPlain.at(r.x + x, r.y + y), plain.at(r.x + x, r.y + y));
  }
}

std::string listForm(uint16_t id) {
  return formWith(id, R"({"id": 1, "kind": "list", "x": 0, "y": 0, "width": 12, "height": 10, "minItemHeight": 2})");
}

// A row whose item takes the pen sends no list event; the item had it.
TEST_F(GadgetRules, AListSendsNoEventForAPenItsItemTook) {
  auto* f = openJson(listForm(880), 880);
  ASSERT_NE(f, nullptr);
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(1));
  ASSERT_EQ(list->addLabelItem(100, 0, 0, u"Havana"), kKVOk);
  const uint16_t images[3] = {kSpinLeft, kSpinMiddle, kSpinRight};
  ASSERT_EQ(list->addButtonItem(101, 0, images, 255, images, 255, 0, u"Nassau"), kKVOk);
  const KVRect r = bounds(f, 1);
  const int rowHeight = list->getItemHeight();
  log.lines.clear();
  tap(f, r.x + 5, r.y + 1 + rowHeight + rowHeight / 2);  // the button's row
  EXPECT_EQ(list->getCursor(), 1);
  EXPECT_FALSE(logged("880:G1/9")) << log.str();
  tap(f, r.x + 5, r.y + 1 + rowHeight / 2);  // the label's row
  EXPECT_TRUE(logged("880:G1/9")) << log.str();
}

// A label item's x value is 0, half the row's width or the width, by its
// alignment, and the label's own alignment anchors it there.
TEST_F(GadgetRules, AListsLabelItemsAreAnchoredAtTheRowsLeftMiddleOrRight) {
  auto* f = openJson(listForm(890), 890);
  ASSERT_NE(f, nullptr);
  auto* list = static_cast<CKVFGadgetList*>(f->getGadget(1));
  for (uint16_t a = 0; a < 3; ++a) ASSERT_EQ(list->addLabelItem(uint16_t(100 + a), a, 0, u"Tortuga"), kKVOk);
  const int row = list->getItemWidth();
  for (uint16_t a = 0; a < 3; ++a) {
    SCOPED_TRACE("alignment " + std::to_string(a));
    KVRect r{};
    list->getItemGadget(uint16_t(100 + a))->getRect(r);
    ASSERT_GT(r.width, 0);
    ASSERT_LT(r.width, row);
    EXPECT_EQ(r.x, a == 0 ? 0 : a == 1 ? row / 2 - r.width / 2 : row - r.width);
  }
}

std::string tableForm(uint16_t id) {
  return formWith(id, R"({"id": 1, "kind": "table", "x": 0, "y": 0, "width": 20, "height": 10, "visibleRows": 6,
      "font": 0, "columns": [{"share": 100}]})");
}

// The row under the pen counts from below the table's y offset of 2; Enter
// chooses the cursor's row.
TEST_F(GadgetRules, ATablesPenRowStartsBelowItsOffsetAndEnterChoosesTheCursorsRow) {
  auto* f = openJson(tableForm(900), 900);
  ASSERT_NE(f, nullptr);
  auto* table = static_cast<CKVFGadgetTable*>(f->getGadget(1));
  EXPECT_EQ(table->handleKey(13, 1), kKVNotHandled);  // no rows, no cursor
  for (int i = 0; i < 4; ++i) ASSERT_EQ(table->addRow(), i);
  ASSERT_EQ(table->getRowHeight(), 16);
  const KVRect r = bounds(f, 1);
  const struct {
    int y;
    uint16_t row;
  } cases[] = {{2, 0}, {17, 0}, {18, 1}, {33, 1}, {34, 2}, {2 + 3 * 16, 3}, {2 + 5 * 16, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y));
    log.lines.clear();
    tap(f, r.x + 10, r.y + c.y);
    EXPECT_EQ(table->getCursor(), c.row);
    EXPECT_EQ(table->getChosen(), c.row);
  }
  table->selectRow(0);
  log.lines.clear();
  EXPECT_EQ(table->handleKey(13, 1), kKVHandled);
  EXPECT_EQ(table->getChosen(), 3);
  EXPECT_TRUE(logged("900:G1/12")) << log.str();
}

std::string entryForm(uint16_t id) {
  return formWith(id, R"({"id": 1, "kind": "textEntry", "x": 0, "y": 0, "maxLength": 40, "fieldWidth": 10,
      "normalLeft": 1113, "normalMiddle": 1114, "normalRight": 1115, "caret": 1116, "font": 0, "filter": 1})");
}

// The view ends two characters after the caret where the text allows, and a
// tap puts the caret two characters after the ones left of the pen.
TEST_F(GadgetRules, TheTextEntryKeepsTwoCharactersAfterTheCaretInView) {
  auto* f = openJson(entryForm(910), 910);
  ASSERT_NE(f, nullptr);
  auto* entry = static_cast<CKVFGadgetTextEntry*>(f->getGadget(1));
  const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int16_t visible = 100 - 4 - 4;  // the field between its caps
  entry->setText(text.c_str());
  ASSERT_EQ(entry->getCaret(), 26);
  const auto firstFor = [&](int caret) {
    const int n = std::min(caret + 2, int(text.size()));
    return n - fonts->fitTextBackwards(text.c_str(), int16_t(n), visible, 0, true);
  };
  ASSERT_GT(firstFor(26), 0) << "the text is wider than the field";
  for (int caret = 25; caret >= 0; --caret) {
    SCOPED_TRACE("caret " + std::to_string(caret));
    ASSERT_EQ(entry->handleKey(37, 1), kKVHandled);
    EXPECT_EQ(entry->getFirstVisible(), firstFor(caret));
  }
  // From the view at the text's start, a tap 20 pixels into the text.
  const KVRect r = bounds(f, 1);
  const int first = entry->getFirstVisible();
  pen(f, 1, r.x + 4 + 20, r.y + 2);
  const int fit = fonts->fitText(text.c_str(), int16_t(first), 20, 0, true);
  EXPECT_EQ(entry->getCaret(), fit + 2);
  EXPECT_EQ(entry->getFirstVisible(), firstFor(fit + 2));
  // Left of the text's first pixel: the first visible character.
  pen(f, 1, r.x + 4, r.y + 2);
  EXPECT_EQ(entry->getCaret(), entry->getFirstVisible());
}

// A composition of two or more characters replaces the whole text; one
// character replaces the one before the caret.
TEST_F(GadgetRules, ATextEntryTakesACompositionOfTwoOrMoreCharactersWhole) {
  auto* f = openJson(entryForm(920), 920);
  ASSERT_NE(f, nullptr);
  auto* entry = static_cast<CKVFGadgetTextEntry*>(f->getGadget(1));
  const struct {
    const char16_t* composed;
    const char16_t* text;
  } cases[] = {{u"RUM", u"RUM"}, {u"Q", u"RUQ"}, {u"SAIL", u"SAIL"}, {u"XY", u"XY"}, {u"Z", u"XZ"}};
  entry->setText(u"AB");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.composed, c.composed + std::char_traits<char16_t>::length(c.composed)));
    EXPECT_EQ(entry->handleText(c.composed), 1);
    EXPECT_EQ(std::u16string(entry->getText()), c.text);
  }
}

// Runs of spaces at a line break are swallowed: the next line starts with
// its word, as after a newline.
TEST_F(GadgetRules, ALabelSwallowsTheSpacesAtALineBreak) {
  auto* f = openJson(formWith(930,
      R"({"id": 1, "kind": "label", "x": 0, "y": 0, "fixedWidth": 3, "font": 0,
          "text": {"id": 7160, "text": "AB      CD"}},
         {"id": 2, "kind": "label", "x": 10, "y": 0, "fixedWidth": 3, "font": 0,
          "text": {"id": 7161, "text": "AB\nCD"}})"), 930);
  ASSERT_NE(f, nullptr);
  const KVRect spaced = bounds(f, 1), broken = bounds(f, 2);
  ASSERT_EQ(spaced.height, 2 * fonts->getLineHeight(0));
  ASSERT_EQ(broken.height, spaced.height);
  const ShownForm shown = show(f);
  for (int y = 0; y < spaced.height; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(shown.at(spaced.x + x, spaced.y + y), shown.at(broken.x + x, broken.y + y)) << x << "," << y;
}

// The timer's event waits while another form covers its form; the count has
// reached its end meanwhile, and the event follows once the form is on top.
TEST_F(GadgetRules, ATimersEventWaitsWhileItsFormIsCovered) {
  auto* f = openJson(formWith(940, R"({"id": 1, "kind": "timer", "x": 0, "y": 0, "font": 0, "startValue": 1})"), 940);
  ASSERT_NE(f, nullptr);
  auto* timer = static_cast<CKVFGadgetTimer*>(f->getGadget(1));
  auto* cover = openJson(formWith(941, R"({"id": 1, "kind": "label", "x": 0, "y": 0, "font": 0})"), 941);
  ASSERT_NE(cover, nullptr);
  for (int i = 0; i < 30; ++i) tick();
  EXPECT_EQ(timer->getCount(), 0);
  EXPECT_TRUE(timer->isRunning());
  EXPECT_FALSE(logged("940:G1/10"));
  cover->markClosing();
  tick();  // removes the cover
  tick();
  EXPECT_TRUE(logged("940:G1/10")) << log.str();
  EXPECT_FALSE(timer->isRunning());
}

// Each running tick lays the form's gadgets out again, so a label anchored
// to the timer's right edge follows the shown number as it narrows.
TEST_F(GadgetRules, ATimersTickTakesTheGadgetsAnchoredToItAlong) {
  auto* f = openJson(formWith(950,
      R"({"id": 1, "kind": "timer", "x": 0, "y": 0, "font": 0, "startValue": 10},
         {"id": 2, "kind": "label", "x": {"anchor": 1, "to": "right", "offset": 0}, "y": 0, "font": 0,
          "text": {"id": 7170, "text": "s"}})"), 950);
  ASSERT_NE(f, nullptr);
  auto* timer = static_cast<CKVFGadgetTimer*>(f->getGadget(1));
  const KVRect wide = bounds(f, 1);
  EXPECT_EQ(bounds(f, 2).x, wide.x + wide.width);
  for (int i = 0; i < 40 && timer->getCount() > 900; ++i) tick();
  ASSERT_EQ(std::u16string(timer->getText()), u"9");
  const KVRect narrow = bounds(f, 1);
  ASSERT_LT(narrow.width, wide.width);
  EXPECT_EQ(bounds(f, 2).x, narrow.x + narrow.width);
}

}  // namespace
