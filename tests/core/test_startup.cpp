// Start levels, the stop sequence and the start-failure alerts.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/kv_alert.h"
#include "core/kv_core_state.h"
#include "core/kv_preferences.h"
#include "platform/pf_instance.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_text.h"
#include "platform/pf_window.h"
#include "shell_fixture.h"

using namespace shelltest;

namespace {

// An alert is modal: closing it enables the window again, which switches
// the sound on ("SoundOn" before the stop sequence).
struct FailCase {
  const char* name;
  KVStatus soundStart;     // level 3
  KVStatus firstRun;       // level 5, before AppStart
  KVStatus appStart;       // level 5
  KVStatus expected;
  std::vector<std::string> calls;   // hooks and sound calls, in order
  const char16_t* alertCaption;     // nullptr: no alert
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class StartFailure : public ShellTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(StartFailure, LaterLevelsSkippedAndStopSequenceRunsOnce) {
  const FailCase& c = GetParam();
  record_.soundStartResult = c.soundStart;
  record_.firstRunResult = c.firstRun;
  record_.startResult = c.appStart;

  EXPECT_EQ(start(), c.expected);
  if (c.expected < 0) {
    KVOnError(c.expected);
    KVStopApplication();
    KVStopApplication();   // a second call does nothing
  } else {
    stop();
  }
  EXPECT_EQ(record_.calls, c.calls);
  EXPECT_EQ(KVIsApplicationStopped(), 1);
  const auto boxes = pf::headless::boxes();
  if (c.alertCaption) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.alertCaption);
    EXPECT_EQ(boxes[0].style & pf::kBoxIconMask, uint32_t(pf::kBoxIconStop));
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  // A failed start never shows the window.
  if (c.expected < 0) {
    EXPECT_FALSE(pf::isWindowVisible(pf::mainWindow()));
  }
}

const std::vector<std::string> kFullRun = {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn",
                                           "AppStop",    "SoundStop"};

INSTANTIATE_TEST_SUITE_P(
    Levels, StartFailure,
    ::testing::Values(
        FailCase{"AllLevelsStart", 0, 2, 0, 0, kFullRun, nullptr},
        // No audio device: the game goes on without sound.
        FailCase{"NoSoundDevice", -1, 2, 0, 0, kFullRun, nullptr},
        FailCase{"SoundOutOfMemory", -9, 2, 0, -9, {"SoundStart", "SoundOn", "SoundStop"}, u"More memory required"},
        FailCase{"FirstRunRefused", 0, -11, 0, -11, {"SoundStart", "AppOnFirstRun", "SoundStop"}, nullptr},
        FailCase{"AppStartNoMemory", 0, 2, -9, -9,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn", "AppStop", "SoundStop"}, u"More memory required"},
        FailCase{"AppStartNoScreenMode", 0, 2, -17, -17,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn", "AppStop", "SoundStop"}, u"Display not supported"},
        FailCase{"AppStartSaveOverrun", 0, 2, -10, -10,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn", "AppStop", "SoundStop"}, u"More memory required"},
        FailCase{"AppStartGraphicsDatabase", 0, 2, -7, -7,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn", "AppStop", "SoundStop"}, u"Graphics database failed"},
        FailCase{"AppStartOther", 0, 2, -3, -3,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "SoundOn", "AppStop", "SoundStop"}, u"Application Error"},
        FailCase{"AppStartQuit", 0, 2, -11, -11,
                 {"SoundStart", "AppOnFirstRun", "AppStart", "AppStop", "SoundStop"}, nullptr}),
    [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

TEST_F(ShellTest, FirstRunStepsOnlyWhileTheFlagIsClear) {
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 1);
  EXPECT_EQ(gKVLibrarySettings.orientation, 2u);
  EXPECT_NE(gKVLibrarySettings.language, 0);
  EXPECT_EQ(gKVShell.started, 1);
  // A later level-5 run with the flag set skips the first-run hook.
  record_.calls.clear();
  EXPECT_GE(KVStartApplication(5), 0);
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"AppStart"}));
  stop();
}

TEST_F(ShellTest, LevelsWithoutStepsChangeNothing) {
  for (int32_t level : {0, 6, 7, 8, 10, -1}) {
    EXPECT_EQ(KVStartApplication(level), 0) << level;
  }
  EXPECT_TRUE(record_.calls.empty());
}

// Without its typeface the start fails at its fonts; the box names the face
// and the package that brings it, as the line on stderr does, and a later
// start whose fonts were made says nothing of it.
TEST_F(ShellTest, AStartWithoutItsTypefaceNamesTheFaceAndItsPackage) {
  pf::setFontSearch(false, "/nonexistent-fonts");
  ::testing::internal::CaptureStderr();
  const KVStatus status = start();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, kKVErrGeneral);
  EXPECT_EQ(KVOnError(status), 2);
  KVStopApplication();
  pf::setFontSearch(true, "");
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Typeface missing");
  EXPECT_EQ(boxes[0].style & pf::kBoxIconMask, uint32_t(pf::kBoxIconStop));
  for (const char16_t* part : {u"DejaVu Sans", u"/nonexistent-fonts", u"fonts-dejavu-core"})
    EXPECT_NE(boxes[0].text.find(part), std::u16string::npos) << std::string(part, part + 3) << " in the box";
  EXPECT_EQ(boxes[0].text.find(u"nternal error"), std::u16string::npos);
  EXPECT_NE(said.find("DejaVu Sans"), std::string::npos);
  EXPECT_NE(said.find("fonts-dejavu-core"), std::string::npos);
}

TEST_F(ShellTest, SecondInstanceIsRefusedWithoutAlert) {
  // Another program holds the lock in the save folder.
  const std::string lock = (shell_.folder / "maralto2.lock").string();
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  std::string pid = std::to_string(::getpid()) + "\n";
  ASSERT_EQ(::write(fd, pid.data(), pid.size()), ssize_t(pid.size()));
  pf::takeFrontRequests();

  const int32_t code = WinMain(1, 0, "", 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(KVGetStartStatus(), kKVErrOtherInstance);
  EXPECT_TRUE(pf::headless::boxes().empty());
  // Nothing was started; the stop sequence still ran its steps.
  EXPECT_EQ(record_.calls, (std::vector<std::string>{"SoundStop"}));
  // The running program was asked to come to the front.
  for (int i = 0; i < 100 && pf::takeFrontRequests() == 0; ++i) usleep(1000);
  ::close(fd);

  EXPECT_EQ(KVOnError(kKVErrOtherInstance), 1);
  EXPECT_TRUE(pf::headless::boxes().empty());
}

TEST_F(ShellTest, WinMainRunsUntilTheWindowCloses) {
  int idleCalls = 0;
  pf::headless::setIdleHandler([&] {
    if (++idleCalls > 30) return false;   // then the window is asked to close
    pf::headless::advanceClock(10);
    return true;
  });
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_EQ(KVGetStartStatus(), kKVOk);
  EXPECT_EQ(record_.calls, kFullRun);
  EXPECT_EQ(record_.tickTimes.size(), 3u);   // 300 ms at a 100 ms interval
  EXPECT_EQ(pf::mainWindow(), 0u);
  // The lock is given back: a new start succeeds.
  record_.calls.clear();
  pf::headless::setIdleHandler(nullptr);
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_FALSE(record_.calls.empty());
}

// Without a typeface the start ends at level 4, named on stderr, and says
// why it did not start.
TEST_F(ShellTest, NoTypefaceEndsTheStart) {
  pf::setFontSearch(false, "/nonexistent-fonts");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  pf::setFontSearch(true, "");
  EXPECT_LT(KVGetStartStatus(), 0);
  EXPECT_NE(said.find("no typeface for the text: DejaVu Sans"), std::string::npos) << said;
  EXPECT_EQ(std::count(record_.calls.begin(), record_.calls.end(), "AppStart"), 0);
  EXPECT_EQ(pf::headless::boxes().size(), 1u);
}

TEST_F(ShellTest, ApplicationMayHandleStartErrors) {
  record_.appOnErrorHandles = true;
  EXPECT_EQ(KVOnError(-9), 1);
  EXPECT_EQ(KVOnError(-3), 1);
  EXPECT_TRUE(pf::headless::boxes().empty());
}

}  // namespace
