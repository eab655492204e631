/*
 * Exercises the settings database, from single blocks up to the library's own settings and state.
 * A block is found by a two-character id and a saved or unsaved flag, is written into the open
 * database, and reaches the file when the preferences are closed; many tests therefore close and
 * reopen before they read. Checked blocks add a checksum in their first four bytes. The library
 * blocks are loaded into globals, with defaults for missing ones and corrections for values out of
 * range. The remaining tests cover damaged files, failed writes and a handle without a database.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/kv_core_state.h"
#include "core/kv_database.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "db_test_support.h"
#include "settings_fixture.h"
#include "platform/pf_files.h"

using kvtest::readFile;
using kvtest::TempSaveDir;
using kvtest::writeFile;

namespace {

// The id forms the first half of a resource type; the flag adds the second, giving TSSA for saved
// and TSUN for unsaved blocks.
constexpr uint16_t kId = uint16_t(('T' << 8) | 'S');

// The game's identity, a fresh save folder and closed preferences around each test.
class Settings : public ::testing::Test {
 protected:
  TempSaveDir tmp;
  void SetUp() override {
    kvtest::setGameIdentity();
  }
  // Runs even when an assertion ends the test early, and before tmp is destroyed, so the folder
  // still exists while the settings close.
  void TearDown() override {
    kvtest::closeSettings();
  }
  std::string file() const { return tmp.file("Maralto 2-Settings.pdb"); }
};

}  // namespace

TEST_F(Settings, FirstOpenCreatesAnEmptyDatabase) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  EXPECT_EQ(KVOpenPreferences(), kKVOk);  // already open: nothing replaced
  ASSERT_EQ(KVClosePreferences(), kKVOk);
  std::vector<uint8_t> f = readFile(file());
  // An empty database is the 78-byte header and two bytes of padding. The name stands at its
  // start, type and creator at offset 60.
  ASSERT_EQ(f.size(), 80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "Maralto 2-Settings");
  EXPECT_EQ(std::memcmp(f.data() + 60, "PREFKvM2", 8), 0);
}

TEST_F(Settings, BlocksRoundTripAcrossReopen) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  const uint8_t saved[6] = {1, 2, 3, 4, 5, 6};
  const uint8_t unsaved[3] = {9, 8, 7};
  const uint8_t second[6] = {6, 5, 4, 3, 2, 1};
  ASSERT_EQ(KVWritePreferences(kId, true, saved, 6), kKVOk);
  // Same id and flag, so this replaces the block instead of adding one; the count of 2 below
  // depends on it.
  ASSERT_EQ(KVWritePreferences(kId, true, second, 6), kKVOk);  // replaces the first
  ASSERT_EQ(KVWritePreferences(kId, false, unsaved, 3), kKVOk);
  ASSERT_EQ(KVClosePreferences(), kKVOk);

  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  EXPECT_EQ(KVSettingsHandle()->database->getResourceCount(), 2);  // saved and unsaved are two resources
  EXPECT_TRUE(KVSettingsHandle()->database->hasResource(KV_FOURCC("TSSA"), 0));
  EXPECT_TRUE(KVSettingsHandle()->database->hasResource(KV_FOURCC("TSUN"), 0));
  uint8_t buf[6] = {};
  EXPECT_EQ(KVReadPreferences(kId, true, buf, 6), kKVOk);
  EXPECT_EQ(std::memcmp(buf, second, 6), 0);
  EXPECT_EQ(KVReadPreferences(kId, false, buf, 3), kKVOk);
  EXPECT_EQ(std::memcmp(buf, unsaved, 3), 0);
  EXPECT_EQ(KVGetPreferencesSize(kId, false), 3u);
  // The entry call returns a byte count and accepts a request shorter than the block, 2 of 6 bytes
  // here, where KVReadPreferences insists on the exact size.
  EXPECT_EQ(KVReadPrefsEntry(KVSettingsHandle(), kId, true, 2, buf), 2u);
}

TEST_F(Settings, WrongSizeReadsAsMissingAndLeavesTheBuffer) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  uint8_t ten[10] = {};
  ASSERT_EQ(KVWritePreferences(kId, true, ten, 10), kKVOk);
  uint8_t buf[12];
  // A fill that is not in the stored block, so that even a partial copy by a refused read would
  // show.
  std::memset(buf, 0xEE, sizeof buf);
  EXPECT_EQ(KVReadPreferences(kId, true, buf, 12), kKVErrGeneral);
  EXPECT_EQ(KVReadPreferences(kId, true, buf, 8), kKVErrGeneral);
  EXPECT_EQ(KVReadPreferences(kId, false, buf, 10), kKVErrGeneral);  // the unsaved block does not exist
  for (uint8_t b : buf) EXPECT_EQ(b, 0xEE);
}

TEST_F(Settings, CheckedBlocksDetectChangedBytes) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  uint8_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = uint8_t(i * 3);
  ASSERT_EQ(KVWriteCheckedPreferences(kId, true, block, 16, true), kKVOk);
  // The write puts the checksum into the caller's own block, over its first four bytes. A checked
  // block must keep those bytes free for it.
  uint32_t sum;
  std::memcpy(&sum, block, 4);
  EXPECT_EQ(sum, KVComputeRecordChecksum(block, 16));
  ASSERT_EQ(KVClosePreferences(), kKVOk);
  const std::vector<uint8_t> good = readFile(file());

  uint8_t buf[16];
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  EXPECT_EQ(KVReadCheckedPreferences(kId, true, buf, 16, true), kKVOk);
  EXPECT_EQ(std::memcmp(buf, block, 16), 0);
  ASSERT_EQ(KVClosePreferences(), kKVOk);

  const size_t data = good.size() - 16;  // the block is the only resource: it ends the file
  // The first and last bytes the sum covers, then the first and last bytes of the stored sum
  // itself: damage to either part must be noticed.
  for (size_t at : {data + 4, data + 15, data + 0, data + 3}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0x40;
    writeFile(file(), bad);
    ASSERT_EQ(KVOpenPreferences(), kKVOk);
    EXPECT_EQ(KVReadCheckedPreferences(kId, true, buf, 16, true), kKVErrGeneral);
    EXPECT_EQ(KVReadCheckedPreferences(kId, true, buf, 16, false), kKVOk);  // unchecked reads take it
    ASSERT_EQ(KVClosePreferences(), kKVOk);
  }
  uint8_t tiny[3] = {};
  // Three bytes cannot hold the four-byte sum, so the write is refused.
  EXPECT_EQ(KVWriteCheckedPreferences(kId, true, tiny, 3, true), kKVErrGeneral);  // no room for a checksum
}

TEST_F(Settings, ChecksumCoversBytesFromFourOn) {
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Differs from a only in the first four bytes, where the sum is stored; including them would
  // make the sum depend on itself.
  uint8_t b[8] = {9, 9, 9, 9, 5, 6, 7, 8};
  EXPECT_EQ(KVComputeRecordChecksum(a, 8), KVComputeRecordChecksum(b, 8));
  b[7] = 9;
  EXPECT_NE(KVComputeRecordChecksum(a, 8), KVComputeRecordChecksum(b, 8));
  // With 4 bytes nothing is left to sum, and a size of 0 must give the same result, not wrap
  // around when the four bytes are taken off.
  EXPECT_EQ(KVComputeRecordChecksum(a, 4), KVComputeRecordChecksum(a, 0));
  // Swapping two bytes changes it (the position takes part).
  uint8_t c[8] = {0, 0, 0, 0, 1, 2, 0, 0};
  uint8_t d[8] = {0, 0, 0, 0, 2, 1, 0, 0};
  EXPECT_NE(KVComputeRecordChecksum(c, 8), KVComputeRecordChecksum(d, 8));
}

// Past 256 bytes the whole position takes part; a block stored with the
// sum of earlier builds, which took only its low byte, still reads, and so
// does a record the mending search meets with that sum.
TEST_F(Settings, LongBlocksTakeTheWholePositionAndEarlierSumsStillRead) {
  // 300 bytes, so that positions go past 255 and their low byte alone no longer equals them.
  std::vector<uint8_t> block(300);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 5 + 1);
  const uint32_t size = uint32_t(block.size());
  const uint32_t sum = kvtest::recordChecksum(block), earlier = kvtest::recordChecksum(block, true);
  // If the two sums were equal, the rest of the test could not tell them apart.
  ASSERT_NE(sum, earlier);
  EXPECT_EQ(KVComputeRecordChecksum(block.data(), size), sum);

  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  ASSERT_EQ(KVWriteCheckedPreferences(kId, true, block.data(), size, true), kKVOk);
  uint32_t stored;
  std::memcpy(&stored, block.data(), 4);
  EXPECT_EQ(stored, sum);
  std::vector<uint8_t> buf(block.size());
  EXPECT_EQ(KVReadCheckedPreferences(kId, true, buf.data(), size, true), kKVOk);
  for (uint32_t word : {earlier, sum ^ 1u}) {
    SCOPED_TRACE(word);
    std::memcpy(block.data(), &word, 4);
    // Written unchecked on purpose: the checked write would replace the word under test with the
    // current sum. The earlier sum must then be accepted, and one with a single bit changed
    // refused.
    ASSERT_EQ(KVWritePreferences(kId, true, block.data(), size), kKVOk);
    EXPECT_EQ(KVReadCheckedPreferences(kId, true, buf.data(), size, true), word == earlier ? kKVOk : kKVErrGeneral);
  }
  ASSERT_EQ(KVClosePreferences(), kKVOk);

  // Big-endian in a user record, with bytes after it.
  std::vector<uint8_t> record = block;
  kvtest::put32(record, 0, earlier);
  EXPECT_TRUE(KVRecordChecksumHolds(record.data(), size));
  record.resize(size + 9, 0x33);
  // The search gets 309 bytes and has to find that the sum fits the first 300; the next line
  // confirms that the full length does not match.
  EXPECT_EQ(KVRecordLengthsWithChecksum(record.data(), uint32_t(record.size()), earlier), std::vector<uint32_t>{size});
  EXPECT_FALSE(KVRecordChecksumHolds(record.data(), uint32_t(record.size())));
}

TEST_F(Settings, LibraryBlocksDefaultThenPersist) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  // Nothing is stored yet, so the load succeeds and fills in the defaults checked below.
  ASSERT_EQ(KVLoadLibraryPreferences(), kKVOk);
  EXPECT_EQ(gKVLibrarySettings.soundMode, 3u);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 0);
  EXPECT_EQ(gKVLibraryState.timerOption, 10);
  EXPECT_EQ(gKVLibraryState.tickInterval, -1);
  EXPECT_EQ(gKVLibraryState.requestedState, 512u);

  gKVLibrarySettings.firstRun = 1;
  KVSetLanguagePref(1036);
  KVSetOrientation(2);
  gKVLibraryState.tickInterval = 10;
  ASSERT_EQ(KVSaveLibraryPreferences(), kKVOk);
  ASSERT_EQ(KVClosePreferences(), kKVOk);

  // Cleared so that the values checked below can only come from the file.
  std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  ASSERT_EQ(KVLoadLibraryPreferences(), kKVOk);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 1);
  EXPECT_EQ(KVGetLanguagePref(), 1036);
  EXPECT_EQ(KVGetOrientation(), 2u);
  EXPECT_EQ(gKVLibraryState.tickInterval, 10);
  // The settings are kept as the saved block and the state as the unsaved one, both under the same
  // id.
  EXPECT_EQ(KVGetPreferencesSize(kKVPrefsIdLibrary, true), 200u);
  EXPECT_EQ(KVGetPreferencesSize(kKVPrefsIdLibrary, false), 12u);

  // A settings block of another size is not taken.
  uint8_t shorter[150] = {};
  // 150 bytes against the expected 200: the load still succeeds but falls back to the defaults, so
  // firstRun is 0 again.
  ASSERT_EQ(KVWritePreferences(kKVPrefsIdLibrary, true, shorter, 150), kKVOk);
  ASSERT_EQ(KVLoadLibraryPreferences(), kKVOk);
  EXPECT_EQ(gKVLibrarySettings.firstRun, 0);
  EXPECT_EQ(gKVLibrarySettings.soundMode, 3u);
}

// Stored library blocks out of range are brought back into it on load; a
// stored quit request would otherwise end every start at once.
TEST_F(Settings, LibraryBlocksOutOfRangeAreMended) {
  // Stored values and what the load should make of them. Volumes are cut to 256, so 257 becomes
  // 256 and 255 stays. Orientations above the range, such as 9, become 4, while 0 and 3 stay.
  struct Case {
    uint32_t current, requested, wantCurrent, wantRequested;
    uint16_t music, effects, wantMusic, wantEffects;
    uint32_t orientation, wantOrientation;
  };
  // A stored request of 256 falls back to the current state, as 7 and 256 give 7 and 7. If the
  // current state is 256 too, both become 512. Other pairs, such as 1024 and 2048, are left as
  // they are.
  const Case cases[] = {
      {512, 256, 512, 512, 300, 0xFFFF, 256, 256, 9, 4},
      {7, 256, 7, 7, 256, 12, 256, 12, 0, 0},
      {256, 256, 512, 512, 0, 256, 0, 256, 3, 3},
      {1024, 2048, 1024, 2048, 257, 255, 256, 255, 0xFFFFFFFF, 4},
  };
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    KVLibraryState state = {10, 10, c.current, c.requested};
    KVLibrarySettings settings = {};
    settings.firstRun = 1;
    settings.musicVolume = c.music;
    settings.effectsVolume = c.effects;
    settings.orientation = c.orientation;
    ASSERT_EQ(KVWritePreferences(kKVPrefsIdLibrary, false, &state, sizeof state), kKVOk);
    ASSERT_EQ(KVWritePreferences(kKVPrefsIdLibrary, true, &settings, sizeof settings), kKVOk);
    ASSERT_EQ(KVLoadLibraryPreferences(), kKVOk);
    EXPECT_EQ(gKVLibraryState.currentState, c.wantCurrent);
    EXPECT_EQ(gKVLibraryState.requestedState, c.wantRequested);
    // The default is -1, so 10 shows that the stored block was mended and kept, not thrown away
    // for the defaults. firstRun does the same for the settings below.
    EXPECT_EQ(gKVLibraryState.tickInterval, 10);
    EXPECT_EQ(gKVLibrarySettings.musicVolume, c.wantMusic);
    EXPECT_EQ(gKVLibrarySettings.effectsVolume, c.wantEffects);
    EXPECT_EQ(gKVLibrarySettings.orientation, c.wantOrientation);
    EXPECT_EQ(gKVLibrarySettings.firstRun, 1);
  }
}

TEST_F(Settings, DamagedFileIsMovedAsideNotReplaced) {
  std::vector<uint8_t> junk(200, 0x5A);
  writeFile(file(), junk);
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  // The old bytes must survive unchanged under the new name, while the open goes on with an empty
  // database.
  EXPECT_EQ(readFile(file() + ".damaged"), junk);
  ASSERT_EQ(KVClosePreferences(), kKVOk);
  EXPECT_EQ(readFile(file()).size(), 80u);
  // A second damaged file keeps the first one aside too.
  writeFile(file(), junk);
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  EXPECT_EQ(readFile(file() + ".damaged-1"), junk);
}

TEST_F(Settings, FailedCloseKeepsTheBlocks) {
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  ASSERT_EQ(KVClosePreferences(), kKVOk);
  const std::vector<uint8_t> before = readFile(file());
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  uint8_t block[40] = {7};
  ASSERT_EQ(KVWritePreferences(kId, true, block, 40), kKVOk);
  // More than the 80 bytes of the empty file but less than the 120 or more needed with the block,
  // so the write breaks off partway.
  pf::setWriteFailureAfter(90);
  EXPECT_EQ(KVClosePreferences(), kKVErrGeneral);
  pf::setWriteFailureAfter(SIZE_MAX);
  // The failed close must leave the earlier file whole, not a half-written one.
  EXPECT_EQ(readFile(file()), before);
  uint8_t buf[40];
  // Read without reopening: after a failed close the database stays open with its blocks, which
  // lets the close below be tried again.
  EXPECT_EQ(KVReadPreferences(kId, true, buf, 40), kKVOk);
  EXPECT_EQ(KVClosePreferences(), kKVOk);
  ASSERT_EQ(KVOpenPreferences(), kKVOk);
  EXPECT_EQ(KVReadPreferences(kId, true, buf, 40), kKVOk);
}

// Needs no fixture, as no file is touched. Calls that return a status report kKVErrNoMemory; those
// that return a byte count give 0.
TEST(SettingsHandle, NoDatabaseObjectStoresNothing) {
  KVDatabaseHandle none;
  uint8_t b[4] = {};
  EXPECT_EQ(KVOpenSettingsDatabase(&none), kKVErrNoMemory);
  EXPECT_EQ(KVCreateSettingsDatabase(&none), kKVErrNoMemory);
  EXPECT_EQ(KVCloseSettingsDatabase(&none), kKVErrNoMemory);
  EXPECT_EQ(KVWritePrefsEntry(&none, kId, true, 4, b), kKVErrNoMemory);
  EXPECT_EQ(KVReadPrefsEntry(&none, kId, true, 4, b), 0u);
  EXPECT_EQ(KVGetPrefsEntrySize(&none, kId, true), 0u);
}
