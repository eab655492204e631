// The application object inside the core's real message loop, on the
// headless back end with its virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "framework/kvf_utilities.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "tests/core/headless_shell.h"
#include "tests/framework/graphics_env.h"

namespace {

const pf::LinkedString kStrings[] = {
    {7420, u"Test Title"},
    {7421, u"testclass"},
};
// With the graphics-mode list, so the graphics service finds its mode.
const pf::LinkedResourceTable kTable = {kStrings, sizeof kStrings / sizeof kStrings[0],
                                        kvtest::kModeResources, 1};

int gTicks = 0, gDraws = 0, gDeletes = 0, gShutdowns = 0;

class Counting : public CKVFApplication {
 public:
  static inline const int16_t kValues[1] = {};
  static inline const LayoutTable kLayout{kValues, 1};
  static inline const DisplayMode kModes[] = {{'J', 16, 480, 640, 0, {}}};
  ~Counting() override { ++gDeletes; }
  uint16_t getDisplayModes(const DisplayMode** table) override {
    *table = kModes;
    return 1;
  }
  const LayoutTable* createLayoutTable(uint16_t) override { return &kLayout; }
  void updateGame() override { ++gTicks; }
  void draw() override { ++gDraws; }
  KVStatus shutdown() override {
    ++gShutdowns;
    return CKVFApplication::shutdown();
  }
};

CKVFApplication* makeCounting() { return new Counting; }

class ApplicationLoop : public testing::Test {
 protected:
  void SetUp() override {
    gTicks = gDraws = gDeletes = gShutdowns = 0;
    ASSERT_NO_FATAL_FAILURE(shell_.start("kvfloop-", &kTable));
    KVAppHooks hooks;
    hooks.getStartupParameters = kvtest::fillTestStartupParameters;
    KVSetAppHooks(hooks);
    KVFInstallAppBridge(makeCounting);
  }
  void TearDown() override {
    KVSetAppHooks(KVAppHooks());
    shell_.stop();
  }
  kvtest::HeadlessShell shell_;
};

TEST_F(ApplicationLoop, TicksThroughTheObjectAndAQuitClosesTheWindow) {
  KVPrepareStartup(1);
  ASSERT_EQ(KVInitInstance(1, 1), kKVOk);
  KVPumpMessages();
  CKVFApplication* app = KVFGetApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->initialised, 1);

  // The constructor set the tick interval to 5 (50 ms): one second gives about 20 ticks.
  bool running = true;
  for (int i = 0; i < 100 && running; ++i) {
    pf::headless::advanceClock(10);
    running = KVPumpMessages();
  }
  ASSERT_TRUE(running);
  EXPECT_GE(gTicks, 15);
  EXPECT_LE(gTicks, 21);
  EXPECT_EQ(gDraws, gTicks + 1);  // every tick draws, and the window's first paint once more

  // The quit is carried out by the next tick: the window closes, the stop
  // sequence shuts the object down and deletes it once.
  app->requestQuit();
  const int ticksBefore = gTicks;
  const int drawsBefore = gDraws;
  for (int i = 0; i < 50 && running; ++i) {
    pf::headless::advanceClock(10);
    running = KVPumpMessages();
  }
  EXPECT_FALSE(running);
  EXPECT_EQ(gTicks, ticksBefore);
  EXPECT_EQ(gDraws, drawsBefore);
  EXPECT_EQ(gShutdowns, 1);
  EXPECT_EQ(gDeletes, 1);
  EXPECT_EQ(KVFGetApplication(), nullptr);
}

}  // namespace

namespace {

class MessageBoxes : public kvtest::HeadlessBackendTest {};

TEST_F(MessageBoxes, ShowMessageAndItsFormattedFormStayInTheirBuffer) {
  KVFShowMessage(u"Error: Unable to find suitable NEW port");
  // Far more than the 1024 characters of the formatting buffer.
  std::u16string longText(3000, u'x');
  KVFShowMessageF(u"%s|%d", longText.c_str(), 42);
  KVFShowMessageF(u"Gold: %d", -250);
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, u"Application Message");
  EXPECT_EQ(boxes[0].text, u"Error: Unable to find suitable NEW port");
  EXPECT_EQ(boxes[1].text, std::u16string(1023, u'x'));
  EXPECT_EQ(boxes[2].text, u"Gold: -250");
}

TEST_F(MessageBoxes, YearRangeAndRandom) {
  KVDateTime now{};
  KVFGetLocalTime(&now);
  char16_t year[8];
  KVFIntToWStr(year, 8, now.year);
  char16_t out[16];
  KVFMakeYearRange(out, 16, year);
  EXPECT_EQ(std::u16string(out), std::u16string(year));
  KVFMakeYearRange(out, 16, u"2004");
  EXPECT_EQ(std::u16string(out), u"2004-" + std::u16string(year));
  KVFMakeYearRange(out, 6, u"2004");  // cut, but terminated
  EXPECT_EQ(std::u16string(out), u"2004-");

  KVFixRandomSeed(7);
  KVSeedRandomAtStart();
  EXPECT_EQ(KVFRandom(0), 0u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(KVFRandom(1), 0u);
    EXPECT_LT(KVFRandom(6), 6u);
  }
  KVClearFixedRandomSeed();
}

}  // namespace
