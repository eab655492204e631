// The whole game started on the headless back end for the fuzz targets that
// read a screen's saved state over a running game: its own save folder, the
// content databases of the fuzz build, the program's linked resources and a
// fixed random seed, so that every run starts the same world.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"
#include "framework/kvf_app_bridge.h"
#include "game/app/app_application.h"
#include "platform/pf_backend.h"
#include "platform/pf_folders.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"

namespace fuzzgame {

// Starts the program on a display of that size; none when it did not get as
// far as a running application with graphics.
inline CAppApplication* startProgram(int displayWidth, int displayHeight) {
  char tmpl[] = "/tmp/kvfuzzgame-XXXXXX";
  const char* dir = ::mkdtemp(tmpl);
  if (!dir) return nullptr;
  pf::setFolderOverride("SaveDir", dir);
  pf::setFolderOverride("InstallDir", KV_FUZZ_DATA_DIR);
  pf::setLinkedResources(&kKVLinkedResources);
  pf::headless::reset();
  pf::BackendOptions options;
  options.displayWidth = displayWidth;
  options.displayHeight = displayHeight;
  std::string error;
  if (!pf::startBackend(pf::BackendKind::Headless, options, &error)) return nullptr;
  KVAppHooks hooks;
  hooks.getStartupParameters = AppFillStartupParameters;
  KVSetAppHooks(hooks);
  KVFInstallAppBridge(AppCreateApplication);
  KVFixRandomSeed(1);
  KVResetShell();
  gKVStartup.creator = kKVDefaultCreator;
  gKVShell.powerOn = 1;
  KVGetStartupParameters(&gKVStartup);
  if (KVInitInstance(1, 1) != kKVOk) return nullptr;
  auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
  return app && app->initialised && app->graphics ? app : nullptr;
}

// Runs the program's loop for ms of virtual time.
inline void run(uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += 10) {
    pf::headless::advanceClock(10);
    (void)KVPumpMessages();
  }
}

}  // namespace fuzzgame
