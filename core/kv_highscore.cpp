/*
 * Keeps ranked score tables in one memory block, saves and loads them through the preferences,
 * draws them, and turns a score into a short code. A table is created empty or built from a text
 * resource; inserting or resetting refreshes the checksum in its header, which also keys the
 * scrambling of the stored entries. Whoever changes a score must recompute the checksum before
 * writing, or the next read rejects the table. The export code packs its fields into two words,
 * passes both through the same modular power as the checksum, and spells them in 32 symbols.
 */
#include "core/kv_highscore.h"

#include <cstdlib>
#include <cstring>

#include "core/kv_alert.h"
#include "core/kv_core_state.h"
#include "core/kv_font.h"
#include "core/kv_preferences.h"
#include "core/kv_settings.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"

// The program's own constants of the checksum, the encipherment and the
// export code, in one place: writing, reading and any decoder must agree.
namespace {
constexpr uint32_t kChecksumAddScore = 0x3A5Cu;
constexpr uint32_t kChecksumAddRunning = 0x1F2Bu;
// Keeps 29 bits, at most 536870911, so a masked value is already below kCipherModulus and loses
// nothing when reduced by it.
constexpr uint32_t kCipherMask = 0x1FFFFFFFu;
constexpr uint32_t kCipherExponent = 65537u;
constexpr uint32_t kCipherModulus = 1000000007u;  // below 2^30: six symbols hold a value
// A remainder by this is at most 250, so it fits the eight bits the export code gives it.
constexpr uint32_t kProductModulus = 251u;
constexpr uint32_t kPlatformCodeOffset = 0x1234u;

uint8_t* bytesOf(KVHighscoreTable* t) { return reinterpret_cast<uint8_t*>(t); }
const KVHighscoreEntry* entriesOf(const KVHighscoreTable* t) {
  return reinterpret_cast<const KVHighscoreEntry*>(reinterpret_cast<const uint8_t*>(t) + sizeof(KVHighscoreHeader));
}

// Strict in both orders: equal scores are not better, which KVGetHighscorePosition relies on for
// ties.
bool better(uint8_t order, uint32_t a, uint32_t b) { return order == 0 ? a > b : a < b; }

// Clearing all 12 units and copying at most 11 leaves the name terminated and its tail zero. A
// null name becomes an empty one.
void copyName(char16_t* to, const char16_t* from) {
  std::memset(to, 0, 12 * sizeof(char16_t));
  for (int i = 0; from && i < kKVHighscoreNameLength && from[i]; ++i) to[i] = from[i];
}

// Reads decimal digits (an optional '-' first when signed) from [p, end).
int64_t parseNumber(const char16_t* p, const char16_t* end, bool allowSign, bool* ok) {
  bool negative = false;
  while (p < end && *p == u' ') ++p;
  if (allowSign && p < end && *p == u'-') { negative = true; ++p; }
  int64_t v = 0;
  bool any = false;
  while (p < end && *p >= u'0' && *p <= u'9') {
    // Stops growing past 2^40, so a long run of digits cannot overflow; the remaining digits are
    // still skipped.
    if (v < (int64_t(1) << 40)) v = v * 10 + (*p - u'0');
    any = true;
    ++p;
  }
  // Tells a real 0 from no digits at all. Text after the digits is ignored, so "12a" gives 12.
  if (ok) *ok = any;
  return negative ? -v : v;
}

const char16_t* findChar(const char16_t* p, const char16_t* end, char16_t c) {
  while (p < end && *p != c) ++p;
  return p;
}
}  // namespace

// The 2 is the 64-byte header in 32-byte units: 10 entries need 384 bytes, and the largest allowed
// count, 2045, needs 65504.
uint32_t KVHighscoreTableSize(uint16_t count) { return (uint32_t(count) + 2) * 32; }

// The block is zeroed, so each entry starts with score 0 and an empty name. Null means too large a
// count or no memory; the caller releases the table with KVDeleteHighscoreTable.
KVHighscoreTable* KVCreateHighscoreTable(uint16_t count, uint8_t order) {
  if (count >= kKVHighscoreMaxCount) return nullptr;
  auto* t = static_cast<KVHighscoreTable*>(std::calloc(1, KVHighscoreTableSize(count)));
  if (!t) return nullptr;
  t->header.count = count;
  t->header.marker = kKVHighscoreMarker;
  t->header.order = order;
  t->header.checksum = 0;
  t->header.version = gKVStartup.highscoreVersion;
  // Encoding 0 selects the product form of the checksum and leaves the entries unscrambled until a
  // reset sets it to 1.
  t->header.encoding = 0;
  return t;
}

KVStatus KVDeleteHighscoreTable(KVHighscoreTable* table) {
  std::free(table);
  return kKVOk;
}

uint16_t KVGetHighscoreCount(const KVHighscoreTable* table) { return table ? table->header.count : 0; }

KVHighscoreEntry* KVGetHighscoreEntries(KVHighscoreTable* table) {
  return table ? reinterpret_cast<KVHighscoreEntry*>(bytesOf(table) + sizeof(KVHighscoreHeader)) : nullptr;
}

// Tests the last entry first, since a score that does not beat it stays out, then climbs until an
// entry is not beaten. With higher scores better and 90, 70, 70, 50 in the table, 70 gives
// position 3 and 50 gives -1.
int32_t KVGetHighscorePosition(const KVHighscoreTable* table, uint32_t score) {
  if (!table || table->header.count == 0) return -1;
  const uint16_t n = table->header.count;
  const KVHighscoreEntry* e = entriesOf(table);
  const uint8_t order = table->header.order;
  // An equal score goes below the entries that already have it.
  if (!better(order, score, e[n - 1].score)) return -1;
  for (int32_t i = int32_t(n) - 2; i >= 0; --i)
    if (!better(order, score, e[i].score)) return i + 1;
  return 0;
}

int32_t KVInsertHighscore(KVHighscoreTable* table, uint32_t score, const char16_t* name, int32_t extra) {
  const int32_t pos = KVGetHighscorePosition(table, score);
  if (pos < 0) return -1;
  KVHighscoreEntry* e = KVGetHighscoreEntries(table);
  const uint16_t n = table->header.count;
  // Moves from the bottom up so no entry is overwritten before it has been copied; the last one
  // drops out.
  for (int32_t i = int32_t(n) - 1; i > pos; --i) e[i] = e[i - 1];
  e[pos].score = score;
  e[pos].extra = extra;
  // Names are not part of the checksum, so it may be taken before the name is set, but not before
  // the score and the shift.
  table->header.checksum = KVComputeHighscoreChecksum(table);
  copyName(e[pos].name, name);
  return pos;
}

// The lines "2", "AAA,500,-3" and "BBB,300" give two entries, the second with an extra value of 0.
// Entries are not sorted, so the text must list the best first. The new table has order 0 and a
// checksum still at 0.
KVHighscoreTable* KVGetDefaultHighscoreTable(uint16_t stringId) {
  char16_t text[kKVHighscoreDefaultTextMax + 1] = {};
  const int32_t length = KVLoadString(stringId, text, kKVHighscoreDefaultTextMax + 1);
  if (length <= 0) return nullptr;
  const char16_t* p = text;
  const char16_t* end = text + length;
  const char16_t* line = findChar(p, end, u'\n');
  bool ok = false;
  const int64_t count = parseNumber(p, line, false, &ok);
  if (!ok || count < 0 || count >= kKVHighscoreMaxCount) return nullptr;
  KVHighscoreTable* t = KVCreateHighscoreTable(uint16_t(count), 0);
  if (!t) return nullptr;
  KVHighscoreEntry* e = KVGetHighscoreEntries(t);
  p = line < end ? line + 1 : end;
  // Lines beyond the count are ignored, and missing lines leave zeroed entries.
  for (int64_t i = 0; i < count && p < end; ++i) {
    const char16_t* lineEnd = findChar(p, end, u'\n');
    const char16_t* comma = findChar(p, lineEnd, u',');
    char16_t name[12] = {};
    for (int k = 0; k < kKVHighscoreNameLength && p + k < comma; ++k) name[k] = p[k];
    copyName(e[i].name, name);
    if (comma < lineEnd) {
      const char16_t* scoreText = comma + 1;
      const char16_t* second = findChar(scoreText, lineEnd, u',');
      e[i].score = uint32_t(parseNumber(scoreText, second, false, nullptr));
      e[i].extra = second < lineEnd ? int32_t(parseNumber(second + 1, lineEnd, true, nullptr)) : 0;
    }
    p = lineEnd < end ? lineEnd + 1 : end;
  }
  return t;
}

// A default table with another count is refused, so the copy below cannot run past either block.
// The entries and the version are taken over; the order stays the table's own.
KVStatus KVResetHighscoreTable(KVHighscoreTable* table, uint16_t stringId, uint16_t) {
  if (!table) return kKVErrGeneral;
  KVHighscoreTable* d = KVGetDefaultHighscoreTable(stringId);
  if (!d) return kKVErrResourceNotFound;
  KVStatus st = kKVErrGeneral;
  if (d->header.count == table->header.count) {
    std::memcpy(KVGetHighscoreEntries(table), KVGetHighscoreEntries(d), size_t(table->header.count) * 32);
    table->header.version = d->header.version;
    // Must be set before the checksum is computed, because the encoding chooses the formula.
    table->header.encoding = 1;
    table->header.checksum = KVComputeHighscoreChecksum(table);
    st = kKVOk;
  }
  KVDeleteHighscoreTable(d);
  return st;
}

// The running value feeds each step, so the sequence of the scores matters as well as their
// values. Names and extra values are not covered. A null or empty table gives 0.
uint32_t KVComputeHighscoreChecksum(const KVHighscoreTable* table) {
  uint32_t c = 0;
  if (table) {
    const KVHighscoreEntry* e = entriesOf(table);
    for (uint16_t i = 0; i < table->header.count; ++i) {
      // Zero counts as 1, here and in the running value, so an unused entry cannot wipe out the
      // product form below.
      const uint32_t s = e[i].score ? e[i].score : 1;
      const uint32_t cc = c ? c : 1;
      if (table->header.encoding != 0) {
        // For a first score of 1000 this is 0x3E44 ^ 0x1F2C = 0x2168, which the fold to 16 bits
        // leaves unchanged.
        const uint32_t v = (s + kChecksumAddScore) ^ (cc + kChecksumAddRunning);
        c = (v ^ (v >> 16)) & 0xFFFFu;
      } else {
        c = (cc + kChecksumAddRunning) * s;
      }
    }
  }
  return KVPowMod(c & kCipherMask, kCipherExponent, kCipherModulus);
}

// XORs the entries with a byte sequence that depends on the checksum alone, so a second call with
// the same checksum undoes the first. The header stays plain, since it carries the key. Key bytes
// 1, 2, 3, 4 give the masks 4, 5, 7, 10, 14 and so on.
void KVScrambleHighscoreTable(KVHighscoreTable* table) {
  if (!table || table->header.encoding != 1) return;
  uint8_t key[4];
  std::memcpy(key, &table->header.checksum, 4);
  uint8_t r = key[3];
  uint8_t* p = reinterpret_cast<uint8_t*>(KVGetHighscoreEntries(table));
  const uint32_t n = uint32_t(table->header.count) * 32;
  for (uint32_t i = 0; i < n; ++i) {
    p[i] ^= r;
    r = uint8_t(r + key[i % 4]);
  }
}

namespace {
KVStatus readHighscoreTable(KVHighscoreTable* table, uint16_t prefsId) {
  const uint32_t size = KVHighscoreTableSize(table->header.count);
  // Read into a copy: a block that fails its first checks leaves the table alone.
  auto* stored = static_cast<KVHighscoreTable*>(std::calloc(1, size));
  if (!stored) return kKVErrNoMemory;
  KVStatus st = KVReadPreferences(prefsId, true, stored, size);
  // The stored count must describe this very table, or it would index past it.
  if (st == kKVOk && (stored->header.count != table->header.count || stored->header.marker != kKVHighscoreMarker))
    st = kKVErrGeneral;
  if (st != kKVOk) {
    std::free(stored);
    return st;
  }
  // From here the table's old contents are gone; a checksum or version error below leaves the
  // stored ones in it.
  std::memcpy(table, stored, size);
  std::free(stored);
  // Has to precede the checksum test, which works on the plain scores.
  KVScrambleHighscoreTable(table);
  // Names are shown as texts: keep each terminated whatever was stored.
  KVHighscoreEntry* e = KVGetHighscoreEntries(table);
  for (uint16_t i = 0; i < table->header.count; ++i) e[i].name[kKVHighscoreNameLength] = 0;
  if (table->header.checksum != KVComputeHighscoreChecksum(table)) return kKVErrChecksum;
  if (table->header.version != gKVStartup.highscoreVersion) return kKVErrVersion;
  // With a minimum of 1, a table still at encoding 0 is refused.
  if (table->header.encoding < gKVStartup.highscoreMinVersion) return kKVErrVersion;
  return kKVOk;
}
}  // namespace

KVStatus KVReadHighscoreTable(KVHighscoreTable* table, uint16_t prefsId) {
  // The caller's table must already carry its count, because that sets the size of the block to
  // read.
  if (!table || table->header.count >= kKVHighscoreMaxCount) return kKVErrGeneral;
  const KVStatus st = readHighscoreTable(table, prefsId);
  // A table that is there but fails its checks is damage; none is a first start.
  if (st != kKVOk && st != kKVErrNoMemory && KVGetPreferencesSize(prefsId, true) != 0)
    KVNoteSettingsDamage(u"the hall of fame");
  return st;
}


// Scrambles the caller's table in place for the write and restores it afterwards, even when the
// write failed. The checksum must not change between the two calls, or the entries would not come
// back.
KVStatus KVWriteHighscoreTable(KVHighscoreTable* table, uint16_t prefsId) {
  if (!table) return kKVErrGeneral;
  KVScrambleHighscoreTable(table);
  const KVStatus st = KVWritePreferences(prefsId, true, table, KVHighscoreTableSize(table->header.count));
  KVScrambleHighscoreTable(table);
  return st;
}

KVStatus KVDrawHighscoreTable(const KVHighscoreTable* table, int32_t rankX, int32_t nameX, int32_t scoreX,
                              int32_t topY, int32_t lineHeight, int32_t colour) {
  if (!table) return kKVErrGeneral;
  const KVHighscoreEntry* e = entriesOf(table);
  // The first score of 0 ends the drawing, so unused entries at the bottom do not appear.
  for (uint16_t i = 0; i < table->header.count && e[i].score != 0; ++i) {
    const int32_t y = topY + lineHeight * i;
    char16_t text[16];
    if (rankX >= 0) {
      KVFormatString(text, 16, u"%d", int(i + 1));
      KVDrawText(text, rankX, y, 1, colour);
    }
    char16_t name[12];
    std::memcpy(name, e[i].name, sizeof name);
    name[kKVHighscoreNameLength] = 0;
    KVDrawText(name, nameX, y, 0, colour);
    KVFormatString(text, 16, u"%u", unsigned(e[i].score));
    KVDrawText(text, scoreX, y, 2, colour);
  }
  return kKVOk;
}

// Returns the third of three numbers separated by spaces: "1 20 300" gives 300. The first two must
// be numbers as well, or the result is -1, as it is for a missing string.
int16_t KVGetProductNumber() {
  char16_t text[101] = {};
  const int32_t length = KVLoadString(gKVStartup.productStringId, text, 101);
  if (length <= 0) return -1;
  const char16_t* p = text;
  const char16_t* end = text + length;
  int64_t value = 0;
  for (int n = 0; n < 3; ++n) {
    while (p < end && *p == u' ') ++p;
    bool ok = false;
    const char16_t* next = findChar(p, end, u' ');
    value = parseNumber(p, next, true, &ok);
    if (!ok) return -1;
    p = next;
  }
  return int16_t(value);
}

// Appends the lowest bit first, so a field lands reversed: 6 in three bits goes in as 0, 1, 1 and
// adds 2 to the sum. Earlier fields move up, so one word can take 32 bits in all.
void KVPackBits(uint32_t value, uint32_t count, uint32_t* word, uint32_t* sum) {
  for (uint32_t i = 0; i < count && i < 32; ++i) {
    const uint32_t bit = (value >> i) & 1u;
    *word = (*word << 1) | bit;
    if (sum) *sum += bit;
  }
}

// The first word takes 28 bits and the second 29, so both are below the modulus and survive the
// modular power without loss. Field order and widths are part of the code's format. Of tableIndex
// the low four bits are used: 13 goes in as 3 and then 1.
KVStatus KVEncodeHighscore(int16_t productNumber, uint8_t version, uint16_t tableIndex, uint32_t score,
                           uint32_t, uint16_t value, char16_t* code) {
  if (score == 0 || !code) return kKVErrGeneral;
  if (gKVStartup.scoreDivisor == 0) gKVStartup.scoreDivisor = 1;
  // A negative divisor would turn every score into a huge one: count it as 1.
  const uint32_t d = gKVStartup.scoreDivisor > 0 ? uint32_t(gKVStartup.scoreDivisor) : 1u;
  uint32_t s = score / d;
  // Caps the score at 25 bits, the 20 in the first word plus the 5 in the second.
  if (s > 0x1FFFFFFu) s = 0x1FFFFFFu;
  uint32_t ones = 0;
  uint32_t a = 0;
  uint32_t product = uint32_t(int32_t(productNumber) < 0 ? -int32_t(productNumber) : productNumber) % kProductModulus;
  if (product > 255) product = 255;
  KVPackBits(product, 8, &a, &ones);
  KVPackBits(s & 0xFFFFFu, 20, &a, &ones);
  uint32_t b = 0;
  KVPackBits(uint32_t(tableIndex) >> 2, 2, &b, &ones);
  KVPackBits(version, 4, &b, &ones);
  KVPackBits(tableIndex & 3u, 2, &b, &ones);
  KVPackBits(value, 16, &b, &ones);
  // These five bits are left out of the count of ones, so the check symbol does not reflect them.
  KVPackBits(s >> 20, 5, &b, nullptr);
  a = KVPowMod(a, kCipherExponent, kCipherModulus);
  b = KVPowMod(b, kCipherExponent, kCipherModulus);
  int k = 0;
  // Lowest five bits first; six symbols cover the 30 bits a result can need.
  for (int i = 0; i < 6; ++i) code[k++] = KVCodeAlphabet::symbol((a >> (5 * i)) & 31u);
  code[k++] = u' ';
  for (int i = 0; i < 6; ++i) code[k++] = KVCodeAlphabet::symbol((b >> (5 * i)) & 31u);
  code[k++] = u' ';
  code[k++] = KVCodeAlphabet::symbol(ones & 31u);
  // Adds the last five symbols and the terminator, making 20 characters in all.
  KVGetPlatformCode(code + k);
  return kKVOk;
}

// Writes the lowest five bits first; a platform value of 0 gives "NK622".
void KVGetPlatformCode(char16_t* text) {
  const uint32_t v = uint32_t(KVGetPlatform()) + kPlatformCodeOffset;
  for (int i = 0; i < 5; ++i) text[i] = KVCodeAlphabet::symbol((v >> (5 * i)) & 31u);
  text[5] = 0;
}

const char16_t KVCodeAlphabet::kSymbols[33] = u"23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

namespace {
// Maps character codes 0 to 96 back to symbol values at compile time: 'A' gives 8, while '0' gives
// -1.
struct ReverseTable {
  int8_t values[97];
  constexpr ReverseTable() : values() {
    const char* s = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    for (int i = 0; i < 97; ++i) values[i] = -1;
    for (int i = 0; i < 32; ++i) values[int(s[i])] = int8_t(i);
  }
};
constexpr ReverseTable kReverseTable;
}  // namespace

// An array member cannot be initialised from another array, so each element is named in turn.
const int8_t KVCodeAlphabet::kReverse[97] = {
#define R(i) kReverseTable.values[i]
    R(0),  R(1),  R(2),  R(3),  R(4),  R(5),  R(6),  R(7),  R(8),  R(9),  R(10), R(11), R(12), R(13), R(14), R(15),
    R(16), R(17), R(18), R(19), R(20), R(21), R(22), R(23), R(24), R(25), R(26), R(27), R(28), R(29), R(30), R(31),
    R(32), R(33), R(34), R(35), R(36), R(37), R(38), R(39), R(40), R(41), R(42), R(43), R(44), R(45), R(46), R(47),
    R(48), R(49), R(50), R(51), R(52), R(53), R(54), R(55), R(56), R(57), R(58), R(59), R(60), R(61), R(62), R(63),
    R(64), R(65), R(66), R(67), R(68), R(69), R(70), R(71), R(72), R(73), R(74), R(75), R(76), R(77), R(78), R(79),
    R(80), R(81), R(82), R(83), R(84), R(85), R(86), R(87), R(88), R(89), R(90), R(91), R(92), R(93), R(94), R(95),
    R(96),
#undef R
};

char16_t KVCodeAlphabet::symbol(uint32_t value) { return value < 32 ? kSymbols[value] : u'*'; }

// The product is formed in 64 bits, so two 32-bit factors cannot overflow before the reduction.
uint32_t KVMulMod(uint32_t a, uint32_t b, uint32_t modulus) {
  if (modulus == 0) return 0;
  return uint32_t((uint64_t(a) * uint64_t(b)) % modulus);
}

// Square and multiply, one round for each bit of the exponent. For 3^5 mod 7 the result goes 3, 3,
// 5 while the base goes 3, 2, 4.
uint32_t KVPowMod(uint32_t base, uint32_t exponent, uint32_t modulus) {
  if (modulus == 0) return 0;
  // Gives 0 rather than 1 for a modulus of 1, even when the exponent is 0.
  uint32_t result = 1 % modulus;
  uint32_t b = base % modulus;
  while (exponent) {
    if (exponent & 1u) result = KVMulMod(result, b, modulus);
    b = KVMulMod(b, b, modulus);
    exponent >>= 1;
  }
  return result;
}

uint32_t KVPowModEntry(uint32_t base, uint32_t exponent, uint32_t modulus) { return KVPowMod(base, exponent, modulus); }
