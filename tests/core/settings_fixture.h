// Shared by the tests over the settings database (core, framework and game):
// the program's identity that names the database, and a clean handle after.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "core/kv_core_state.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "db_test_support.h"
#include "tests/support/headless_teardown.h"

namespace kvtest {

// The title "Maralto 2" and the creator KvM2.
inline void setGameIdentity() {
  std::memset(gKVShell.title, 0, sizeof gKVShell.title);
  std::memcpy(gKVShell.title, u"Maralto 2", 9 * sizeof(char16_t));
  gKVStartup.creator = KV_FOURCC("KvM2");
}

// Closes the preferences and empties the handle, so that the next test
// starts clean.
inline void closeSettings() {
  (void)KVClosePreferences();  // cleanup: a test may have closed them already
  kvsupport::dropSettings();
}

// A fresh save folder with the game's preferences open around each test.
class OpenSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setGameIdentity();
    ASSERT_EQ(KVOpenPreferences(), kKVOk);
  }
  void TearDown() override { closeSettings(); }

  TempSaveDir tmp;
};

}  // namespace kvtest
