// A whole program start on the headless back end, with the content databases
// of the build (display modes, the game font), for tests that draw through
// the framework and look at the presented frame.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_resource.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_application.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "tests/support/headless_teardown.h"

namespace kvtest {

// The game's five display modes.
class FrameApp : public CKVFApplication {
 public:
  static inline const DisplayMode kModes[] = {
      {'C', 16, 240, 240, 0, {}}, {'D', 16, 240, 320, 0, {}}, {'E', 16, 320, 240, 0, {}},
      {'J', 16, 480, 640, 0, {}}, {'K', 16, 640, 480, 0, {}},
  };
  static inline const int16_t kValues[1] = {};
  static inline const LayoutTable kLayout{kValues, 1};
  uint16_t getDisplayModes(const DisplayMode** table) override {
    *table = kModes;
    return 5;
  }
  const LayoutTable* createLayoutTable(uint16_t) override { return &kLayout; }
};

inline CKVFApplication* makeFrameApp() { return new FrameApp; }

inline const pf::LinkedString kHeadlessStrings[] = {{7420, u"Frame Test"}, {7421, u"frametest"}};
inline const pf::LinkedResourceTable kHeadlessTable = {kHeadlessStrings, 2, nullptr, 0};

// The program's start on the headless back end, shared by the framework and
// game fixtures: a fresh save folder named after the test (folderPrefix plus
// the process and test), the build's content databases, those linked
// resources, startup record and application, and (when given) a fixed random
// seed. The result of the instance start.
inline KVStatus startHeadlessProgram(const std::string& folderPrefix, std::filesystem::path& folder,
                                     const pf::LinkedResourceTable* resources,
                                     int32_t (*startupParameters)(KVStartupParameters*),
                                     KVFApplicationFactory createApplication, int displayWidth, int displayHeight,
                                     std::optional<uint32_t> seed = std::nullopt,
                                     const std::function<void(const std::filesystem::path&)>& fillFolder = {}) {
  folder = std::filesystem::temp_directory_path() /
           (folderPrefix + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder);
  if (fillFolder) fillFolder(folder);
  pf::setFolderOverride("SaveDir", folder.string());
  pf::setFolderOverride("InstallDir", std::string(KV_BUILD_DIR) + "/data");
  pf::setLinkedResources(resources);
  pf::headless::reset();
  pf::BackendOptions options;
  options.displayWidth = displayWidth;
  options.displayHeight = displayHeight;
  std::string error;
  EXPECT_TRUE(pf::startBackend(pf::BackendKind::Headless, options, &error)) << error;
  KVAppHooks hooks;
  hooks.getStartupParameters = startupParameters;
  KVSetAppHooks(hooks);
  KVFInstallAppBridge(createApplication);
  if (seed) KVFixRandomSeed(*seed);
  KVPrepareStartup(1);
  const KVStatus st = KVInitInstance(1, 1);
  EXPECT_EQ(st, kKVOk);
  return st;
}

// Undoes startHeadlessProgram once the program has stopped; removeFolder
// false keeps the save folder for a second start. The shell state and the
// resource sources are cleared too: a stopped program leaves a later test
// neither its stop flag nor its databases.
inline void stopHeadlessProgram(const std::filesystem::path& folder, bool removeFolder = true) {
  KVSetAppHooks(KVAppHooks());
  kvsupport::resetHeadlessServices();
  std::error_code ec;
  if (!folder.empty() && removeFolder) std::filesystem::remove_all(folder, ec);
}

class HeadlessApp {
 public:
  // Starts the program on a display of that size; false (with a failure
  // recorded) when the start did not get as far as a running application.
  bool start(int displayWidth, int displayHeight) {
    const KVStatus st = startHeadlessProgram(
        "kvframe-", folder_, &kHeadlessTable,
        [](KVStartupParameters* r) -> int32_t {
          r->titleStringId = 7420;
          r->windowClassStringId = 7421;
          r->creator = KV_FOURCC('K', 'v', 'M', '2');
          r->blobMapSize = 4000;
          r->blobSetListSize = 1000;
          r->borderColour = 255;  // the colour table's black, as the game's: the screen's background
          return 1;
        },
        makeFrameApp, displayWidth, displayHeight);
    app_ = KVFGetApplication();
    started_ = st == kKVOk && app_ && app_->initialised && app_->graphics;
    EXPECT_TRUE(started_);
    return started_;
  }

  CKVFApplication* app() const { return app_; }

  ~HeadlessApp() {
    // The program may have stopped already (End key, window closed).
    if (app_ && KVFGetApplication() == app_) {
      app_->requestQuit();
      bool running = true;
      for (int i = 0; i < 50 && running; ++i) {
        pf::headless::advanceClock(10);
        running = KVPumpMessages();
      }
    }
    stopHeadlessProgram(folder_);
  }

 private:
  std::filesystem::path folder_;
  CKVFApplication* app_ = nullptr;
  bool started_ = false;
};

}  // namespace kvtest
