/*
 * Picks a text entry from a byte table, widens its text, fills in placeholders and formats money
 * amounts. Picking first bounds the entry count by the bytes present, then draws at random and
 * tests each drawn entry's captain and port codes. Nothing here keeps state between calls; results
 * go into buffers the caller owns, limited by the capacity passed in.
 */
#include "game/model/app_random_text.h"

#include "framework/kvf_utilities.h"
#include "game/model/app_rutools_largenumber.h"

namespace {

constexpr uint32_t kEntrySize = 4;

bool entryFits(const uint8_t* index, uint32_t entry, int16_t characterId, int16_t portId) {
  // The first 2 bytes are the count, so entry 3 starts at byte 14; its bytes 1 and 2 are the
  // captain and port codes.
  const uint8_t* e = index + 2 + entry * kEntrySize;
  return AppTextEntryFits(e[1], e[2], characterId, portId);
}

}  // namespace

uint8_t AppTextPortCode(int16_t portId) {
  for (int i = 0; i < 20; ++i)
    if (kAppTextPortOrder[i] == portId) return uint8_t(i + 1);
  return 0;
}

uint8_t AppTextCaptainCode(int16_t characterId) {
  for (int i = 0; i < 5; ++i)
    if (kAppTextCaptainOrder[i] == characterId) return uint8_t(i + 1);
  return 0;
}

bool AppTextEntryFits(uint8_t captainCode, uint8_t portCode, int16_t characterId, int16_t portId) {
  // The range test must come before the lookup, since the code comes from table data and would
  // otherwise index past the array.
  const bool captain = captainCode == 0 || (captainCode <= 5 && kAppTextCaptainOrder[captainCode - 1] == characterId);
  const bool port = portCode == 0 || (portCode <= 20 && kAppTextPortOrder[portCode - 1] == portId);
  return captain && port;
}

uint32_t AppTextIndexCount(const uint8_t* index, uint32_t size, bool withEntries) {
  if (!index || size < 2) return 0;
  const uint32_t count = uint32_t(index[0]) << 8 | index[1];
  if (!withEntries) return count;
  // An index of 22 bytes holds (22 - 2) / 4 = 5 entries, so a stated count of 10 is lowered to 5.
  const uint32_t held = (size - 2) / kEntrySize;
  return count < held ? count : held;
}

int32_t AppPickTextEntry(const uint8_t* index, uint32_t size, bool anyEntry, int16_t characterId, int16_t portId) {
  const uint32_t count = AppTextIndexCount(index, size, !anyEntry);
  if (count == 0) return -1;
  // Entry bytes are not read in this case, which is why the count was taken without limiting it to
  // the entries held.
  if (anyEntry) return int32_t(KVFRandom(count));
  for (int draw = 0; draw < kAppTextDrawLimit; ++draw) {
    const uint32_t r = uint32_t(KVFRandom(count));
    if (entryFits(index, r, characterId, portId)) return int32_t(r);
  }
  // Walking in order settles whether a fitting entry exists at all, which random draws cannot
  // prove.
  for (uint32_t r = 0; r < count; ++r)
    if (entryFits(index, r, characterId, portId)) return int32_t(r);
  return -1;
}

void AppWidenTableText(const uint8_t* text, uint32_t size, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  size_t n = 0;
  // The test on n + 1 keeps one place free for the terminator.
  for (; text && n < size && n < kAppTableTextLimit && n + 1 < capacity && text[n] != 0; ++n)
    out[n] = char16_t(text[n]);
  out[n] = 0;
}

KVStatus AppFillPlaceholders(char16_t* text, size_t capacity, const AppPlaceholder* list, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Each step works on the text left by the one before. A failure returns at once, and the
    // replacements already made stay.
    const KVStatus st = KVFWStrReplace(text, capacity, list[i].name, list[i].value ? list[i].value : u"");
    if (st < 0) return st;
  }
  return kKVOk;
}

void AppFormatMoney(int64_t amount, bool capped, const AppMoneyWords& words, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (capped && amount >= 1950000000) {
    KVFWStrCopy(out, capacity, words.nearCap ? words.nearCap : u"");
    return;
  }
  // The magnitude as unsigned, so that the lowest amount has one too.
  const uint64_t magnitude = amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
  // The digit count chooses the unit, and the division drops the remainder: 1234567 has 7 digits
  // and stays "1,234,567", while 12345678 has 8 and becomes 12 with the millions word.
  int digits = 1;
  for (uint64_t v = magnitude; v >= 10; v /= 10) ++digits;
  uint64_t kept = magnitude;
  const char16_t* suffix = nullptr;
  if (digits >= 10) {
    kept = magnitude / 1000000000u;
    suffix = words.billions;
  } else if (digits >= 8) {
    kept = magnitude / 1000000u;
    suffix = words.millions;
  }
  // At most ten digits are kept, 13 characters with their commas.
  char16_t grouped[CRUToolsLargeNumber::kMaxCharacters + 1];
  CRUToolsLargeNumber::makeLongNumberString(int64_t(kept), grouped, true);
  // The sign is written here because makeLongNumberString receives only the magnitude and has no
  // sign of its own.
  KVFWStrCopy(out, capacity, amount < 0 ? u"-" : u"");
  KVFWStrCat(out, capacity, grouped);
  if (suffix) {
    KVFWStrCat(out, capacity, words.separator ? words.separator : u"");
    KVFWStrCat(out, capacity, suffix);
  }
}
