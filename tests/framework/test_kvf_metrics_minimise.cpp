/*
 * Drives the frame metrics, the load screen and the minimise area with fixed input and checks the
 * numbers and flags they give back. Time comes from the headless clock, which moves only when a
 * test advances it, so tick differences are exact. The load screen and the minimise area are
 * reached through small subclasses that replace drawing. Pen input goes in as sequences of steps,
 * with the area's pressed state and the application's quit flag checked after each one.
 */
#include <gtest/gtest.h>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_minimise.h"
#include "platform/pf_backend.h"
#include "platform/pf_headless.h"
#include "tests/core/headless_shell.h"

namespace {

// The virtual clock of the headless back end stands in for the device's.
class Clock : public kvtest::HeadlessBackendTest {
 protected:
  // Moves the core's tick count to `ticks` (1/100 s) from where it is.
  void advanceTo(uint32_t ticks) {
    while (KVGetTicks() < ticks) pf::headless::advanceClock(10);
  }
};

TEST_F(Clock, MetricsCountFrameTicksAndWholeSeconds) {
  // advanceTo only moves forward: from a start past 285 it would return at once and the exact
  // figures below would not hold.
  ASSERT_LT(KVGetTicks(), 280u);
  CKVFMetrics metrics(nullptr);
  EXPECT_EQ(metrics.getTypeId(), kKVFTypeMetrics);
  advanceTo(285);
  metrics.update();
  advanceTo(292);
  metrics.update();
  // The delta spans the last two updates: 292 - 285 = 7.
  EXPECT_EQ(metrics.frameDelta(), 7u);
  advanceTo(299);
  metrics.update();
  // Seconds are whole: 299 ticks is still second 2, while 301 is second 3, so two ticks are enough
  // for a seconds delta of 1.
  EXPECT_EQ(metrics.lastSecond(), 2u);
  advanceTo(301);
  metrics.update();
  EXPECT_EQ(metrics.lastSecond(), 3u);
  EXPECT_EQ(metrics.secondsDelta(), 1u);
  EXPECT_EQ(metrics.getTime(), 301u);
  EXPECT_EQ(metrics.getSeconds(), 3u);
}

TEST(Metrics, DeltasAreClampedToTheirRange) {
  struct Case {
    uint32_t delta, expected;
  } cases[] = {{0, 1}, {9, 5}, {3, 3}, {1, 1}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    pf::headless::reset();
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, pf::BackendOptions(), &error));
    CKVFMetrics metrics(nullptr);
    // The first update measures from construction, so the clock must not move between creating
    // metrics and reading start.
    const uint32_t start = KVGetTicks();
    while (KVGetTicks() < start + c.delta) pf::headless::advanceClock(10);
    metrics.update();
    // With the range 1 to 5, a delta of 0 is raised to 1, 9 is cut to 5, and 3 passes unchanged.
    EXPECT_EQ(metrics.getFrameDelta(1, 5), c.expected) << c.delta;
    pf::stopBackend();
  }
  pf::headless::reset();
}

class CountingLoadScreen : public CKVFLoadScreen {
 public:
  CountingLoadScreen() : CKVFLoadScreen(nullptr) {}
  KVStatus draw() override {
    ++draws;
    return kKVOk;
  }
  KVStatus begin() override { return kKVOk; }
  KVStatus end() override { return kKVOk; }
  int draws = 0;
};

TEST(LoadScreen, StepsStopAtTheCountButEveryAdvanceDraws) {
  CountingLoadScreen screen;
  EXPECT_EQ(screen.getTypeId(), kKVFTypeNone);
  screen.addSteps(9);
  for (int i = 0; i < 12; ++i) screen.advance();
  EXPECT_EQ(screen.currentStep, 9);
  EXPECT_EQ(screen.draws, 12);
}

class PlainMinimise : public CKVFMinimise {
 public:
  explicit PlainMinimise(CKVFObject* parent) : CKVFMinimise(parent) {
    // Both edges belong to the area, so x runs from 100 to 116 and y from 10 to 26; the point 117,
    // 27 is already outside.
    areaX = 100, areaY = 10, areaWidth = 16, areaHeight = 16;
  }
  void draw() override {}
};

TEST(Minimise, PenActionsInsideAndOutsideTheArea) {
  enum : int32_t { up = 0, down = 1, move = 2 };
  struct Step {
    // A handled value of 1 means the area consumed the action, 2 that it goes on to others.
    int32_t action, x, y, handled;
    bool pressed, quit;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"tap inside quits", {{down, 108, 18, 1, true, false}, {up, 108, 18, 1, false, true}}},
      {"edges count as inside", {{down, 100, 10, 1, true, false}, {up, 116, 26, 1, false, true}}},
      {"drag out and release outside: no quit",
       {{down, 108, 18, 1, true, false}, {move, 200, 200, 1, true, false}, {up, 200, 200, 1, false, false}}},
      {"down outside, release inside: quit", {{down, 50, 50, 2, false, false}, {up, 105, 15, 1, false, true}}},
      {"a move inside is consumed", {{move, 105, 15, 1, false, false}}},
      {"outside and not pressed goes on", {{down, 117, 27, 2, false, false}, {up, 0, 0, 2, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pressed state and quit flag carry over from step to step, so each case needs a new
    // application and area. The release position decides on quitting, even when the pen went down
    // outside.
    CKVFApplication app;
    PlainMinimise area(&app);
    EXPECT_EQ(area.getTypeId(), kKVFTypeMinimise);
    for (const Step& s : c.steps) {
      EXPECT_EQ(area.handlePen(s.action, s.x, s.y), s.handled) << c.name;
      EXPECT_EQ(area.isPressed(), s.pressed) << c.name;
      EXPECT_EQ(app.quitRequested != 0, s.quit) << c.name;
    }
  }
}

}  // namespace
