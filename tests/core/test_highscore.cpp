/*
 * Exercises the highscore table from creation to export: it is built from linked text, takes new
 * scores, goes to the preferences and back, and a score is turned into a printable code. The
 * fixture supplies the linked strings and startup values on top of the open settings of its base
 * class. Tables are created and deleted by the tests themselves, since the fixture does not own
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/kv_core_state.h"
#include "core/kv_database.h"
#include "core/kv_highscore.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "db_test_support.h"
#include "settings_fixture.h"
#include "platform/pf_resources.h"

namespace {

// A table text starts with its entry count, then has one line per entry: name, score and an
// optional extra value.
const pf::LinkedString kStrings[] = {
    {900, u"5\nPlayer 1,10\nPlayer 2,9\nPlayer 3,8\nPlayer 4,7\nPlayer 5,6\n"},
    {901, u"3\nAnne,30,-7\nBo,20\n"},  // fewer lines than entries, one extra value
    {902, u"x\n"},
    {800, u"12 7 4321"},
};
// The 4 is the number of rows in kStrings and has to change with it.
const pf::LinkedResourceTable kTable = {kStrings, 4, nullptr, 0};

constexpr uint16_t kPrefs = 0x6830;

std::u16string nameOf(const KVHighscoreEntry& e) { return std::u16string(e.name); }

class Highscores : public kvtest::OpenSettingsTest {
 protected:
  // Strings and startup values are in place before the base class sets up; TearDown undoes this in
  // reverse.
  void SetUp() override {
    pf::setLinkedResources(&kTable);
    gKVStartup.highscoreVersion = 3;
    // Set back for each test, because the round trip test raises it to 2.
    gKVStartup.highscoreMinVersion = 0;
    gKVStartup.productStringId = 800;
    gKVStartup.scoreDivisor = 1;
    kvtest::OpenSettingsTest::SetUp();
  }
  void TearDown() override {
    kvtest::OpenSettingsTest::TearDown();
    pf::setLinkedResources(nullptr);
    gKVStartup.highscoreVersion = 0;
  }
  // The caller owns the result. The 5 must equal the count in string 900: a table created for 4
  // entries is refused with kKVErrGeneral.
  KVHighscoreTable* defaults() {
    KVHighscoreTable* t = KVCreateHighscoreTable(5, 0);
    EXPECT_EQ(KVResetHighscoreTable(t, 900, 0), kKVOk);
    return t;
  }
};

}  // namespace

TEST_F(Highscores, DefaultTextBuildsTheGamesTable) {
  KVHighscoreTable* t = KVGetDefaultHighscoreTable(900);
  ASSERT_TRUE(t);
  ASSERT_EQ(KVGetHighscoreCount(t), 5);
  EXPECT_EQ(t->header.encoding, 0);
  EXPECT_EQ(t->header.version, 3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(nameOf(KVGetHighscoreEntries(t)[i]), u"Player " + std::u16string(1, char16_t(u'1' + i)));
    EXPECT_EQ(KVGetHighscoreEntries(t)[i].score, uint32_t(10 - i));
    EXPECT_EQ(KVGetHighscoreEntries(t)[i].extra, 0);
  }
  KVDeleteHighscoreTable(t);

  t = KVGetDefaultHighscoreTable(901);
  ASSERT_TRUE(t);
  EXPECT_EQ(KVGetHighscoreEntries(t)[0].extra, -7);
  EXPECT_EQ(KVGetHighscoreEntries(t)[1].score, 20u);
  // The text promises three entries but lists two, so the third stays empty.
  EXPECT_EQ(KVGetHighscoreEntries(t)[2].score, 0u);
  EXPECT_EQ(nameOf(KVGetHighscoreEntries(t)[2]), u"");
  KVDeleteHighscoreTable(t);
  EXPECT_EQ(KVGetDefaultHighscoreTable(902), nullptr);  // no count
  EXPECT_EQ(KVGetDefaultHighscoreTable(903), nullptr);  // no string

  t = KVCreateHighscoreTable(4, 0);
  EXPECT_EQ(KVResetHighscoreTable(t, 900, 0), kKVErrGeneral);
  EXPECT_EQ(KVResetHighscoreTable(t, 903, 0), kKVErrResourceNotFound);
  KVDeleteHighscoreTable(t);
}

TEST_F(Highscores, InsertPositions) {
  KVHighscoreTable* t = defaults();
  // A tie ranks below the existing score, so a 6 would come after the last entry and gets no
  // place.
  EXPECT_EQ(KVGetHighscorePosition(t, 6), -1);
  EXPECT_EQ(KVInsertHighscore(t, 6, u"Late", 0), -1);
  EXPECT_EQ(KVGetHighscorePosition(t, 8), 3);  // below the existing 8
  EXPECT_EQ(KVInsertHighscore(t, 11, u"A very long name indeed", 5), 0);
  const KVHighscoreEntry* e = KVGetHighscoreEntries(t);
  EXPECT_EQ(nameOf(e[0]), u"A very long");  // 11 characters kept
  EXPECT_EQ(e[0].extra, 5);
  // The scores are now 11, 10, 9, 8, 7.
  EXPECT_EQ(e[4].score, 7u);  // the 6 fell out
  EXPECT_EQ(t->header.checksum, KVComputeHighscoreChecksum(t));
  KVDeleteHighscoreTable(t);

  KVHighscoreTable* low = KVCreateHighscoreTable(5, 1);
  EXPECT_GE(KVResetHighscoreTable(low, 900, 0), 0);
  low->header.order = 1;  // scores 10 .. 6, lower is better
  EXPECT_EQ(KVGetHighscorePosition(low, 5), 0);
  // The last entry decides: 6 only ties with it, so there is no place, although 6 would beat the
  // 10 at the top.
  EXPECT_EQ(KVGetHighscorePosition(low, 6), -1);
  KVDeleteHighscoreTable(low);
  EXPECT_EQ(KVGetHighscorePosition(nullptr, 5), -1);
}

TEST_F(Highscores, WriteReadRoundTripAndDamage) {
  KVHighscoreTable* t = defaults();
  KVInsertHighscore(t, 9, u"Mid", 2);
  const uint32_t size = KVHighscoreTableSize(5);
  // A byte copy taken before writing, to compare with the table in memory, the stored block and
  // the table read back.
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(t), reinterpret_cast<uint8_t*>(t) + size);
  ASSERT_EQ(KVWriteHighscoreTable(t, kPrefs), kKVOk);
  EXPECT_EQ(std::memcmp(t, before.data(), size), 0);  // unscrambled again in memory

  std::vector<uint8_t> stored(size);
  ASSERT_EQ(KVReadPreferences(kPrefs, true, stored.data(), size), kKVOk);
  // The 64 header bytes are stored as they are; the entries after them are not.
  EXPECT_EQ(std::memcmp(stored.data(), before.data(), 64), 0);
  EXPECT_NE(std::memcmp(stored.data() + 64, before.data() + 64, size - 64), 0);  // scrambled

  KVHighscoreTable* back = KVCreateHighscoreTable(5, 0);
  ASSERT_EQ(KVReadHighscoreTable(back, kPrefs), kKVOk);
  EXPECT_EQ(std::memcmp(back, before.data(), size), 0);

  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    KVStatus expected;
  };
  // Byte 128 lies in the third entry: 64 header bytes plus two entries of 32. The stored count
  // becomes 5 xor 200 = 205.
  const Case cases[] = {
      {"a score byte", 64 + 32 * 2, 0x55, kKVErrChecksum},
      {"the version", 56, 9, kKVErrVersion},
      {"the stored count", 0, 200, kKVErrGeneral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = stored;
    // Xor with a non-zero value changes the byte whatever it held.
    bad[c.offset] ^= c.value;
    ASSERT_EQ(KVWritePreferences(kPrefs, true, bad.data(), size), kKVOk);
    KVHighscoreTable* r = KVCreateHighscoreTable(5, 0);
    EXPECT_EQ(KVReadHighscoreTable(r, kPrefs), c.expected) << c.what;
    // A failed read must leave the table with its own count, not the damaged one.
    EXPECT_EQ(KVGetHighscoreCount(r), 5) << c.what;
    KVDeleteHighscoreTable(r);
  }
  // One byte longer: no block of the table's size, the table is unchanged.
  std::vector<uint8_t> longer = stored;
  longer.push_back(0);
  ASSERT_EQ(KVWritePreferences(kPrefs, true, longer.data(), size + 1), kKVOk);
  EXPECT_EQ(KVReadHighscoreTable(back, kPrefs), kKVErrGeneral);
  EXPECT_EQ(std::memcmp(back, before.data(), size), 0);

  gKVStartup.highscoreMinVersion = 2;  // encoding 1 is now too low
  // Writing does not look at the minimum; the read below does.
  ASSERT_EQ(KVWriteHighscoreTable(t, kPrefs), kKVOk);
  EXPECT_EQ(KVReadHighscoreTable(back, kPrefs), kKVErrVersion);
  KVDeleteHighscoreTable(back);
  KVDeleteHighscoreTable(t);
}

TEST_F(Highscores, ExportCodeShape) {
  char16_t code[kKVHighscoreCodeLength + 1];
  EXPECT_EQ(KVEncodeHighscore(KVGetProductNumber(), 3, 0, 0, 0, 0, code), kKVErrGeneral);
  EXPECT_EQ(KVGetProductNumber(), 4321);
  ASSERT_EQ(KVEncodeHighscore(KVGetProductNumber(), 3, 1, 123456, 0, 77, code), kKVOk);
  const std::u16string s(code);
  // Six symbols, a space, six symbols, a space, one more symbol and the five characters of the
  // platform code.
  ASSERT_EQ(s.size(), 20u);
  EXPECT_EQ(s[6], u' ');
  EXPECT_EQ(s[13], u' ');
  char16_t platform[6];
  KVGetPlatformCode(platform);
  EXPECT_EQ(s.substr(15), std::u16string(platform));
  for (char16_t c : s.substr(0, 15)) {
    if (c != u' ') { EXPECT_NE(std::u16string(KVCodeAlphabet::kSymbols).find(c), std::u16string::npos); }
  }
  EXPECT_EQ(KVCodeAlphabet::symbol(32), u'*');
  EXPECT_EQ(KVPowMod(7, 0, 13), 1u);
  EXPECT_EQ(KVPowMod(3, 5, 7), 5u);  // 243 mod 7
  // The modulus is 4 below 0xFFFFFFFF, so both factors reduce to 4 and the result is 4 x 4 = 16.
  // The full product needs 64 bits.
  EXPECT_EQ(KVMulMod(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFBu), 16u);
  uint32_t word = 0, sum = 0;
  // Bits go in lowest first, so 1101 arrives reversed as 1011, and the sum grows by its three
  // ones.
  KVPackBits(0b1101, 4, &word, &sum);
  EXPECT_EQ(word, 0b1011u);
  EXPECT_EQ(sum, 3u);
}
