// The calendar and the captain's log: the weekly step with its month change
// and the monthly update it asks of the root form, the date text, the log's
// ring, and their saved blocks (exact bytes, round trips, damaged bodies).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "platform/pf_headless.h"
#include "tests/framework/headless_app.h"
#include "tests/game/world_fixture.h"

namespace {

using worldtest::load;
using worldtest::monthlyUpdate;
using worldtest::save;
using worldtest::SpyWorld;

TEST(WorldCalendar, StartsOnTheFirstOfJanuaryOfTheModesYear) {
  // The constructor alone sets the date from the mode; init() is not needed for that. It fails
  // here because the world was given no application.
  for (auto [mode, year] : {std::pair{1, 1700}, std::pair{0, 1705}}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    SpyWorld world(nullptr, uint8_t(mode));
    COBJDate date(&world);
    EXPECT_EQ(date.getTypeId(), 4121);
    EXPECT_EQ(date.m_year, year);
    EXPECT_EQ(date.m_month, 1);
    EXPECT_EQ(date.m_day, 1);
    EXPECT_EQ(date.m_daySuffixId, 2363);
    EXPECT_EQ(date.init(), kKVErrMissingOwner) << "no application above the root form";
  }
}

TEST(WorldCalendar, AWeekPassesAndCrossesIntoTheNextMonthOnce) {
  // The day goes up by 7 and, past the end of the month, loses that month's length: 29 January
  // gives 36 - 31 = 5 February, and 26 February gives 33 - 29 = 4 in 1704 but 33 - 28 = 5 in 1700.
  // Month 13 has length 0 and does not wrap: 20 becomes 27.
  struct Case {
    int day, month, year;
    int toDay, toMonth, toYear;
    bool newMonth;
  } cases[] = {
      {1, 1, 1700, 8, 1, 1700, false},   {29, 1, 1700, 5, 2, 1700, true},     {26, 2, 1704, 4, 3, 1704, true},
      {22, 2, 1704, 29, 2, 1704, false},  // leap year
      {26, 2, 1705, 5, 3, 1705, true},   {22, 2, 1705, 1, 3, 1705, true},     {26, 2, 1700, 5, 3, 1700, true},
      {26, 2, 2000, 4, 3, 2000, true},  // by 100 not, by 400 again
      {24, 4, 1701, 1, 5, 1701, true},   {24, 3, 1701, 31, 3, 1701, false},   {25, 12, 1700, 1, 1, 1701, true},
      {31, 12, 1799, 7, 1, 1800, true},  {20, 13, 1700, 27, 13, 1700, false},  // no month of its own: only the day
                                                                               // moves
  };
  for (const Case& c : cases) {
    SpyWorld world(nullptr, 1);
    COBJDate date(&world);
    // The fields are set directly and the suffix is left at that of day 1, so the suffix check
    // below shows that advanceWeek() renews it.
    date.m_day = uint8_t(c.day);
    date.m_month = uint8_t(c.month);
    date.m_year = uint16_t(c.year);
    date.advanceWeek();
    const std::string at = std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year);
    EXPECT_EQ(date.m_day, c.toDay) << at;
    EXPECT_EQ(date.m_month, c.toMonth) << at;
    EXPECT_EQ(date.m_year, c.toYear) << at;
    EXPECT_EQ(date.m_daySuffixId, COBJDate::daySuffixTextId(uint8_t(c.toDay))) << at;
    // The update is asked for with the number of the new month, and a week that stays within its
    // month asks for nothing.
    EXPECT_EQ(world.calls, c.newMonth ? monthlyUpdate(c.toMonth) : std::vector<std::string>{}) << at;
  }
}

TEST(WorldCalendar, WeeksFromTheFirstDayOfStoryMode) {
  SpyWorld world(nullptr, 1);
  COBJDate date(&world);
  std::vector<int> days;
  for (int week = 0; week < 5; ++week) {
    date.advanceWeek();
    days.push_back(date.m_day);
  }
  EXPECT_EQ(days, (std::vector<int>{8, 15, 22, 29, 5}));
  EXPECT_EQ(date.m_month, 2);
  EXPECT_EQ(world.calls, monthlyUpdate(2));
  // A year of weeks: twelve month changes, the last into January of 1701.
  world.calls.clear();
  // 52 weeks are 364 days. The way from 5 February 1700 leads over the end of that February, which
  // has 28 days, so a full 365 days would reach 5 February again and 364 stop one day short.
  for (int week = 0; week < 52; ++week) date.advanceWeek();
  // Each month change makes four calls. The twelve changes are March 1700 to February 1701.
  EXPECT_EQ(world.calls.size(), 4u * 12u);
  EXPECT_EQ(date.m_year, 1701);
  EXPECT_EQ(date.m_month, 2);
  EXPECT_EQ(date.m_day, 4);  // 5 February + 364 days, 1701 is no leap year
}

TEST(WorldCalendar, LeapYearsSuffixesAndMonthNames) {
  // A century year is a leap year only when 400 divides it, so 1800 is not one and 2000 is.
  for (auto [year, leap] : {std::pair{1700, false}, std::pair{1704, true}, std::pair{1705, false},
                            std::pair{1800, false}, std::pair{2000, true}}) {
    EXPECT_EQ(COBJDate::isLeapYear(uint16_t(year)), leap) << year;
    EXPECT_EQ(COBJDate::monthLength(2, uint16_t(year)), leap ? 29 : 28) << year;
  }
  // A month outside 1 to 12 has length 0 rather than the length of some neighbour.
  EXPECT_EQ(COBJDate::monthLength(0, 1700), 0);
  EXPECT_EQ(COBJDate::monthLength(13, 1700), 0);
  // Days 11 to 13 take the general suffix although they end in 1, 2 and 3; 21 to 23 and 31 follow
  // their last digit again.
  for (auto [day, suffix] : {std::pair{1, 2363}, std::pair{2, 2364}, std::pair{3, 2365}, std::pair{4, 2366},
                             std::pair{11, 2366}, std::pair{12, 2366}, std::pair{13, 2366}, std::pair{21, 2363},
                             std::pair{22, 2364}, std::pair{23, 2365}, std::pair{24, 2366}, std::pair{31, 2363}})
    EXPECT_EQ(COBJDate::daySuffixTextId(uint8_t(day)), suffix) << day;
  // The id is 2350 plus the month. Numbers outside the year, 0 and 13 here, end at December's
  // 2362.
  for (auto [month, id] :
       {std::pair{1, 2351}, std::pair{11, 2361}, std::pair{12, 2362}, std::pair{0, 2362}, std::pair{13, 2362}})
    EXPECT_EQ(COBJDate::getMonthShortNameTextId(uint8_t(month)), id) << month;
}

TEST(WorldCalendar, DateTextFromTheDeliveredStrings) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  // With an application behind the world, init() succeeds and the strings can be read.
  SpyWorld world(run.app(), 1);
  COBJDate date(&world);
  EXPECT_EQ(date.init(), kKVOk);
  char16_t text[COBJDate::kTextCapacity];
  // The arguments are day, month, year and suffix id, while the text puts the month first. Suffix
  // 2363 adds no visible letters to the result.
  date.formatDate(1, 1, 1700, 2363, text, COBJDate::kTextCapacity);
  EXPECT_EQ(std::u16string(text), u"Jan 1 1700");
  date.formatDate(22, 12, 1712, 2364, text, COBJDate::kTextCapacity);
  EXPECT_EQ(std::u16string(text), u"Dec 22 1712");
  date.formatDate(3, 9, 1705, 1, text, COBJDate::kTextCapacity);
  EXPECT_EQ(std::u16string(text), u"Sep 3 1705") << "a missing suffix string is left out";
  // A capacity of 6 counts the terminator, so five characters are left for the text.
  date.formatDate(3, 9, 1705, 2365, text, 6);
  EXPECT_EQ(std::u16string(text), u"Sep 3") << "cut to the buffer";
}

TEST(WorldCalendar, SavedBlockIsSixBytesAndRoundTrips) {
  SpyWorld world(nullptr, 1);
  COBJDate date(&world);
  date.m_day = 14;
  date.m_month = 3;
  date.m_year = 1704;
  // The day was written directly, so the suffix has to be renewed by hand. Without it the block
  // would carry the suffix of day 1, and load() refuses a suffix that does not match the day.
  date.updateDaySuffix();
  const std::vector<uint8_t> bytes = save(date);
  // Month, day, then suffix id and year with the high byte first: 0x093E is 2366, the suffix of
  // day 14, and 0x06A8 is 1704.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 14, 0x09, 0x3E, 0x06, 0xA8}));
  COBJDate copy(&world);
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_EQ(copy.m_day, 14);
  EXPECT_EQ(copy.m_month, 3);
  EXPECT_EQ(copy.m_year, 1704);
  EXPECT_EQ(save(copy), bytes);
  std::vector<uint8_t> leapDay = {2, 29, 0x09, 0x3E, 0x06, 0xA8};
  EXPECT_EQ(load(copy, leapDay), kKVOk) << "29 February of a leap year";
}

TEST(WorldCalendar, DamagedSavedBodiesAreRefusedWhole) {
  // Each row is wrong in one respect, so that no second error can cause the refusal: the day 31
  // row for April, for example, carries the right suffix, 0x093B or 2363. The last row lacks its
  // sixth byte and gives the stream's own error.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    KVStatus status;
  } cases[] = {
      {"month 0", {0, 1, 0x09, 0x3B, 0x06, 0xA4}, kKVErrNoStoredData},
      {"month 13", {13, 1, 0x09, 0x3B, 0x06, 0xA4}, kKVErrNoStoredData},
      {"day 0", {1, 0, 0x09, 0x3E, 0x06, 0xA4}, kKVErrNoStoredData},
      {"day 32", {1, 32, 0x09, 0x3E, 0x06, 0xA4}, kKVErrNoStoredData},
      {"30 February", {2, 30, 0x09, 0x3E, 0x06, 0xA4}, kKVErrNoStoredData},
      {"29 February 1705", {2, 29, 0x09, 0x3E, 0x06, 0xA9}, kKVErrNoStoredData},
      {"31 April", {4, 31, 0x09, 0x3B, 0x06, 0xA4}, kKVErrNoStoredData},
      {"suffix of another day", {1, 1, 0x09, 0x3E, 0x06, 0xA4}, kKVErrNoStoredData},
      {"short body", {1, 1, 0x09, 0x3B, 0x06}, kKVErrStreamOverrun},
  };
  for (const Case& c : cases) {
    SpyWorld world(nullptr, 1);
    COBJDate date(&world);
    // Moves the date to 8 January, away from its starting value. A load that reset the date
    // instead of leaving it alone would otherwise go unnoticed.
    date.advanceWeek();
    const std::vector<uint8_t> before = save(date);
    EXPECT_EQ(load(date, c.bytes), c.status) << c.what;
    EXPECT_EQ(save(date), before) << c.what << ": nothing is taken over";
  }
}

// The log writes through the program's message box, so it runs on a started program.
class WorldLog : public ::testing::Test {
 protected:
  // The program has to start first, because the world takes its application. The log dates its
  // entries from the world's calendar, so that is set before any entry is written. Boxes shown
  // during the start are cleared so that a test counts only its own.
  void SetUp() override {
    ASSERT_TRUE(run.start(240, 320));
    world = std::make_unique<SpyWorld>(run.app(), 1);
    date = std::make_unique<COBJDate>(world.get());
    world->calendar = date.get();
    pf::headless::clearBoxes();
  }
  // Members are destroyed from the last to the first, so the date goes before the world it points
  // to, and both before the program.
  kvtest::HeadlessApp run;
  std::unique_ptr<SpyWorld> world;
  std::unique_ptr<COBJDate> date;
};

TEST_F(WorldLog, TheFiftyFirstEntryOverwritesTheOldestWithTheDateOfWriting) {
  COBJLog log(world.get());
  EXPECT_EQ(log.getTypeId(), 4136);
  EXPECT_EQ(log.m_nextIndex, 0);
  // A year of 0 is how an entry not yet written looks.
  for (const COBJLog::Entry& e : log.m_entries) EXPECT_EQ(e.year, 0);
  // One entry a week, starting on 1 January 1700, so entry i bears the date i weeks later; entry 5
  // falls on 5 February. Fifty entries fill the ring and bring the next index back to 0.
  for (int i = 0; i < 50; ++i) {
    const std::u16string text = u"entry " + std::u16string(1, char16_t(u'A' + i % 26));
    EXPECT_EQ(std::u16string(log.addEntry(text.c_str())), text);
    date->advanceWeek();
  }
  EXPECT_EQ(log.m_nextIndex, 0) << "the ring wrapped";
  EXPECT_EQ(log.m_entries[0].day, 1);
  EXPECT_EQ(log.m_entries[0].month, 1);
  EXPECT_EQ(log.m_entries[0].year, 1700);
  EXPECT_EQ(log.m_entries[0].daySuffixId, 2363);
  EXPECT_EQ(log.m_entries[5].day, 5) << "written on 5 February";
  EXPECT_EQ(log.m_entries[5].month, 2);
  // Goes into slot 0 with the date now on the calendar, not the one that the slot held.
  log.addEntry(u"fifty-first");
  EXPECT_EQ(log.m_nextIndex, 1);
  EXPECT_EQ(std::u16string(log.m_entries[0].text), u"fifty-first");
  EXPECT_EQ(log.m_entries[0].year, date->m_year);
  EXPECT_EQ(log.m_entries[0].month, date->m_month);
  EXPECT_EQ(log.m_entries[0].day, date->m_day);
  EXPECT_EQ(std::u16string(log.m_entries[1].text), u"entry B") << "the next oldest stays";
  EXPECT_TRUE(pf::headless::boxes().empty());
}

TEST_F(WorldLog, TextsThatDoNotFitAreCutAndTheLongestAnnounced) {
  struct Case {
    size_t length;
    size_t kept;
    bool message;
  } cases[] = {{124, 124, false}, {125, 124, false}, {126, 124, true}, {300, 124, true}};
  // An entry has 125 places, one of them for the terminator. A text of 125 characters loses its
  // last one without a message; the message starts at 126.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    COBJLog log(world.get());
    log.m_entries[0].text[124] = u'x';  // a stale character where the terminator must go
    pf::headless::clearBoxes();
    const std::u16string text(c.length, u'w');
    const std::u16string kept(log.addEntry(text.c_str()));
    // The returned text is the one stored, already cut, not the one passed in.
    EXPECT_EQ(kept, std::u16string(c.kept, u'w')) << c.length;
    EXPECT_EQ(log.m_entries[0].text[124], 0) << c.length;
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), c.message ? 1u : 0u) << c.length;
    if (c.message) {
      EXPECT_EQ(boxes[0].text, u"Error: Log string too long");
      EXPECT_EQ(boxes[0].caption, u"Application Message");
    }
  }
}

TEST_F(WorldLog, SavedBlockKeepsEightBitTextAndRoundTrips) {
  COBJLog log(world.get());
  log.addEntry(u"Sailed from \u0141isbon");  // a character above 255
  date->advanceWeek();
  log.addEntry(u"Bought wine");
  const std::vector<uint8_t> bytes = save(log);
  // Two bytes of next index and 50 entries of 131 bytes, each 125 of text and 6 of date: 2 + 50 *
  // 131 = 6552.
  ASSERT_EQ(bytes.size(), 6552u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 2) << "next index";
  // "Sailed from " is 12 characters long, so the wide letter stands at position 12 of entry 0's
  // text. 0x0141 keeps 0x41, which is the A that the loaded copy shows.
  EXPECT_EQ(bytes[2 + 12], 0x41) << "the low 8 bits of the wide character";
  // 2 + 131 + 125 = 258. The six bytes there have the calendar's own layout: month 1, day 8,
  // suffix 2366, year 1700.
  const size_t date1 = 2 + 131 + 125;  // entry 1 after its text
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + date1, bytes.begin() + date1 + 6),
            (std::vector<uint8_t>{1, 8, 0x09, 0x3E, 0x06, 0xA4}));
  COBJLog copy(world.get());
  ASSERT_EQ(load(copy, bytes), kKVOk);
  EXPECT_EQ(copy.m_nextIndex, 2);
  EXPECT_EQ(std::u16string(copy.m_entries[0].text), u"Sailed from Aisbon");
  EXPECT_EQ(copy.m_entries[1].day, 8);
  // The wide letter was already narrowed by the first save, so a second one changes nothing more.
  EXPECT_EQ(save(copy), bytes);
}

TEST_F(WorldLog, DamagedSavedBodiesAreRefusedWhole) {
  COBJLog source(world.get());
  source.addEntry(u"First day");
  const std::vector<uint8_t> good = save(source);
  // With 125 bytes of text and 6 of date per entry, entry 0 starts at 2, its date at 127 and entry
  // 1 at 133.
  const size_t entry0 = 2, dateOf0 = entry0 + 125, entry1 = entry0 + 131;
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    KVStatus status;
  } cases[] = {
      {"next index 50", 0, {0, 50}, kKVErrNoStoredData},
      {"next index 0xFFFF", 0, {0xFF, 0xFF}, kKVErrNoStoredData},
      {"written entry in month 13", dateOf0, {13}, kKVErrNoStoredData},
      {"written entry on day 0", dateOf0 + 1, {0}, kKVErrNoStoredData},
      {"written entry with another day's suffix", dateOf0 + 2, {0x09, 0x3D}, kKVErrNoStoredData},
      {"text without its terminator", entry1, std::vector<uint8_t>(125, 'a'), kKVErrNoStoredData},
  };
  for (const Case& c : cases) {
    COBJLog log(world.get());
    // Two entries where the source has one, with other texts, so that even a partly loaded body
    // would change the saved bytes.
    log.addEntry(u"Kept");
    log.addEntry(u"Also kept");
    const std::vector<uint8_t> before = save(log);
    std::vector<uint8_t> bytes = good;
    // Overwrites bytes in place and keeps the length, so a refusal comes from the content and not
    // from the stream running out.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
    EXPECT_EQ(load(log, bytes), c.status) << c.what;
    EXPECT_EQ(save(log), before) << c.what << ": nothing is taken over";
  }
  COBJLog log(world.get());
  log.addEntry(u"Kept");
  const std::vector<uint8_t> before = save(log);
  // One byte is missing at the very end, so everything before it has been readable, and still the
  // log must keep its old content.
  EXPECT_EQ(load(log, std::vector<uint8_t>(good.begin(), good.end() - 1)), kKVErrStreamOverrun);
  EXPECT_EQ(save(log), before);
}

}  // namespace
