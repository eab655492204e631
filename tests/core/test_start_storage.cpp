// Start levels 1 and 2 and the stop sequence's preferences over real files.
#include <gtest/gtest.h>

#include <cstring>

#include "core/kv_core_state.h"
#include "core/kv_preferences.h"
#include "core/kv_resource.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "db_test_support.h"

namespace {
// The start levels fill the global resource manager and the shell state; a
// later test must not find them.
struct StartStorage : ::testing::Test {
  void TearDown() override {
    (void)KVClosePreferences();  // some tests never open them
    KVGetResourceManager().reset();
    KVResetShell();
  }
  kvtest::TempSaveDir tmp;
};
}  // namespace

TEST_F(StartStorage, LevelsOneAndTwoThenStopKeepTheSettings) {
  pf::setFolderOverride("InstallDir", std::string(KV_BUILD_DIR) + "/data");
  KVResetShell();
  std::memcpy(gKVShell.title, u"Maralto 2", 9 * sizeof(char16_t));
  gKVStartup.creator = KV_FOURCC("KvM2");

  ASSERT_EQ(KVStartApplication(1), kKVOk);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 0);  // nothing stored yet: first run
  EXPECT_EQ(gKVLibrarySettings.soundMode, 3u);
  ASSERT_EQ(KVStartApplication(2), kKVOk);
  CKVResourceManager& m = KVGetResourceManager();
  EXPECT_GE(m.getSourceCount(), 2u);  // the program's own resources and the delivered databases
  EXPECT_EQ(m.hasGraphicsMode('J'), 1);
  char16_t text[64];
  EXPECT_GT(KVGetResourceString(900, text, 64), 0);
  EXPECT_EQ(text[0], u'5');

  gKVLibrarySettings.firstRun = 1;
  KVSetOrientation(2);
  EXPECT_EQ(KVSaveLibraryPreferences(), kKVOk);
  EXPECT_EQ(KVClosePreferences(), kKVOk);
  m.reset();

  std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
  ASSERT_EQ(KVStartApplication(1), kKVOk);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 1);
  EXPECT_EQ(KVGetOrientation(), 2u);
  EXPECT_EQ(KVClosePreferences(), kKVOk);
  EXPECT_TRUE(std::filesystem::exists(tmp.file("Maralto 2-Settings.pdb")));
}
