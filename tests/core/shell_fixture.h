// A headless run of the core in-process: the back end with its virtual
// clock, a small string table, and application hooks that record calls.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_app_hooks.h"
#include "core/kv_sound.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "headless_shell.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"

namespace shelltest {

struct Record {
  std::vector<std::string> calls;
  std::vector<uint32_t> tickTimes;   // KVGetTicks at each AppTick
  std::vector<int32_t> active;       // AppSetActive arguments
  std::vector<int32_t> pens;         // action, x, y triples
  int repaints = 0;
  KVStatus firstRunResult = 2;
  KVStatus startResult = 0;
  KVStatus soundStartResult = 0;
  int16_t interval = 10;
  uint32_t slowTickMs = 0;           // the tick takes this long on the virtual clock
  std::function<void()> duringTick;  // runs inside AppTick
  bool appOnErrorHandles = false;
};

inline Record* gRecord = nullptr;

inline const pf::LinkedString kTestStrings[] = {
    {4005, u"ERROR|List full|Too many things.|Exit"},
    {4006, u"ERROR|Application Error|Internal error.|Exit"},
    {4007, u"ERROR|More memory required|Heap.|Exit"},
    {4008, u"ERROR|More memory required|Storage.|Exit"},
    {4009, u"ERROR|Graphics database failed|Graphics.|Exit"},
    {4010, u"ERROR|Display not supported|Display.|Exit"},
    {7420, u"Test Title"},
    {7421, u"testclass"},
};
inline const pf::LinkedResourceTable kTestTable = {kTestStrings, sizeof kTestStrings / sizeof kTestStrings[0],
                                                   nullptr, 0};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = Record();
    gRecord = &record_;
    ASSERT_NO_FATAL_FAILURE(shell_.start("kvshell-", &kTestTable));
    installHooks();
  }
  void TearDown() override {
    KVSetAppHooks(KVAppHooks());
    KVSetSoundBackend(KVSoundBackend());
    shell_.stop();
    gRecord = nullptr;
  }

  static void installHooks() {
    KVAppHooks h;
    h.getStartupParameters = kvtest::fillTestStartupParameters;
    h.start = []() -> KVStatus {
      gRecord->calls.push_back("AppStart");
      KVSetTimerInterval(gRecord->interval);
      return gRecord->startResult;
    };
    h.stop = []() -> KVStatus {
      gRecord->calls.push_back("AppStop");
      return 0;
    };
    h.tick = []() -> KVStatus {
      gRecord->tickTimes.push_back(KVGetTicks());
      if (gRecord->duringTick) gRecord->duringTick();
      if (gRecord->slowTickMs) pf::headless::advanceClock(gRecord->slowTickMs);
      return 0;
    };
    h.repaint = []() -> int32_t {
      ++gRecord->repaints;
      return 1;
    };
    h.setActive = [](int32_t a) -> int32_t {
      gRecord->active.push_back(a);
      return 1;
    };
    h.handlePen = [](int32_t action, int32_t x, int32_t y) -> int32_t {
      gRecord->pens.insert(gRecord->pens.end(), {action, x, y});
      return 1;
    };
    h.onFirstRun = []() -> KVStatus {
      gRecord->calls.push_back("AppOnFirstRun");
      return gRecord->firstRunResult;
    };
    h.onError = [](KVStatus) -> int32_t { return gRecord->appOnErrorHandles ? 1 : 2; };
    KVSetAppHooks(h);

    KVSoundBackend s;
    s.start = []() -> KVStatus {
      gRecord->calls.push_back("SoundStart");
      return gRecord->soundStartResult;
    };
    s.stop = []() -> KVStatus {
      gRecord->calls.push_back("SoundStop");
      return 0;
    };
    s.activate = [](int32_t flag) -> KVStatus {
      gRecord->calls.push_back(flag ? "SoundOn" : "SoundOff");
      return 0;
    };
    KVSetSoundBackend(s);
  }

  // Starts like WinMain without entering the loop.
  KVStatus start() {
    KVPrepareStartup(1);
    KVStatus s = KVInitInstance(1, 1);
    KVPumpMessages();
    return s;
  }

  // Advances the virtual clock in 10 ms steps, running the loop after each.
  // A tick slower than the timer keeps the loop busy for good, so such
  // runs take at most maxMessages messages per step.
  void run(int steps, int32_t maxMessages = -1) {
    for (int i = 0; i < steps; ++i) {
      pf::headless::advanceClock(10);
      KVPumpMessages(nullptr, maxMessages);
    }
  }

  void stop() {
    pf::headless::closeWindow();
    int32_t code = -1;
    for (int i = 0; i < 100 && KVPumpMessages(&code, 1000); ++i) {
    }
  }

  Record record_;
  kvtest::HeadlessShell shell_;
};

}  // namespace shelltest
