// The game's program started on the headless back end, for the programs that
// run without GoogleTest (the benchmarks and the fuzz targets): the given save
// and install folders, the program's linked resources, the display size and a
// fixed random seed, so that every run starts the same world.
#pragma once
#include <cstdint>
#include <string>

#include "core/kv_app_hooks.h"
#include "core/kv_resource.h"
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
#include "tests/support/headless_teardown.h"

namespace kvsupport {

// The running application with its graphics and interface; none when the
// start did not get that far.
inline CAppApplication* startHeadlessGame(const std::string& saveFolder, const std::string& installFolder,
                                          int displayWidth, int displayHeight, uint32_t seed) {
  pf::setFolderOverride("SaveDir", saveFolder);
  pf::setFolderOverride("InstallDir", installFolder);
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
  KVFixRandomSeed(seed);
  KVPrepareStartup(1);
  if (KVInitInstance(1, 1) != kKVOk) return nullptr;
  auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
  return app && app->initialised && app->graphics && app->ui ? app : nullptr;
}

// Quits the program started above, lets it close, and takes the back end
// down, so that the next start begins afresh.
inline void stopHeadlessGame() {
  if (auto* app = KVFGetApplication()) app->requestQuit();
  for (int t = 0; t < 50 && KVPumpMessages(); ++t) pf::headless::advanceClock(10);
  KVSetAppHooks(KVAppHooks());
  kvsupport::resetHeadlessServices();
}

}  // namespace kvsupport
