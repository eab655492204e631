// A box the desktop cannot show (an X server without core fonts) is drawn in
// the program's own window: the whole notice readable at every display size,
// answered by the keys and the pen as the desktop's box is, and reaching the
// player through the same call every notice takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pf_backend.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_text.h"
#include "platform/pf_window.h"
#include "platform/pf_window_box.h"

namespace {

using pf::detail::WindowBox;

constexpr char16_t kLongNotice[] =
    u"Maralto 2 could not take its lock file /home/captain/.local/share/maralto2/a-rather-long-folder-name/"
    u"maralto2.lock (Permission denied). The game runs, but a second copy started on the same save folder "
    u"would not be stopped, and the two could write over each other's saved games.";

bool typefaceFound() {
  const pf::FontHandle f = pf::createFont(u"Sans", 12, false, false);
  if (f) pf::deleteFont(f);
  return f != 0;
}

// Ink the box draws (its text) over its paper, inside the rectangle.
int inkIn(const std::vector<uint16_t>& pixels, int rowLength, int x, int y, int w, int h) {
  int ink = 0;
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column) {
      const uint16_t p = pixels[size_t(row) * size_t(rowLength) + size_t(column)];
      ink += ((p >> 11) & 0x1F) < 12 && ((p >> 5) & 0x3F) < 24;  // dark: the ink, not the paper
    }
  return ink;
}

TEST(WindowBox, TheWholeNoticeFitsEveryDisplayAndEveryLineItsBox) {
  if (!typefaceFound()) GTEST_SKIP() << "no typeface";
  for (const auto& [w, h] : {std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240}, std::pair{480, 640},
                             std::pair{640, 480}, std::pair{1280, 960}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    WindowBox box(kLongNotice, pf::kNoticeCaption, pf::kBoxOk);
    ASSERT_TRUE(box.layout(w, h));
    EXPECT_LE(box.width(), w);
    EXPECT_LE(box.height(), h);
    std::u16string shown;
    for (const std::u16string& line : box.lines()) shown += line;
    std::u16string words;
    for (char16_t c : std::u16string(kLongNotice))
      if (c != u' ') words += c;
    std::u16string shownWords;
    for (char16_t c : shown)
      if (c != u' ') shownWords += c;
    EXPECT_EQ(shownWords, words) << "the whole text, in order, nothing cut";
    for (const WindowBox::Button& b : box.buttons()) {
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.width, box.width());
      EXPECT_LE(b.y + b.height, box.height());
    }
  }
}

// A captain's log whose name is made of spaces is named as it is, as the
// desktop's box names it: the spaces within the quoted name stay.
TEST(WindowBox, AQuotedNameKeepsItsSpaces) {
  if (!typefaceFound()) GTEST_SKIP() << "no typeface";
  const std::u16string name = u"\"   -ML2User.pdb\"";
  WindowBox box(u"The log " + name + u" could not be read.", pf::kNoticeCaption, pf::kBoxOk);
  ASSERT_TRUE(box.layout(640, 480));
  bool named = false;
  for (const std::u16string& line : box.lines()) named = named || line.find(name) != std::u16string::npos;
  EXPECT_TRUE(named);
}

TEST(WindowBox, KeysAndThePenAnswerAsTheDesktopsBoxDoes) {
  if (!typefaceFound()) GTEST_SKIP() << "no typeface";
  const struct {
    uint32_t style;
    std::vector<uint32_t> keys;
    int32_t answer;
  } cases[] = {
      {pf::kBoxOk, {pf::kVkReturn}, pf::kIdOk},
      {pf::kBoxOk, {pf::kVkEscape}, pf::kIdOk},
      {pf::kBoxOkCancel, {pf::kVkReturn}, pf::kIdOk},
      {pf::kBoxOkCancel, {pf::kVkEscape}, pf::kIdCancel},
      {pf::kBoxOkCancel, {pf::kVkRight, pf::kVkReturn}, pf::kIdCancel},
      {pf::kBoxOkCancel, {pf::kVkTab, pf::kVkTab, pf::kVkSpace}, pf::kIdOk},
      {pf::kBoxYesNo, {pf::kVkReturn}, pf::kIdYes},
      {pf::kBoxYesNo, {pf::kVkLeft, pf::kVkReturn}, pf::kIdNo},
      {pf::kBoxYesNo, {pf::kVkDown, pf::kVkEscape}, pf::kIdNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    WindowBox box(u"Save over this game?", u"Maralto 2", c.style);
    ASSERT_TRUE(box.layout(240, 240));
    int32_t answer = 0;
    for (uint32_t k : c.keys) answer = box.key(k);
    EXPECT_EQ(answer, c.answer);
  }
  WindowBox box(u"Save over this game?", u"Maralto 2", pf::kBoxYesNo);
  ASSERT_TRUE(box.layout(240, 240));
  const WindowBox::Button yes = box.buttons()[0], no = box.buttons()[1];
  // Down on one button and up on the other presses neither; up on the one pressed does.
  EXPECT_EQ(box.pen(true, yes.x + 1, yes.y + 1), 0);
  EXPECT_EQ(box.pen(false, no.x + 1, no.y + 1), 0);
  EXPECT_EQ(box.pen(true, no.x + no.width - 1, no.y + no.height - 1), 0);
  EXPECT_EQ(box.pen(false, no.x + no.width - 1, no.y + no.height - 1), pf::kIdNo);
  EXPECT_EQ(box.pen(true, 0, 0), 0);
  EXPECT_EQ(box.pen(false, 0, 0), 0);
}

class BoxInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::headless::reset();
    std::string error;
    pf::BackendOptions options;
    options.displayWidth = 240;
    options.displayHeight = 320;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, options, &error)) << error;
    pf::headless::setDesktopBoxFails(true);
  }
  void TearDown() override {
    pf::stopBackend();
    pf::headless::reset();
  }
};

// Before the game's window shows anything (the start's notices: the save
// folder, the lock file, the data), the box stands in a window of its own.
TEST_F(BoxInWindow, ANoticeAtTheStartHasAWindowOfItsOwn) {
  if (!typefaceFound()) GTEST_SKIP() << "no typeface";
  pf::headless::queueAnswer(pf::kIdOk);
  EXPECT_EQ(pf::tellUser(kLongNotice, pf::kBoxOk | pf::kBoxIconExclamation), pf::kIdOk);
  const std::vector<pf::headless::RecordedBox> boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const pf::headless::RecordedBox& b = boxes[0];
  ASSERT_TRUE(b.inWindow);
  EXPECT_EQ(b.caption, pf::kNoticeCaption);
  EXPECT_EQ(b.windowWidth, b.boxRect[2]);
  EXPECT_EQ(b.windowHeight, b.boxRect[3]);
  EXPECT_GT(b.lines.size(), 2u);
  EXPECT_GT(inkIn(b.window, b.windowWidth, 0, 0, b.windowWidth, b.windowHeight), 200) << "the text is drawn";
}

// With the game's picture up, the box stands inside it, over the picture,
// and the answer comes from a press on its own button.
TEST_F(BoxInWindow, ABoxOverTheGameStandsInsideItsPictureAndAnswersByItsButtons) {
  if (!typefaceFound()) GTEST_SKIP() << "no typeface";
  pf::fillDisplay(0, 0, 240, 320, 0x07E0);  // a green picture
  pf::presentDisplay();
  for (const int32_t wanted : {pf::kIdCancel, pf::kIdOk}) {
    SCOPED_TRACE(wanted);
    pf::headless::clearBoxes();
    pf::headless::queueAnswer(wanted);
    EXPECT_EQ(pf::messageBox(0, u"Load this game? The running game is lost.", u"Application Message", pf::kBoxOkCancel),
              wanted);
    const std::vector<pf::headless::RecordedBox> boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const pf::headless::RecordedBox& b = boxes[0];
    ASSERT_TRUE(b.inWindow);
    EXPECT_EQ(b.windowWidth, 240);
    EXPECT_EQ(b.windowHeight, 320);
    const int x = b.boxRect[0], y = b.boxRect[1], w = b.boxRect[2], h = b.boxRect[3];
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 240);
    EXPECT_LE(y + h, 320);
    EXPECT_EQ(b.window[0], 0x07E0) << "the picture stays round the box";
    EXPECT_NE(b.window[size_t(y + h / 2) * 240 + size_t(x + w / 2)], 0x07E0) << "the box covers it";
    EXPECT_GT(inkIn(b.window, 240, x, y, w, h), 100) << "the text is drawn";
    // For a person to look at: KV_SCREEN_FRAMES=DIR.
    if (const char* frames = std::getenv("KV_SCREEN_FRAMES")) {
      EXPECT_TRUE(pf::writePng(std::string(frames) + "/box_in_window_" + std::to_string(wanted) + ".png",
                               b.window.data(), 240, 320, nullptr));
    }
  }
  // An answer the box has no button for is the box's Escape answer.
  pf::headless::queueAnswer(pf::kIdYes);
  EXPECT_EQ(pf::messageBox(0, u"Saved.", u"Application Message", pf::kBoxOk), pf::kIdOk);
}

}  // namespace
