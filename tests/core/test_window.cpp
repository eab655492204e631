// The tick pacing under the virtual clock, activation, power notices, pen
// actions and the guard against ticks inside ticks.
#include <ostream>

#include "core/kv_alert.h"
#include "core/kv_preferences.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_window.h"
#include "shell_fixture.h"

using namespace shelltest;

namespace {

struct Cadence {
  const char* name;
  int16_t interval;
  uint32_t slowTickMs;
  int steps;            // 10 ms each
  size_t expectedTicks;
};

void PrintTo(const Cadence& c, std::ostream* os) { *os << c.name; }

class TickCadence : public ShellTest, public ::testing::WithParamInterface<Cadence> {};

TEST_P(TickCadence, AtMostOneTickPerTimerMessage) {
  const Cadence& c = GetParam();
  record_.interval = c.interval;
  record_.slowTickMs = c.slowTickMs;
  ASSERT_EQ(start(), 0);
  run(c.steps, c.slowTickMs ? 1 : -1);
  EXPECT_EQ(record_.tickTimes.size(), c.expectedTicks);
  // Consecutive ticks lie at least one interval apart.
  for (size_t i = 1; i < record_.tickTimes.size(); ++i)
    EXPECT_GE(record_.tickTimes[i] - record_.tickTimes[i - 1], uint32_t(c.interval)) << i;
  stop();
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, TickCadence,
    ::testing::Values(Cadence{"Fast", 2, 0, 100, 50},        // every 20 ms
                      Cadence{"Slow", 10, 0, 100, 10},       // every 100 ms
                      // A tick that takes 55 ms: the next runs on the next
                      // timer message; the missed ones are not caught up.
                      Cadence{"LongTick", 2, 55, 20, 19},
                      Cadence{"NoInterval", 0, 0, 50, 0}, Cadence{"Negative", -1, 0, 50, 0}),
    [](const ::testing::TestParamInfo<Cadence>& i) { return std::string(i.param.name); });

TEST_F(ShellTest, TicksGoOnWhenTheTickCounterWraps) {
  // 1.5 s before the millisecond count wraps (the tick count then jumps
  // back to 0).
  pf::headless::setClock(0xFFFFFFFFu - 1500);
  record_.interval = 10;
  ASSERT_EQ(start(), 0);
  run(400);   // 4 s: across the wrap
  size_t afterWrap = 0;
  for (uint32_t t : record_.tickTimes)
    if (t < 1000) ++afterWrap;
  EXPECT_GE(record_.tickTimes.size(), 38u);
  EXPECT_GE(afterWrap, 20u);
  stop();
}

TEST_F(ShellTest, ATickFailureIsRetriedOnTheNextTimerMessage) {
  record_.interval = 10;
  ASSERT_EQ(start(), 0);
  KVAppHooks h = KVGetAppHooks();
  static int calls;
  calls = 0;
  h.tick = []() -> KVStatus { return ++calls == 1 ? -1 : 0; };
  KVSetAppHooks(h);
  run(10);   // due at 100 ms: fails
  EXPECT_EQ(calls, 1);
  run(1);    // the last tick stayed: tried again at once
  EXPECT_EQ(calls, 2);
  run(5);
  EXPECT_EQ(calls, 2);
  stop();
}

TEST_F(ShellTest, NoTickOrRedrawInsideATick) {
  record_.interval = 10;
  int nestedTicksSeen = 0;
  bool once = false;
  record_.duringTick = [&] {
    if (once) return;
    once = true;
    // What a message box's own loop would deliver while the tick waits.
    const size_t before = record_.tickTimes.size();
    const int repaintsBefore = record_.repaints;
    pf::headless::advanceClock(200);
    pf::sendMessage(pf::mainWindow(), kKVMsgTimer, kKVTimerId, 0);
    pf::sendMessage(pf::mainWindow(), kKVMsgPaint, 0, 0);
    if (record_.tickTimes.size() != before || record_.repaints != repaintsBefore) ++nestedTicksSeen;
  };
  ASSERT_EQ(start(), 0);
  const int repaintsAtStart = record_.repaints;
  run(10);
  EXPECT_EQ(nestedTicksSeen, 0);
  // The timer message after the long tick runs the next one, in the loop.
  ASSERT_EQ(record_.tickTimes.size(), 2u);
  EXPECT_EQ(record_.tickTimes[1], 30u);
  // The paint asked for inside the tick is done once it has ended.
  EXPECT_GT(record_.repaints, repaintsAtStart);
  stop();
}

TEST_F(ShellTest, DeactivationStopsTheTicksAndActivationResumes) {
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(record_.active, (std::vector<int32_t>{1}));
  run(20);
  const size_t ticks = record_.tickTimes.size();
  EXPECT_EQ(ticks, 2u);

  record_.calls.clear();
  pf::headless::setActive(false);
  run(50);
  EXPECT_EQ(record_.tickTimes.size(), ticks);   // the game stands still
  EXPECT_EQ(record_.active, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"SoundOff"}));

  pf::headless::setActive(true);
  run(20);
  EXPECT_EQ(record_.active, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_GT(record_.tickTimes.size(), ticks);
  stop();
}

TEST_F(ShellTest, PowerOnOnlyAfterPowerOff) {
  ASSERT_EQ(start(), 0);
  pf::headless::powerNotice(true);    // no power-off before: nothing
  KVPumpMessages();
  EXPECT_EQ(record_.active, (std::vector<int32_t>{1}));
  pf::headless::powerNotice(false);
  KVPumpMessages();
  run(30);
  EXPECT_EQ(record_.tickTimes.size(), 0u);
  pf::headless::powerNotice(true);
  KVPumpMessages();
  pf::headless::powerNotice(true);    // a second power-on changes nothing
  KVPumpMessages();
  EXPECT_EQ(record_.active, (std::vector<int32_t>{1, 0, 1}));
  run(20);
  EXPECT_GT(record_.tickTimes.size(), 0u);
  stop();
}

TEST_F(ShellTest, PenActionsFollowTheButtons) {
  ASSERT_EQ(start(), 0);
  pf::headless::penDown(10, 20);
  pf::headless::penMove(11, 21, pf::kMouseLeft);
  pf::headless::penMove(12, 22, pf::kMouseRight);
  pf::headless::penMove(13, 23, pf::kMouseLeft | pf::kMouseRight);
  pf::headless::penMove(14, 24, 0);   // no button: nothing
  pf::headless::penUp(15, 25);
  KVPumpMessages();
  EXPECT_EQ(record_.pens, (std::vector<int32_t>{1, 10, 20, 2, 11, 21, 16, 12, 22, 2, 13, 23, 0, 15, 25}));
  stop();
}

TEST_F(ShellTest, SuspendedScreenNeitherTicksNorDraws) {
  ASSERT_EQ(start(), 0);
  pf::sendMessage(pf::mainWindow(), kKVMsgMenuPopup, 0, 0);
  const int repaints = record_.repaints;
  run(30);
  EXPECT_TRUE(record_.tickTimes.empty());
  EXPECT_EQ(KVRedraw(), 0);
  EXPECT_EQ(record_.repaints, repaints);
  // The next paint clears the flag and the ticks resume.
  pf::sendMessage(pf::mainWindow(), kKVMsgPaint, 0, 0);
  run(10);
  EXPECT_FALSE(record_.tickTimes.empty());
  stop();
}

TEST_F(ShellTest, AMessageBoxFromATickRestartsTheTimer) {
  record_.duringTick = [] { KVAlert(4006); };
  ASSERT_EQ(start(), 0);
  run(10);
  ASSERT_EQ(pf::headless::boxes().size(), 1u);
  EXPECT_TRUE(pf::isTimerRunning(pf::mainWindow(), kKVTimerId));
  stop();
}

TEST_F(ShellTest, FullScreenSuspendHookCountsItsDepth) {
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(KVSetFullScreen(1), 0);
  EXPECT_EQ(KVIsFullScreen(), 1);
  KVFullScreenSuspendHook(nullptr, 0);
  KVFullScreenSuspendHook(nullptr, 0);
  EXPECT_EQ(KVIsFullScreen(), 0);
  KVFullScreenSuspendHook(nullptr, 2);
  EXPECT_EQ(KVIsFullScreen(), 0);
  KVFullScreenSuspendHook(nullptr, 2);
  EXPECT_EQ(KVIsFullScreen(), 1);
  stop();
}

}  // namespace
