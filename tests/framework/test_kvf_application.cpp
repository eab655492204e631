#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_app_hooks.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_load_screen.h"
#include "tests/framework/graphics_env.h"

namespace {

std::vector<std::string> gLog;
int gLive = 0;  // recording applications alive

// Records every step the application's hooks reach.
class Recording : public CKVFApplication {
 public:
  KVStatus afterTickAnswer = 0;
  bool layoutMissing = false;
  static inline const int16_t kValues[4] = {};
  static inline const LayoutTable kTable{kValues, 4};
  static inline const DisplayMode kModes[] = {{'J', 16, 480, 640, 0, {}}};

  Recording() { ++gLive; }
  ~Recording() override {
    gLog.push_back("delete");
    --gLive;
  }
  uint16_t getDisplayModes(const DisplayMode** table) override {
    *table = kModes;
    return 1;
  }
  const LayoutTable* createLayoutTable(uint16_t) override { return layoutMissing ? nullptr : &kTable; }
  void updateGame() override { gLog.push_back("updateGame"); }
  KVStatus afterTick() override {
    gLog.push_back("afterTick");
    return afterTickAnswer;
  }
  KVStatus initialise() override {
    gLog.push_back("initialise");
    return CKVFApplication::initialise();
  }
  KVStatus shutdown() override {
    gLog.push_back("shutdown");
    return CKVFApplication::shutdown();
  }
  void draw() override {
    gLog.push_back("draw");
    CKVFApplication::draw();
  }
  void reportError(const char* source, int32_t, KVStatus status) override {
    gLog.push_back(std::string("report ") + source + " " + std::to_string(status));
  }
};

Recording* gNext = nullptr;  // what the factory hands out next
CKVFApplication* makeNext() {
  Recording* r = gNext;
  gNext = nullptr;
  return r;
}

class Application : public testing::Test {
 protected:
  kvtest::GraphicsEnvironment graphics_;  // the graphics service is real
  void SetUp() override {
    KVSetAppHooks(KVAppHooks{});
    KVFInstallAppBridge(makeNext);
    gLog.clear();
  }
  void TearDown() override {
    AppStop();
    KVSetAppHooks(KVAppHooks{});
    EXPECT_EQ(gLive, 0);
  }
  Recording* start(Recording* app) {
    gNext = app;
    EXPECT_EQ(AppStart(), kKVOk);
    EXPECT_EQ(KVFGetApplication(), app);
    gLog.clear();
    return app;
  }
  static std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(gLog);
    return out;
  }
  using Steps = std::vector<std::string>;
};

TEST_F(Application, TickRunsTheGameThenAfterTickThenDraws) {
  Recording* app = start(new Recording);
  EXPECT_EQ(app->getTypeId(), kKVFTypeApplication);
  EXPECT_EQ(app->initialised, 1);
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(take(), (Steps{"updateGame", "afterTick", "draw"}));

  // afterTick 1 ends the tick before the forms, but the frame is still drawn.
  app->afterTickAnswer = 1;
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(take(), (Steps{"updateGame", "afterTick", "draw"}));

  // A negative tick is handed back and nothing is drawn.
  app->afterTickAnswer = -4;
  EXPECT_EQ(AppTick(), -4);
  EXPECT_EQ(take(), (Steps{"updateGame", "afterTick"}));
}

TEST_F(Application, QuitRequestClosesOnTheNextTickUnlessTheFocusReturns) {
  Recording* app = start(new Recording);
  app->requestQuit();
  EXPECT_TRUE(app->isQuitting());
  // The focus coming back first drops the request.
  EXPECT_EQ(AppHandleMessage(KVMessage{0, 7, 0, 0}), kKVNotHandled);
  EXPECT_FALSE(app->isQuitting());
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(take(), (Steps{"updateGame", "afterTick", "draw"}));

  app->requestQuit();
  EXPECT_EQ(AppTick(), kKVErrQuit);  // no game logic, no frame
  EXPECT_TRUE(take().empty());
}

TEST_F(Application, FailedInitialiseIsShutDownAndDeletedOnce) {
  auto* app = new Recording;
  app->layoutMissing = true;
  gNext = app;
  EXPECT_EQ(AppStart(), kKVErrGeneral);
  EXPECT_EQ(KVFGetApplication(), app);  // stays stored for the stop sequence
  EXPECT_EQ(take(), (Steps{"initialise", "report kvf_application -1"}));
  // Not initialised: ticks run no game logic; the (empty) frame is still asked for.
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(take(), (Steps{"draw"}));
  EXPECT_EQ(AppStop(), kKVOk);
  EXPECT_EQ(take(), (Steps{"shutdown", "delete"}));
  EXPECT_EQ(KVFGetApplication(), nullptr);
  EXPECT_EQ(AppStop(), kKVOk);  // a second stop finds nothing
  EXPECT_TRUE(take().empty());
}

TEST_F(Application, HooksAnswerTheirDefaultsWithoutAnObject) {
  const KVMessage paint{0, 15, 0, 0};
  EXPECT_EQ(AppHandleMessage(paint), kKVNotHandled);
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(AppRepaint(), 1);
  EXPECT_EQ(AppHandlePen(1, 10, 10), kKVNotHandled);
  EXPECT_EQ(AppSetActive(1), kKVNotHandled);
  EXPECT_EQ(AppStop(), kKVOk);
  // The factory finding no memory fails the start with -9.
  gNext = nullptr;
  EXPECT_EQ(AppStart(), kKVErrNoMemory);
  // With an object the unused hooks still answer 2.
  start(new Recording);
  EXPECT_EQ(AppAfterMessage(paint), kKVNotHandled);
  EXPECT_EQ(AppOnKeyEvent('a', 65, 0), kKVNotHandled);
  EXPECT_EQ(AppOnCommand(1), kKVNotHandled);
  EXPECT_EQ(AppOnError(-3), kKVNotHandled);
  EXPECT_EQ(AppOnFirstRun(), kKVNotHandled);
  EXPECT_EQ(AppSetActive(0), kKVNotHandled);  // the core's own activation runs too
  EXPECT_EQ(AppStop(), kKVOk);
  EXPECT_EQ(AppTick(), 1);  // after stop: defaults again
  EXPECT_EQ(AppHandleMessage(paint), kKVNotHandled);
}

TEST_F(Application, RestartRebuildsWithinOneTick) {
  Recording* app = start(new Recording);
  app->restartRequested = 1;
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(take(), (Steps{"shutdown", "initialise", "updateGame", "afterTick", "draw"}));
  EXPECT_EQ(app->restartRequested, 0);

  // A restart whose initialise fails stops the application; the request stays.
  app->layoutMissing = true;
  app->restartRequested = 1;
  EXPECT_EQ(AppTick(), kKVErrQuit);
  EXPECT_EQ(take(), (Steps{"shutdown", "initialise", "report kvf_application -1", "report kvf_application -1"}));
  EXPECT_EQ(app->restartRequested, 1);
}

TEST_F(Application, ResizeAndFocusMessages) {
  Recording* app = start(new Recording);
  // A resize only marks the size as changed when there is no graphics service
  // to compare with; the next tick asks for full screen again.
  EXPECT_EQ(AppHandleMessage(KVMessage{0, 5, 0, (640u << 16) | 480u}), kKVNotHandled);
  EXPECT_EQ(app->sizeChanged, 1);
  EXPECT_EQ(app->restartRequested, 0);
  EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(app->sizeChanged, 0);
  EXPECT_EQ(KVGetFullScreenWanted(), 1);

  AppHandleMessage(KVMessage{0, 8, 0, 0});
  EXPECT_EQ(app->hasFocus, 0);
  EXPECT_EQ(KVGetFullScreenWanted(), 0);
  AppHandleMessage(KVMessage{0, 7, 0, 0});
  EXPECT_EQ(app->hasFocus, 1);
  EXPECT_EQ(KVGetFullScreenWanted(), 1);
}

// The load screen's steps in start and stop, each logged as the service
// that was made or deleted just before it.
class StepLoadScreen : public CKVFLoadScreen {
 public:
  StepLoadScreen() : CKVFLoadScreen(nullptr) {}
  KVStatus draw() override {
    gLog.push_back("step");
    return kKVOk;
  }
  KVStatus begin() override {
    gLog.push_back("begin");
    return kKVOk;
  }
  KVStatus end() override {
    gLog.push_back("end");
    return kKVOk;
  }
};

TEST_F(Application, StartAndStopAdvanceTheLoadScreenInTheirSteps) {
  StepLoadScreen screen;
  screen.stepCount = 5;  // the game's own steps
  auto* app = new Recording;
  app->loadScreen = &screen;
  gNext = app;
  ASSERT_EQ(AppStart(), kKVOk);
  EXPECT_EQ(screen.stepCount, 14);
  // Factories, resources, audio, graphics; begin and one; metrics two; UI two.
  EXPECT_EQ(take(), (Steps{"initialise", "step", "step", "step", "step", "begin", "step", "step", "step", "step",
                           "step"}));
  EXPECT_EQ(screen.currentStep, 9);
  // Audio one, UI two, then one and end, graphics one, resources one. The
  // destructor's shutdown finds only the load screen still linked.
  ASSERT_EQ(AppStop(), kKVOk);
  EXPECT_EQ(take(), (Steps{"shutdown", "step", "step", "step", "step", "end", "step", "step", "delete", "step", "end"}));
  EXPECT_EQ(screen.currentStep, 14);
}

// A resize restarts only to a new size with both sides set; the restart is
// the next tick's.
TEST_F(Application, OnlyAResizeToANewSizeWithBothSidesRestarts) {
  Recording* app = start(new Recording);
  ASSERT_NE(app->graphics, nullptr);
  const uint32_t w = uint32_t(app->graphics->displayWidth()), h = uint32_t(app->graphics->displayHeight());
  const struct {
    const char* what;
    uint32_t width, height;
    uint8_t restarts;
  } cases[] = {
      {"0 x 0", 0, 0, 0}, {"no width", 0, 320, 0}, {"no height", 240, 0, 0},
      {"the same size", w, h, 0}, {"a new size", 240, 320, 1}, {"a new height only", w, h + 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KVSetFullScreen(1);
    app->restartRequested = 0;
    EXPECT_EQ(AppHandleMessage(KVMessage{0, 5, 0, (c.height << 16) | c.width}), kKVNotHandled);
    EXPECT_EQ(app->sizeChanged, 1);
    EXPECT_EQ(app->restartRequested, c.restarts);
  }
  app->restartRequested = 0;
}

TEST_F(Application, FailuresReachTheApplicationFromBelow) {
  Recording* app = start(new Recording);
  struct Child : CKVFObject {
    using CKVFObject::CKVFObject;
  };
  Child form(app);
  Child gadget(&form);
  EXPECT_EQ(gadget.reportFailure("kvf_gadget", 12, kKVErrStreamOverrun), kKVErrStreamOverrun);
  // The application reports to itself.
  EXPECT_EQ(app->reportFailure("kvf_application", 3, kKVErrNoMemory), kKVErrNoMemory);
  EXPECT_EQ(take(), (Steps{"report kvf_gadget -10", "report kvf_application -9"}));
  // Without an application the status still comes back, unreported.
  Child orphan(nullptr);
  EXPECT_EQ(orphan.reportFailure("kvf_form", 1, kKVErrResourceNotFound), kKVErrResourceNotFound);
  EXPECT_TRUE(take().empty());
}

}  // namespace
