// The whole game started on the headless back end with the program's own
// resources and the content databases of the build, for tests that look at
// what the player sees.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/app/app_application.h"
#include "game/model/app_ids.h"
#include "game/model/app_preferences.h"
#include "platform/pf_backend.h"
#include "platform/pf_display.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/framework/headless_app.h"
#include "tests/golden.h"

namespace gametest {

// The game's five display modes by the size of the display they start on.
struct DisplaySize {
  int w, h;
  char letter;
};
inline constexpr DisplaySize kDisplaySizes[] = {
    {240, 240, 'C'}, {240, 320, 'D'}, {320, 240, 'E'}, {480, 640, 'J'}, {640, 480, 'K'}};

class GameProgram {
 public:
  bool start(int displayWidth, int displayHeight, uint32_t seed = 1) {
    const KVStatus st = kvtest::startHeadlessProgram("kvgame-", folder_, &kKVLinkedResources, AppFillStartupParameters,
                                                     AppCreateApplication, displayWidth, displayHeight, seed);
    app_ = dynamic_cast<CAppApplication*>(KVFGetApplication());
    return st == kKVOk && app_ && app_->initialised && app_->graphics;
  }

  // Starts on a save folder holding copies of the files of FILES, as a
  // player's folder holds them from the last run: the program signs its last
  // user in and brings back that user's screens.
  bool startOn(const std::filesystem::path& files, int displayWidth, int displayHeight) {
    const KVStatus st = kvtest::startHeadlessProgram(
        "kvgame-", folder_, &kKVLinkedResources, AppFillStartupParameters, AppCreateApplication, displayWidth,
        displayHeight, 1, [&](const std::filesystem::path& folder) {
          for (const auto& e : std::filesystem::directory_iterator(files))
            std::filesystem::copy_file(e.path(), folder / e.path().filename());
        });
    app_ = dynamic_cast<CAppApplication*>(KVFGetApplication());
    return st == kKVOk && app_ && app_->initialised && app_->graphics && run(200);
  }

  CAppApplication* app() const { return app_; }

  // A new user of that name created and signed in, as the front door does:
  // the user form (1190) open at the bottom. False when either step failed.
  bool signIn(const char16_t* name) {
    if (!app_) return false;
    int16_t index = -1;
    if (app_->preferences->addUser(name, &index) != 1) return false;
    app_->requestCreateUser(name, uint16_t(index), 1000, kKVNoId);
    run(200);
    app_->requestLoadUser(0, 1000);
    run(200);
    return app_ && app_->ui && app_->ui->getFormHandler()->findForm(kAppFormUser) != nullptr;
  }
  // The save folder (user and settings databases) of this run.
  const std::filesystem::path& folder() const { return folder_; }
  // Leaves the save folder in place, so that a second start finds it.
  void keepFolder() { keep_ = true; }

  // Runs the loop for ms of virtual time; false once the program has stopped.
  bool run(uint32_t ms) {
    bool running = true;
    for (uint32_t t = 0; t < ms && running; t += 10) {
      pf::headless::advanceClock(10);
      running = KVPumpMessages();
    }
    if (!running) app_ = nullptr;
    return running;
  }

  // Pen down and up at a point of the display, with a frame between.
  void tap(int x, int y) {
    pf::headless::penDown(x, y);
    run(100);
    pf::headless::penUp(x, y);
  }

  ~GameProgram() {
    if (app_) {
      app_->requestQuit();
      run(500);
    }
    kvtest::stopHeadlessProgram(folder_, !keep_);
  }

 private:
  bool keep_ = false;
  std::filesystem::path folder_;
  CAppApplication* app_ = nullptr;
};

// Compares the presented frame with tests/data/golden/NAME exactly;
// KV_UPDATE_GOLDEN=1 rewrites the golden picture instead.
inline void expectGoldenFrame(const std::string& name) {
  int fw = 0, fh = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
  ASSERT_GT(fw, 0);
  kvtest::expectFrameMatchesGolden(frame, fw, fh, name);
}

}  // namespace gametest
