// The form-free half of the random texts: which index entries serve which
// captain and port, the draw (ending even when nothing or little fits), the
// widening and the placeholders inside bounded buffers, and money as the
// screens show it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "game/model/app_random_text.h"

namespace {

// Checks the random-text functions directly, with no application running. Draw tests build a small
// byte table with index(), pass it to the picker with a character and a port, and compare the
// entry number that comes back, where -1 means none. The widening and filling tests allocate one
// unit more than the capacity they pass on and set it to '#', so a write past the end shows up.
// This helper wraps pointers as strings so that comparisons look at the characters and not at the
// addresses.
std::u16string u16(const char16_t* s) { return s; }

// The two codes that decide whom an entry serves; 0 in either place lets everybody through on that
// side.
struct Code {
  uint8_t captain, port;
};

// Builds the table the picker reads: a two-byte count, high byte first, then four bytes per entry
// holding a running number from 1, the captain code, the port code and 0. For example {{2, 0}, {0,
// 9}} becomes 0 2, 1 2 0 0, 2 0 9 0. The running number is a single byte, so it would wrap after
// 255 entries.
std::vector<uint8_t> index(const std::vector<Code>& codes) {
  std::vector<uint8_t> b = {uint8_t(codes.size() >> 8), uint8_t(codes.size())};
  for (size_t i = 0; i < codes.size(); ++i) b.insert(b.end(), {uint8_t(i + 1), codes[i].captain, codes[i].port, 0});
  return b;
}

TEST(RandomText, CaptainAndPortCodes) {
  const struct {
    uint8_t captain, port;
    int16_t character, portId;
    bool fits;
  } cases[] = {
      {0, 0, 5, 6, true},     // any captain, any port; the composed captain too
      {1, 0, 1, 6, true},     // code 1 is character 1
      {2, 0, 0, 6, true},     // code 2 is character 0
      {2, 0, 1, 6, false},
      {3, 0, 2, 6, true},     {4, 0, 3, 6, true},  {5, 0, 4, 6, true},
      {5, 0, 5, 6, false},    // the composed captain is served by code 0 only
      {0, 1, 0, 19, true},    // port code 1 is port 19
      {0, 8, 0, 6, true},     // port code 8 is port 6
      {0, 20, 0, 14, true},   // the last port code
      {0, 8, 0, 7, false},
      {6, 0, 0, 6, false},    // codes outside the tables serve nobody
      {0, 21, 0, 6, false},
      {5, 5, 4, 7, true},     {5, 5, 4, 8, false},
  };
  // Both codes must accept the request: {5, 5} serves character 4 at port 7, yet fails for the
  // same character at port 8 on the port code alone.
  for (const auto& c : cases)
    EXPECT_EQ(AppTextEntryFits(c.captain, c.port, c.character, c.portId), c.fits)
        << int(c.captain) << " " << int(c.port) << " for " << c.character << " at " << c.portId;
  // The order table is 0-based while codes start at 1, hence code - 1; looking a listed port up
  // again must return the code it came from. A port not in the table, such as 26, gives 0, the
  // same code that means any port.
  for (int code = 1; code <= 20; ++code) EXPECT_EQ(AppTextPortCode(kAppTextPortOrder[code - 1]), code) << code;
  EXPECT_EQ(AppTextPortCode(26), 0);
  EXPECT_EQ(AppTextCaptainCode(0), 2);
  EXPECT_EQ(AppTextCaptainCode(5), 0);
}

TEST(RandomText, DrawsOnlyFittingEntriesAndAlwaysEnds) {
  // A fixed seed makes the sequence of draws the same on each run.
  KVSeedRandom(7);
  // Entries 0 and 2 serve character 3 at port 7; 1 only character 0; 3 only port 8.
  const std::vector<uint8_t> mixed = index({{4, 0}, {2, 0}, {0, 5}, {0, 9}});
  bool seen[4] = {};
  for (int i = 0; i < 200; ++i) {
    const int32_t r = AppPickTextEntry(mixed.data(), uint32_t(mixed.size()), false, 3, 7);
    // This has to stop the test rather than just record a failure, because r is the subscript of
    // seen on the next line and -1 would write outside the array.
    ASSERT_TRUE(r == 0 || r == 2) << r;
    seen[r] = true;
  }
  EXPECT_TRUE(seen[0] && seen[2]);

  // One fitting entry among many is still found once the draws give up.
  std::vector<Code> rare(250, Code{2, 0});
  // The other 249 entries carry code 2, which is character 0, so a request for character 4 can
  // only be met by the last one.
  rare[249] = Code{0, 0};
  const std::vector<uint8_t> rareIndex = index(rare);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AppPickTextEntry(rareIndex.data(), uint32_t(rareIndex.size()), false, 4, 6), 249);

  // Nothing fits: no entry, and no endless draw.
  const std::vector<uint8_t> none = index({{2, 0}, {0, 9}});
  EXPECT_EQ(AppPickTextEntry(none.data(), uint32_t(none.size()), false, 4, 7), -1);

  // The building and name tables take the first draw, codes or not.
  const std::vector<uint8_t> countOnly = {0, 3};
  // These two bytes hold the count 3 and no entries at all, so the picker must answer 0 to 2 from
  // the count alone without reading codes behind it.
  for (int i = 0; i < 20; ++i) {
    const int32_t r = AppPickTextEntry(countOnly.data(), 2, true, 0, 6);
    EXPECT_TRUE(r >= 0 && r < 3) << r;
  }
}

TEST(RandomText, IndexCountsAreCheckedAgainstTheirBytes) {
  const std::vector<uint8_t> full = index({{0, 0}, {0, 0}, {0, 0}});
  // With entries expected, the count is the smaller of the count word and the whole entries
  // present. Three entries take 2 + 12 = 14 bytes; with 13 left, (13 - 2) / 4 gives 2. Without
  // entries the count word stands as it is, so {0, 7} gives 7.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool withEntries;
    uint32_t count;
  } cases[] = {
      {"whole", full, true, 3},
      {"cut inside its third entry", std::vector<uint8_t>(full.begin(), full.end() - 1), true, 2},
      {"a count far above its entries", {0xFF, 0xFF, 1, 0, 0, 0}, true, 1},
      {"the count word cut", {0}, true, 0},
      {"the count alone", {0, 7}, false, 7},
      {"empty", {}, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppTextIndexCount(c.bytes.data(), uint32_t(c.bytes.size()), c.withEntries), c.count) << c.what;
    // The picker's flag has the opposite sense: true means the codes are not consulted, which
    // suits a table holding just its count.
    const int32_t r = AppPickTextEntry(c.bytes.data(), uint32_t(c.bytes.size()), !c.withEntries, 0, 6);
    // The count is cast to signed so that -1 compares below 0; as an unsigned value it would be
    // larger than every count.
    EXPECT_LT(r, int32_t(c.count)) << c.what;
    if (c.count == 0) {
      EXPECT_EQ(r, -1) << c.what;
    }
  }
}

TEST(RandomText, WideningStopsAtTheTextTheLimitAndTheBuffer) {
  // Longer than the table limit but shorter than the 1000 units offered, so in the third case the
  // limit does the cutting, and in the last the buffer of 10 does, leaving 9 letters and the
  // terminator.
  std::vector<uint8_t> longText(900, 'a');
  longText.push_back(0);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t capacity;
    size_t length;
  } cases[] = {
      {"ends at its 0", {'S', 'a', 'i', 'l', 0, 'x'}, 1000, 4},
      {"no 0: ends with its bytes", {'S', 'a', 'i', 'l'}, 1000, 4},
      {"longer than the tables' limit", longText, 1000, kAppTableTextLimit},
      {"longer than the buffer", longText, 10, 9},
  };
  for (const auto& c : cases) {
    std::vector<char16_t> out(c.capacity + 1, u'#');
    AppWidenTableText(c.bytes.data(), uint32_t(c.bytes.size()), out.data(), c.capacity);
    EXPECT_EQ(std::u16string(out.data()).size(), c.length) << c.what;
    EXPECT_EQ(out[c.capacity], u'#') << c.what << ": written past the buffer";
  }
}

TEST(RandomText, PlaceholdersAtTheirFirstOccurrenceInsideTheBuffer) {
  // The closing brace is part of each name, so {player} does not match the start of
  // {player.lastname}.
  const AppPlaceholder general[] = {{u"{player}", u"Anne Bonny"},
                                    {u"{player.lastname}", u"Bonny"},
                                    {u"{player.firstname}", u"Anne"},
                                    {u"{shipname}", u"Sea Lark"},
                                    {u"{port}", u"Nassau"}};
  const struct {
    const char* what;
    const char16_t* text;
    size_t capacity;
    const char16_t* result;
  } cases[] = {
      {"each filled once", u"{player.firstname} of the {shipname} hails {port}.", 100, u"Anne of the Sea Lark hails Nassau."},
      {"the second occurrence stays", u"{player.lastname}! {player.lastname}!", 100, u"Bonny! {player.lastname}!"},
      {"the full name beside its parts", u"{player} ({player.lastname})", 100, u"Anne Bonny (Bonny)"},
      {"others are left for the caller", u"{good} in {port}", 100, u"{good} in Nassau"},
      {"cut at the buffer", u"Ahoy, {player}, captain of the {shipname}", 20, u"Ahoy, Anne Bonny, c"},
  };
  for (const auto& c : cases) {
    std::vector<char16_t> buffer(c.capacity + 1, u'#');
    // The template itself is cut to the capacity and kept terminated after every character. With
    // capacity 20 the buffer starts as "Ahoy, {player}, cap", 19 characters; the longer name then
    // pushes the tail out, leaving "Ahoy, Anne Bonny, c", again 19.
    for (size_t i = 0; c.text[i] && i + 1 < c.capacity; ++i) buffer[i] = c.text[i], buffer[i + 1] = 0;
    ASSERT_EQ(AppFillPlaceholders(buffer.data(), c.capacity, general, 5), 0) << c.what;
    EXPECT_EQ(u16(buffer.data()), u16(c.result)) << c.what;
    EXPECT_EQ(buffer[c.capacity], u'#') << c.what << ": written past the buffer";
  }
  // A captain that does not exist yet leaves its placeholders empty.
  const AppPlaceholder nobody[] = {{u"{player}", nullptr}, {u"{port}", u"Havana"}};
  char16_t text[64] = u"Welcome, {player}, to {port}.";
  ASSERT_EQ(AppFillPlaceholders(text, 64, nobody, 2), 0);
  EXPECT_EQ(u16(text), u16(u"Welcome, , to Havana."));
}

TEST(RandomText, MoneyAsTheScreensShowIt) {
  const AppMoneyWords words{u" ", u"a king's ransom", u"million", u"billion"};
  // Large amounts are cut down, not rounded: 1,949,999,999 reads as 1 billion. When capped, the
  // fixed phrase takes over from 1,950,000,000. The smallest 64-bit value is included because its
  // magnitude does not fit the signed type, so plain negation would overflow.
  const struct {
    int64_t amount;
    bool capped;
    const char16_t* text;
  } cases[] = {
      {0, true, u"0"},
      {999, true, u"999"},
      {1000, true, u"1,000"},
      {1234567, true, u"1,234,567"},
      {9999999, true, u"9,999,999"},
      {12345678, true, u"12 million"},
      {123456789, true, u"123 million"},
      {1234567890123, false, u"1,234 billion"},
      {1949999999, true, u"1 billion"},
      {1950000000, true, u"a king's ransom"},
      {1950000000, false, u"1 billion"},
      {2000000000, true, u"a king's ransom"},
      {-1234567, true, u"-1,234,567"},
      {-12345678, true, u"-12 million"},
      {std::numeric_limits<int64_t>::max(), false, u"9,223,372,036 billion"},
      {std::numeric_limits<int64_t>::min(), false, u"-9,223,372,036 billion"},
  };
  for (const auto& c : cases) {
    char16_t out[50];
    AppFormatMoney(c.amount, c.capped, words, out, 50);
    EXPECT_EQ(u16(out), u16(c.text)) << c.amount;
  }
  // The formatter is told 5 of the 6 units: four characters of "12 million" and the terminator
  // fit, and the sixth must keep its '#'.
  char16_t small[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  AppFormatMoney(12345678, false, words, small, 5);
  EXPECT_EQ(u16(small), u16(u"12 m"));
  EXPECT_EQ(small[5], u'#');
}

}  // namespace
