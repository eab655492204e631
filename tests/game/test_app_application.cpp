#include <gtest/gtest.h>

#include "core/kv_app_hooks.h"
#include "framework/kvf_app_bridge.h"
#include "framework/kvf_display_mode.h"
#include "game/model/app_application.h"
#include "tests/framework/graphics_env.h"

namespace {

TEST(AppApplication, StartsTicksAndStopsThroughTheGameFactory) {
  kvtest::GraphicsEnvironment graphics;
  KVSetAppHooks(KVAppHooks{});
  KVFInstallAppBridge(AppCreateApplication);
  ASSERT_EQ(AppStart(), kKVOk);
  auto* app = dynamic_cast<CAppApplication*>(KVFGetApplication());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->initialised, 1);
  const LayoutTable* layout = KVFGetLayoutTable();
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->count, 533);
  EXPECT_EQ(layout->values[397], 640);  // logical screen height, then width
  EXPECT_EQ(layout->values[398], 480);
  const DisplayMode* modes = nullptr;
  EXPECT_EQ(app->getDisplayModes(&modes), 1);
  EXPECT_EQ(modes[0].modeId, 'J');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AppTick(), 1);
  EXPECT_EQ(AppStop(), kKVOk);
  EXPECT_EQ(KVFGetApplication(), nullptr);
  KVSetAppHooks(KVAppHooks{});
}

}  // namespace
