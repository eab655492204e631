// The message queue, timers and the headless driver.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pf_backend.h"
#include "platform/pf_clock.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_window.h"

namespace {

// Drives the platform layer on its headless back end, where the tests move the clock and press the
// keys themselves. Each QueueTest case gets a freshly started back end and one main window whose
// procedure appends to gSent, so messages sent straight to the window are read there, while queued
// ones are taken out with drain or peekMessage. The display cases draw, present, and then read
// back the presented frame. The key name case needs no back end.
std::vector<pf::Message> gSent;

intptr_t recordProc(pf::WindowHandle w, uint32_t m, uint32_t a, uint32_t b) {
  gSent.push_back(pf::Message{w, m, a, b});
  return 0;
}

class QueueTest : public ::testing::Test {
 protected:
  // gSent is emptied before the window is created, because creation itself sends a message through
  // recordProc and the first test looks for it at index 0.
  void SetUp() override {
    gSent.clear();
    pf::headless::reset();
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error)) << error;
    window_ = pf::createMainWindow(u"cls", u"title", recordProc);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    pf::stopBackend();
    pf::headless::reset();
  }
  // Takes messages until none is pending, keeping just their numbers in the order peekMessage
  // yields them. Nothing is dispatched, so draining adds no entries to gSent by way of recordProc.
  std::vector<uint32_t> drain() {
    std::vector<uint32_t> out;
    pf::Message m;
    while (pf::peekMessage(&m)) out.push_back(m.message);
    return out;
  }
  pf::WindowHandle window_ = 0;
};

TEST_F(QueueTest, CreateIsSentAndShowActivates) {
  ASSERT_FALSE(gSent.empty());
  EXPECT_EQ(gSent[0].message, uint32_t(pf::kMsgCreate));
  gSent.clear();
  pf::showWindow(window_, 1);
  std::vector<uint32_t> sent;
  for (const auto& m : gSent) sent.push_back(m.message);
  EXPECT_EQ(sent, (std::vector<uint32_t>{pf::kMsgSize, pf::kMsgActivate, pf::kMsgSetFocus}));
  EXPECT_EQ(gSent[0].second, pf::makePoint(480, 640));
  EXPECT_EQ(pf::activeWindow(), window_);
  EXPECT_EQ(drain(), (std::vector<uint32_t>{pf::kMsgPaint}));
}

TEST_F(QueueTest, PostedBeforePaintBeforeTimer) {
  pf::showWindow(window_, 1);
  // Removes the paint left by showing the window, so the one expected below comes from
  // invalidateWindow.
  drain();
  // The three are made ready in the reverse of the expected order, so the result shows priority
  // and not order of arrival.
  pf::setTimer(window_, 1, 10);
  pf::headless::advanceClock(10);
  pf::invalidateWindow(window_);
  pf::postMessage(window_, 0x400, 0, 0);
  EXPECT_EQ(drain(), (std::vector<uint32_t>{0x400, pf::kMsgPaint, pf::kMsgTimer}));
}

TEST_F(QueueTest, ALateTimerFiresOnceAndIsNotCaughtUp) {
  pf::setTimer(window_, 1, 10);
  // The timer was due at 10 ms and is taken at 95, giving one message instead of nine. The next is
  // counted from 95: silent at 104, due at 105.
  pf::headless::advanceClock(95);
  EXPECT_EQ(drain(), (std::vector<uint32_t>{pf::kMsgTimer}));
  pf::headless::advanceClock(9);
  EXPECT_TRUE(drain().empty());
  pf::headless::advanceClock(1);
  EXPECT_EQ(drain(), (std::vector<uint32_t>{pf::kMsgTimer}));
  pf::killTimer(window_, 1);
  pf::headless::advanceClock(50);
  EXPECT_TRUE(drain().empty());
}

TEST_F(QueueTest, TimerAcrossTheMillisecondWrap) {
  // The clock stands 16 ms short of the wrap, so the timer is due at 0xFFFFFFFA. At 4 a plain "now
  // >= due" would call it not yet due.
  pf::headless::setClock(0xFFFFFFF0u);
  pf::setTimer(window_, 1, 10);
  pf::headless::advanceClock(20);   // the clock is now 4
  EXPECT_EQ(drain(), (std::vector<uint32_t>{pf::kMsgTimer}));
}

TEST_F(QueueTest, DestroyPostsNothingForTheWindowButKeepsTheQuit) {
  pf::postMessage(window_, 0x400, 0, 0);
  pf::postQuitMessage(3);
  pf::destroyWindow(window_);
  pf::Message m;
  // getMessage returns false for the quit message yet still fills m. The 0x400 queued earlier went
  // with its window, so quit comes first.
  ASSERT_FALSE(pf::getMessage(&m));
  EXPECT_EQ(m.message, uint32_t(pf::kMsgQuit));
  EXPECT_EQ(m.first, 3u);
  EXPECT_EQ(pf::mainWindow(), 0u);
}

TEST_F(QueueTest, KeysProduceTheHandheldsCharacterMessages) {
  pf::headless::keyDown(pf::kVkReturn);
  EXPECT_TRUE(pf::isKeyDown(pf::kVkReturn));
  pf::headless::keyUp(pf::kVkReturn);
  EXPECT_FALSE(pf::isKeyDown(pf::kVkReturn));
  pf::headless::keyDown(pf::kVkApps);
  pf::headless::typeText(u"a\u00e9");
  std::vector<pf::Message> got;
  pf::Message m;
  while (pf::peekMessage(&m)) got.push_back(m);
  // Return gives key down, character and key up; the Apps key, never released, gives key down and
  // character; the typed text adds two characters: 3 + 2 + 2 = 7.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].message, uint32_t(pf::kMsgKeyDown));
  EXPECT_EQ(got[1].message, uint32_t(pf::kMsgChar));
  EXPECT_EQ(got[1].first, 13u);
  EXPECT_EQ(got[2].message, uint32_t(pf::kMsgKeyUp));
  EXPECT_EQ(got[4].first, pf::kMenuKeyChar);
  EXPECT_EQ(got[5].first, uint32_t(u'a'));
  EXPECT_EQ(got[6].first, 0xE9u);
}

TEST_F(QueueTest, MessageBoxesAreRecordedAndAnswered) {
  EXPECT_EQ(pf::messageBox(0, u"t", u"c", pf::kBoxOkCancel), pf::kIdOk);
  EXPECT_EQ(pf::messageBox(0, u"t", u"c", pf::kBoxYesNo), pf::kIdYes);
  pf::headless::queueAnswer(pf::kIdNo);
  EXPECT_EQ(pf::messageBox(0, u"t2", u"c2", pf::kBoxYesNo), pf::kIdNo);
  // Owned by the window: it is disabled while the box is up.
  gSent.clear();
  pf::messageBox(window_, u"t", u"c", pf::kBoxOk);
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].message, uint32_t(pf::kMsgEnable));
  EXPECT_EQ(gSent[0].first, 0u);
  EXPECT_EQ(gSent[1].first, 1u);
  const auto boxes = pf::headless::boxes();
  // All four boxes of this test are recorded, with or without an owner; index 2 is the one given
  // the queued answer.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[2].text, u"t2");
  EXPECT_EQ(boxes[2].answer, pf::kIdNo);
}

TEST_F(QueueTest, ClockListenersHearEveryAdvance) {
  uint32_t total = 0, last = 0;
  int id = pf::headless::addClockListener([&](uint32_t now, uint32_t elapsed) {
    total += elapsed;
    last = now;
  });
  pf::headless::advanceClock(10);
  pf::sleepMilliseconds(25);   // sleeping moves the virtual clock too
  EXPECT_EQ(total, 35u);
  EXPECT_EQ(last, pf::milliseconds());
  // The listener refers to this test's locals, so it has to go before they do. The last advance
  // then leaves the total at 10 + 25 = 35.
  pf::headless::removeClockListener(id);
  pf::headless::advanceClock(10);
  EXPECT_EQ(total, 35u);
}

// A block presented in one step is kept when later drawing is presented
// around it: the drawn picture catches up before it is drawn into again.
TEST_F(QueueTest, ABlockPresentedInOneStepStaysUnderLaterDrawing) {
  const uint16_t ones[4] = {1, 1, 1, 1};  // 2 x 2
  const uint16_t five = 5;
  pf::blitAndPresent(ones, 2, 2, 2, 0, 0, 2, 2, 0, 0);
  int w = 0, h = 0;
  // Pixels are stored row by row, so point (x, y) is at y * 480 + x; this is (1, 1), the block's
  // last pixel.
  EXPECT_EQ(pf::presentedFrame(&w, &h)[size_t(1) * 480 + 1], 1);
  EXPECT_EQ(pf::presentedFrameCount(), 1u);
  pf::fillDisplay(10, 10, 1, 1, 7);
  pf::blitToDisplay(&five, 1, 1, 1, 0, 0, 1, 1, 0, 0);
  // Presented with the fill waiting: the whole block between the two goes.
  pf::blitAndPresent(&five, 1, 1, 1, 0, 0, 1, 1, 3, 3);
  const std::vector<uint16_t> frame = pf::presentedFrame(&w, &h);
  // The waiting one-pixel blit replaced only the block's corner, so (0, 0) is 5 while (1, 1) keeps
  // its 1. The fill and both blits reached the frame in a single present, the second.
  EXPECT_EQ(frame[0], 5);
  EXPECT_EQ(frame[size_t(1) * 480 + 1], 1);
  EXPECT_EQ(frame[size_t(3) * 480 + 3], 5);
  EXPECT_EQ(frame[size_t(10) * 480 + 10], 7);
  EXPECT_EQ(pf::presentedFrameCount(), 2u);
  pf::blitAndPresent(&five, 1, 1, 1, 0, 0, 1, 1, 20, 20);
  EXPECT_EQ(pf::displayPixels()[size_t(20) * 480 + 20], 5);
}

TEST_F(QueueTest, DisplayBlitsAreClipped) {
  int listened = 0;
  uint16_t corner = 0;
  pf::headless::setFrameListener([&](const uint16_t* pixels, int w, int h) {
    ++listened;
    corner = pixels[size_t(h - 1) * size_t(w) + size_t(w - 1)];
  });
  const uint16_t src[4] = {1, 2, 3, 4};   // 2 x 2
  // Only the block's first pixel, value 1, lies on the display, at its last point. The fill below
  // covers -5 to 0 both ways, so it reaches (0, 0) alone.
  pf::blitToDisplay(src, 2, 2, 2, 0, 0, 2, 2, 479, 639);
  pf::fillDisplay(-5, -5, 6, 6, 9);
  pf::presentDisplay();
  int w = 0, h = 0;
  auto frame = pf::presentedFrame(&w, &h);
  ASSERT_EQ(w, 480);
  EXPECT_EQ(frame[size_t(639) * 480 + 479], 1);
  EXPECT_EQ(frame[0], 9);
  EXPECT_EQ(frame[1], 0);
  EXPECT_EQ(pf::presentedFrameCount(), 1u);
  // Drawing not yet presented is not part of the presented frame.
  pf::fillDisplay(100, 100, 1, 1, 7);
  frame = pf::presentedFrame(&w, &h);
  EXPECT_EQ(frame[size_t(100) * 480 + 100], 0);
  pf::presentDisplay();
  frame = pf::presentedFrame(&w, &h);
  EXPECT_EQ(frame[size_t(100) * 480 + 100], 7);
  EXPECT_EQ(frame[size_t(639) * 480 + 479], 1);
  EXPECT_EQ(listened, 2);
  EXPECT_EQ(corner, 1);
  // Cleared here because the listener writes to locals of this test.
  pf::headless::setFrameListener(nullptr);
}

// A single letter resolves to its capital, so "a" gives 'A', and a 0x number is the key code
// itself. What cannot be resolved gives -1.
TEST(KeyNames, Resolve) {
  EXPECT_EQ(pf::virtualKeyByName("left"), pf::kVkLeft);
  EXPECT_EQ(pf::virtualKeyByName("ENTER"), pf::kVkReturn);
  EXPECT_EQ(pf::virtualKeyByName("F2"), pf::kVkSoftRight);
  EXPECT_EQ(pf::virtualKeyByName("a"), 'A');
  EXPECT_EQ(pf::virtualKeyByName("7"), '7');
  EXPECT_EQ(pf::virtualKeyByName("0x86"), 0x86);
  EXPECT_EQ(pf::virtualKeyByName("300"), -1);
  EXPECT_EQ(pf::virtualKeyByName("nope"), -1);
}

}  // namespace
