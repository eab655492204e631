// The pieces of the random-text service that need no form: which index
// entry of a text table fits the captain and the port, the draw of an entry,
// the widening of a text into a bounded buffer, the filling of placeholders
// and the display form of money.
//
// An index table is a big-endian u16 count and one 4-byte entry per text:
// the text's number, a captain code (0 any; 1..5 the characters 1, 0, 2, 3,
// 4), a port code (0 any; 1..20 the port ids in kAppTextPortOrder) and a
// flag byte nobody reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

// Port ids by port code 1..20.
inline constexpr int16_t kAppTextPortOrder[20] = {19, 18, 10, 15, 7, 20, 17, 6, 8, 16,
                                                  24, 9, 13, 25, 21, 22, 23, 11, 12, 14};
// The characters by captain code 1..5.
inline constexpr int16_t kAppTextCaptainOrder[5] = {1, 0, 2, 3, 4};

// Room for a text as the game tables hold it: longer texts are cut here.
constexpr size_t kAppTableTextLimit = 625;
// Random draws before the entries are walked in order instead: a table in
// which no entry, or only a rare one, fits must not hold the game up.
constexpr int kAppTextDrawLimit = 200;

// The code of a port id (0 for an id that has none) and of a character id.
uint8_t AppTextPortCode(int16_t portId);
uint8_t AppTextCaptainCode(int16_t characterId);
// Whether an entry with these codes serves the captain and the port; a code
// outside the tables serves nobody.
bool AppTextEntryFits(uint8_t captainCode, uint8_t portCode, int16_t characterId, int16_t portId);

// The number of entries the index really holds: its count, but no more than
// its bytes carry (entries when withEntries, else the count alone). 0 for an
// index shorter than its count word.
uint32_t AppTextIndexCount(const uint8_t* index, uint32_t size, bool withEntries);

// Draws an entry (0-based) of an index: with anyEntry the first draw is
// taken; otherwise draws go on until an entry fits, at most
// kAppTextDrawLimit times, after which the first fitting entry in order is
// taken. -1 when the index is empty or nothing fits.
int32_t AppPickTextEntry(const uint8_t* index, uint32_t size, bool anyEntry, int16_t characterId, int16_t portId);

// The 8-bit text of size bytes (up to its 0) widened into out, at most
// kAppTableTextLimit characters and never more than capacity - 1; always
// ended by 0 when capacity is at least 1.
void AppWidenTableText(const uint8_t* text, uint32_t size, char16_t* out, size_t capacity);

// A placeholder and what it becomes; an absent value empties it.
struct AppPlaceholder {
  const char16_t* name;
  const char16_t* value;
};
// Replaces each placeholder in order at its first occurrence, inside the
// buffer's capacity (what does not fit is cut). 0, or -9 without memory.
KVStatus AppFillPlaceholders(char16_t* text, size_t capacity, const AppPlaceholder* list, size_t count);

// The words that money is written with: the separator before a word, the
// text for amounts near the cap, and the words for millions and billions.
struct AppMoneyWords {
  const char16_t* separator;
  const char16_t* nearCap;
  const char16_t* millions;
  const char16_t* billions;
};
// The amount as the screens show it: digits grouped by commas; 8 or 9
// digits shortened to millions, 10 or more to billions; with capped set, an
// amount of 1,950,000,000 or more is the near-cap text. out holds capacity
// characters (the screens pass at least 50).
void AppFormatMoney(int64_t amount, bool capped, const AppMoneyWords& words, char16_t* out, size_t capacity);
