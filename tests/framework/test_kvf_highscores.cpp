/*
 * Checks how highscores start from defaults in a linked string, are written to preferences and
 * come back, and what happens when the stored block is damaged. The fixture links the strings and
 * startup values before it opens the settings. Each test fills a service through init, lets
 * shutdown or the destructor write it out, then starts another with the same arguments to see what
 * was kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/db_test_support.h"
#include "../core/settings_fixture.h"
#include "core/kv_core_state.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "framework/kvf_highscores.h"
#include "platform/pf_resources.h"

namespace {

// String 900 holds the entry count, then one line per entry with name and score, highest first.
const pf::LinkedString kStrings[] = {
    {900, u"5\nPlayer 1,10\nPlayer 2,9\nPlayer 3,8\nPlayer 4,7\nPlayer 5,6\n"},
    {800, u"1 2 3"},
};
const pf::LinkedResourceTable kTable = {kStrings, 2, nullptr, 0};

class HighscoreService : public kvtest::OpenSettingsTest {
 protected:
  void SetUp() override {
    pf::setLinkedResources(&kTable);
    gKVStartup.highscoreVersion = 1;
    gKVStartup.productStringId = 800;
    kvtest::OpenSettingsTest::SetUp();
  }
  // The strings are unlinked last, so they stay in place while the base fixture closes down.
  void TearDown() override {
    kvtest::OpenSettingsTest::TearDown();
    pf::setLinkedResources(nullptr);
  }
};

}  // namespace

TEST_F(HighscoreService, FirstStartTakesTheDefaultsAndSavesThem) {
  CKVFHighscores h;
  EXPECT_EQ(h.save(), kKVOk);  // before init: nothing written
  EXPECT_EQ(KVGetPreferencesSize(kKVFHighscorePrefsBase, true), 0u);
  ASSERT_EQ(h.init(1, 5, 900, 0), kKVOk);
  ASSERT_TRUE(h.getEntry(0, 4));
  EXPECT_EQ(h.getEntry(0, 0)->score, 10u);
  EXPECT_EQ(std::u16string(h.getEntry(0, 4)->name), u"Player 5");
  EXPECT_EQ(h.getEntry(1, 0), nullptr);
  EXPECT_EQ(h.getEntry(0, 5), nullptr);
  char16_t code[21];
  EXPECT_EQ(h.exportCode(0, code), nullptr);  // no better than the default
  // 50 beats the best default, 10, so the entry lands at index 0 and exportCode then has something
  // to export.
  EXPECT_EQ(h.insert(0, 50, 1, u"Kit"), 0);
  EXPECT_EQ(h.exportCode(0, code), code);
  EXPECT_EQ(h.insert(3, 50, 1, u"Kit"), -1);
  ASSERT_EQ(h.shutdown(), kKVOk);
  EXPECT_EQ(KVGetPreferencesSize(kKVFHighscorePrefsBase, true), KVHighscoreTableSize(5));

  CKVFHighscores again;
  ASSERT_EQ(again.init(1, 5, 900, 0), kKVOk);
  EXPECT_EQ(std::u16string(again.getEntry(0, 0)->name), u"Kit");
}

TEST_F(HighscoreService, DamagedBlockFallsBackToTheDefaults) {
  {
    CKVFHighscores h;
    ASSERT_EQ(h.init(1, 5, 900, 0), kKVOk);
    h.insert(0, 50, 1, u"Kit");
  }  // the destructor saves
  std::vector<uint8_t> block(KVHighscoreTableSize(5));
  ASSERT_EQ(KVReadPreferences(kKVFHighscorePrefsBase, true, block.data(), uint32_t(block.size())), kKVOk);
  block[52] ^= 1;  // the checksum word
  block[48] = 7;   // and the order byte
  // The size is still right, so only the contents can give the damage away.
  ASSERT_EQ(KVWritePreferences(kKVFHighscorePrefsBase, true, block.data(), uint32_t(block.size())), kKVOk);
  CKVFHighscores h;
  ASSERT_EQ(h.init(1, 5, 900, 0), kKVOk);
  EXPECT_EQ(std::u16string(h.getEntry(0, 0)->name), u"Player 1");
  // The block said 7, so 0 shows that its header was dropped along with its entries.
  EXPECT_EQ(h.getTable(0)->header.order, 0);
  EXPECT_EQ(h.getPosition(0, 8), 3);
}
