// High-score tables: a fixed number of entries (score, name, extra value) in
// score order, stored as one saved preferences block whose scores are
// checksummed and whose entries are scrambled while stored. Also the export
// code that stands for a table's best score, the table and the device.
//
// A table is one block of (count + 2) * 32 bytes in the machine's byte
// order: a 64-byte header, then count 32-byte entries, best first. The block
// is stored as this exact image, so its layout is a stored format.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

struct KVHighscoreEntry {
  uint32_t score;
  char16_t name[12];  // up to 11 characters and a terminator
  int32_t extra;
};
static_assert(sizeof(KVHighscoreEntry) == 32);

struct KVHighscoreHeader {
  uint16_t count;       // below kKVHighscoreMaxCount
  uint16_t marker;      // kKVHighscoreMarker
  uint8_t unused0[44];
  uint8_t order;        // 0 higher is better, else lower is better
  uint8_t unused1[3];
  uint32_t checksum;    // of the scores; also the scrambling key
  uint8_t version;      // highscoreVersion of the start-up record when made
  uint8_t encoding;     // 1 once reset from the defaults: scrambled when stored
  uint8_t unused2[6];
};
static_assert(sizeof(KVHighscoreHeader) == 64);

// The table's memory: the header, then `count` entries (KVGetHighscoreEntries).
struct KVHighscoreTable {
  KVHighscoreHeader header;
};

// (count + 2) * 32 must fit a 16-bit block size.
constexpr uint16_t kKVHighscoreMaxCount = 2046;
constexpr int kKVHighscoreNameLength = 11;
// The header's marker word, the same in every table.
constexpr uint16_t kKVHighscoreMarker = 0xFFFF;
// Export code: 6 symbols, space, 6 symbols, space, check symbol, 5 platform symbols.
constexpr int kKVHighscoreCodeLength = 20;
// A default table text holds at most this many characters.
constexpr int kKVHighscoreDefaultTextMax = 256;

uint32_t KVHighscoreTableSize(uint16_t count);

KVHighscoreTable* KVCreateHighscoreTable(uint16_t count, uint8_t order);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVDeleteHighscoreTable(KVHighscoreTable* table);
uint16_t KVGetHighscoreCount(const KVHighscoreTable* table);
KVHighscoreEntry* KVGetHighscoreEntries(KVHighscoreTable* table);
// The position (0 = top) the score would take; -1 when it does not enter.
int32_t KVGetHighscorePosition(const KVHighscoreTable* table, uint32_t score);
int32_t KVInsertHighscore(KVHighscoreTable* table, uint32_t score, const char16_t* name, int32_t extra);
// Built from the default text "count\nname,score[,extra]\n..."; none when
// the string is missing or its count is not a number below the maximum.
KVHighscoreTable* KVGetDefaultHighscoreTable(uint16_t stringId);
// -5 no default text, -1 its count differs, else 0.
[[nodiscard]] KVStatus KVResetHighscoreTable(KVHighscoreTable* table, uint16_t stringId, uint16_t ignored);
// 0, -1 (no block of the table's size, or a stored header that does not
// describe this table: the table is unchanged), -13 checksum, -14 version.
[[nodiscard]] KVStatus KVReadHighscoreTable(KVHighscoreTable* table, uint16_t prefsId);
[[nodiscard]] KVStatus KVWriteHighscoreTable(KVHighscoreTable* table, uint16_t prefsId);
uint32_t KVComputeHighscoreChecksum(const KVHighscoreTable* table);
void KVScrambleHighscoreTable(KVHighscoreTable* table);
[[nodiscard]] KVStatus KVDrawHighscoreTable(const KVHighscoreTable* table, int32_t rankX, int32_t nameX, int32_t scoreX,
                              int32_t topY, int32_t lineHeight, int32_t colour);

// Export code.
int16_t KVGetProductNumber();
// code holds kKVHighscoreCodeLength + 1 characters. -1 when the score is 0.
[[nodiscard]] KVStatus KVEncodeHighscore(int16_t productNumber, uint8_t version, uint16_t tableIndex, uint32_t score,
                           uint32_t ignored, uint16_t value, char16_t* code);
// Five symbols and a terminator.
void KVGetPlatformCode(char16_t* text);
void KVPackBits(uint32_t value, uint32_t count, uint32_t* word, uint32_t* sum);

struct KVCodeAlphabet {
  static const char16_t kSymbols[33];
  static const int8_t kReverse[97];  // by character code, -1 for none; not read
  static char16_t symbol(uint32_t value);
};

uint32_t KVPowMod(uint32_t base, uint32_t exponent, uint32_t modulus);
uint32_t KVPowModEntry(uint32_t base, uint32_t exponent, uint32_t modulus);
uint32_t KVMulMod(uint32_t a, uint32_t b, uint32_t modulus);
