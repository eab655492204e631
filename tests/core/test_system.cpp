// System services: platform codes, random numbers, strings, dates, battery.
#include <gtest/gtest.h>

#include <string>

#include "core/kv_system.h"
#include "platform/pf_sysinfo.h"

namespace {

// Each byte becomes one code unit, going through uint8_t so that a byte over 0x7F is not
// sign-extended where char is signed: 0xE9 gives U+00E9, not U+FFE9. UTF-8 is not decoded here.
std::u16string u16(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += char16_t(uint8_t(*s));
  return out;
}

// The overrides outlive a single test, so TearDown resets them even after a failed assertion.
class SystemTest : public ::testing::Test {
 protected:
  void TearDown() override { pf::resetSystemOverrides(); }
  void set(uint32_t major, uint32_t minor, const char* type, uint32_t error = 0) {
    // Starting from a fresh struct keeps the fields of an earlier case out of this one; those not
    // set below have their defaults.
    pf::SystemOverrides o;
    o.version.major = major;
    o.version.minor = minor;
    o.platformType = type;
    o.platformError = error;
    pf::setSystemOverrides(o);
  }
};

TEST_F(SystemTest, PlatformCodeTable) {
  struct Case {
    uint32_t major, minor;
    const char* type;
    uint32_t error;
    uint16_t code;
  };
  // The high byte of the code is 3 for both Pocket PC names and 4 for SmartPhone. With error 5 and
  // no type, versions 3.0, 4.0 and 6.0 get the SmartPhone code, but 5.2 gets 0, as does error 6.
  const Case cases[] = {
      {3, 0, "Palm PC2", 0, 0x300},  {3, 0, "PocketPC", 0, 0x302},  {3, 1, "SmartPhone", 0, 0x402},
      {3, 0, "", 5, 0x402},          {4, 20, "Palm PC2", 0, 0},     {4, 20, "PocketPC", 0, 0x303},
      {4, 21, "SmartPhone", 0, 0x403}, {4, 0, "", 5, 0x403},        {5, 1, "PocketPC", 0, 0x305},
      {5, 1, "SmartPhone", 0, 0x405}, {6, 0, "", 5, 0x405},         {5, 2, "PocketPC", 0, 0x306},
      {5, 2, "SmartPhone", 0, 0x406}, {5, 2, "", 5, 0},             {5, 1, "", 6, 0},
      {2, 0, "PocketPC", 0, 0},      {5, 1, "Desktop", 0, 0},
  };
  for (const Case& c : cases) {
    set(c.major, c.minor, c.type, c.error);
    EXPECT_EQ(KVGetPlatform(), c.code) << c.major << "." << c.minor << " " << c.type;
  }
  pf::resetSystemOverrides();
  EXPECT_EQ(KVGetPlatform() >> 8, 3) << "a Pocket PC by default";
}

TEST_F(SystemTest, OsVersionComparisons) {
  set(4, 20, "PocketPC");
  EXPECT_EQ(KVIsOSVersionAtLeast(4, 20), 1);
  EXPECT_EQ(KVGetOSVersionCode(), 0x303);
  set(5, 0, "PocketPC");
  // The major number has to decide first: 5.0 is newer than 4.20 although its minor number is
  // lower.
  EXPECT_EQ(KVIsOSVersionAtLeast(4, 20), 1);
  set(4, 10, "PocketPC");
  EXPECT_EQ(KVIsOSVersionAtLeast(4, 20), 0);
  EXPECT_EQ(KVIsOSAtLeast(4, 10), 1);
}

TEST_F(SystemTest, RandomIsSeededAndInRange) {
  EXPECT_EQ(KVRandom(0), 0);
  KVSeedRandom(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(KVRandom(1), 0);
    int32_t v = KVRandom(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    first.push_back(v);
  }
  KVSeedRandom(42);
  for (int i = 0; i < 200; ++i) {
    // The replay repeats the first pass call for call, so it holds whether or not a range of 1
    // uses up a value of the generator.
    KVRandom(1);
    EXPECT_EQ(KVRandom(7), first[size_t(i)]);
  }
  KVSeedRandom(43);
  int same = 0;
  for (int i = 0; i < 200; ++i) {
    KVRandom(1);
    same += KVRandom(7) == first[size_t(i)];
  }
  // Two unrelated sequences over 7 values agree in about 200 / 7, or 29, draws. An ignored seed
  // would agree in all 200, so 100 separates the two cases clearly.
  EXPECT_LT(same, 100);
  // Large ranges stay non-negative.
  for (int i = 0; i < 100; ++i) EXPECT_GE(KVRandom(0xFFFFFFFFu), 0);
}

TEST_F(SystemTest, AScriptAnswersItsDrawsThenTheGeneratorGoesOn) {
  KVSeedRandom(5);
  // The declarators are initialised from left to right, so a is the first draw after seed 5 and b
  // the second.
  const int32_t a = KVRandom(1000), b = KVRandom(1000);
  KVSeedRandom(5);
  const uint32_t script[] = {3, 17, 999};
  KVScriptRandom(script, 3);
  EXPECT_EQ(KVRandom(10), 3);
  EXPECT_EQ(KVRandom(10), 7) << "taken modulo n";
  EXPECT_EQ(KVRandom(0), 0) << "a range of 0 draws nothing";
  EXPECT_EQ(KVRandom(1000), 999);
  // The generator continues with its first value, so the three scripted answers did not advance
  // it.
  EXPECT_EQ(KVRandom(1000), a);
  KVScriptRandom(script, 3);
  KVScriptRandom(nullptr, 0);
  EXPECT_EQ(KVRandom(1000), b) << "an empty script ends the one before";
}

TEST_F(SystemTest, FixedSeedReplacesTheTickCount) {
  KVFixRandomSeed(7);
  KVSeedRandomAtStart();
  const int32_t a = KVRandom(1000000);
  KVSeedRandom(7);
  EXPECT_EQ(KVRandom(1000000), a);
  // A failed EXPECT does not leave the test, so the fixed seed is cleared either way and cannot
  // reach a later test.
  KVClearFixedRandomSeed();
}

TEST_F(SystemTest, TickComparisonIsWrapSafe) {
  // The arguments are the current tick, the starting tick and the interval; reaching the interval
  // exactly counts as elapsed.
  EXPECT_TRUE(KVTicksElapsed(110, 100, 10));
  EXPECT_FALSE(KVTicksElapsed(109, 100, 10));
  EXPECT_TRUE(KVTicksElapsed(5, 429496720u, 10));        // the tick count jumped back to 0
  // Modulo 2^32, 4 - 0xFFFFFFFA is 10, just enough; with 2 in the next check it is 8, too little.
  EXPECT_TRUE(KVTicksElapsed(4, 0xFFFFFFFAu, 10));       // and a 32-bit wrap
  EXPECT_FALSE(KVTicksElapsed(2, 0xFFFFFFFAu, 10));
}

TEST_F(SystemTest, ReplaceString) {
  struct Case {
    const char* text;
    const char* search;
    const char* with;
    size_t capacity;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello {player}!", "{player}", "Anne", 64, "Hello Anne!"},
      {"a-a-a", "a", "aa", 64, "aa-aa-aa"},           // the replacement holds the search: one pass
      {"{p} and {p}", "{p}", "", 64, " and "},
      {"nothing here", "{x}", "y", 64, "nothing here"},
      {"abc", "", "z", 64, "abc"},                    // an empty search does not loop
      {"x{p}x", "{p}", "0123456789", 8, "x012345"},   // cut to the capacity
  };
  for (const Case& c : cases) {
    char16_t buf[64];
    std::u16string t = u16(c.text);
    std::copy(t.begin(), t.end(), buf);
    // std::copy brings no terminator along, and KVReplaceString edits the text in place, so it is
    // added by hand.
    buf[t.size()] = 0;
    KVReplaceString(buf, c.capacity, u16(c.search).c_str(), u16(c.with).c_str());
    EXPECT_EQ(std::u16string(buf), u16(c.expected)) << c.text << " / " << c.search;
  }
}

TEST_F(SystemTest, UrlEncode) {
  char16_t buf[64];
  // A space turns into a plus sign, while the star, hyphen, dot and underscore pass unchanged.
  KVUrlEncode(buf, 64, u"a b&c*-._Z9");
  EXPECT_EQ(std::u16string(buf), u"a+b%26c*-._Z9");
  KVUrlEncode(buf, 64, u"");
  EXPECT_EQ(std::u16string(buf), u"");
  KVUrlEncode(buf, 64, u"\u00e9\u20ac/");
  EXPECT_EQ(std::u16string(buf), u"%C3%A9%E2%82%AC%2F");
  // The surrogate pair has to be joined into one code point first, giving a single four-byte UTF-8
  // sequence.
  KVUrlEncode(buf, 64, u"\U0001F600");
  EXPECT_EQ(std::u16string(buf), u"%F0%9F%98%80");
  KVUrlEncode(buf, 6, u"a&b");   // "a%26b" needs 6 with the terminator
  EXPECT_EQ(std::u16string(buf), u"a%26b");
  // After the a, two units are left besides the terminator, but %26 needs three, so the output
  // stops before it.
  KVUrlEncode(buf, 4, u"a&b");   // never half an escape
  EXPECT_EQ(std::u16string(buf), u"a");
}

TEST_F(SystemTest, FormatString) {
  char16_t buf[64];
  // %s takes 16-bit text and %S narrow text, the Windows convention for wide formats.
  KVFormatString(buf, 64, u"%d/%03u %s %S %x%%", -5, 7u, u"wide", "narrow", 255u);
  EXPECT_EQ(std::u16string(buf), u"-5/007 wide narrow ff%");
  // A capacity of 8 leaves seven characters and the terminator, so the space after "longer" is the
  // last one kept.
  KVFormatString(buf, 8, u"%s", u"longer than eight");
  EXPECT_EQ(std::u16string(buf), u"longer ");
  KVFormatString(buf, 64, u"[%5s|%-3s|%.2s]", u"ab", u"c", u"xyz");
  EXPECT_EQ(std::u16string(buf), u"[   ab|c  |xy]");
}

TEST_F(SystemTest, CodePageAndUtf8) {
  char ansi[8];
  // U+4E00 has no code in the code page and becomes a question mark. The result of 4 leaves out
  // the terminator.
  EXPECT_EQ(KVWideToAnsi(u"\u00e9\u20ac\u4e00x", ansi, sizeof ansi), 4u);
  EXPECT_EQ(std::string(ansi), "\xE9\x80?x");
  char16_t wide[8];
  KVAnsiToWide("\xE9\x80", wide, 8);
  EXPECT_EQ(std::u16string(wide), u"\u00e9\u20ac");
  char utf8[5];
  KVWideToUtf8(u"a\u20acb", utf8, sizeof utf8);   // the euro sign needs 3 bytes: no room for b
  EXPECT_EQ(std::string(utf8), "a\xE2\x82\xAC");
  KVUtf8ToWide("\xC3\xA9t\xE9", wide, 8);          // a stray byte becomes U+FFFD
  EXPECT_EQ(std::u16string(wide), u"\u00e9t\uFFFD");
}

TEST_F(SystemTest, DatesFollowTheLanguage) {
  pf::SystemOverrides o;
  o.language = 0x07;
  pf::setSystemOverrides(o);
  char16_t d[16], t[16];
  KVFormatDateTime(d, t, 16, 16, 1, 9, 5, 3, 1, 2, 1700);
  EXPECT_EQ(std::u16string(d), u"01.02.1700");
  EXPECT_EQ(std::u16string(t), u"09:05:03");
  o.language = 0x09;
  pf::setSystemOverrides(o);
  // The day is passed before the month, so 1, 2 is the first of February in both languages. The
  // fifth argument is 1 in the call whose time shows seconds and 0 in this one.
  KVFormatDateTime(d, t, 16, 16, 0, 21, 5, 3, 1, 2, 1700);
  EXPECT_EQ(std::u16string(d), u"2/1/1700");
  EXPECT_EQ(std::u16string(t), u"9:05 PM");
  EXPECT_EQ(KVGetSystemLanguage(), 1033);
  o.language = 0x0C;
  pf::setSystemOverrides(o);
  EXPECT_EQ(KVGetSystemLanguage(), 1036);
  o.language = 0x19;   // any other language
  pf::setSystemOverrides(o);
  EXPECT_EQ(KVGetSystemLanguage(), 1033);
}

TEST_F(SystemTest, BatteryStates) {
  struct Case {
    uint8_t flag, percent;
    uint32_t state;
    uint8_t expectedPercent;
  };
  // The last case has two flag bits set, 8 and 1, and yields state 0, so the flag is matched as a
  // whole value. A percentage of 255 is reported as 1.
  for (const Case& c : {Case{1, 90, 1, 90}, Case{2, 20, 2, 20}, Case{4, 5, 3, 5}, Case{8, 50, 4, 50},
                        Case{128, 255, 5, 1}, Case{9, 255, 0, 1}}) {
    pf::SystemOverrides o;
    o.power.batteryFlag = c.flag;
    o.power.batteryLifePercent = c.percent;
    pf::setSystemOverrides(o);
    KVBatteryStatus s{};
    EXPECT_NE(KVGetBatteryStatus(&s), 0);
    // The cast prints the flag as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(s.state, c.state) << int(c.flag);
    EXPECT_EQ(s.percent, c.expectedPercent) << int(c.flag);
  }
}

TEST_F(SystemTest, DeviceIdText) {
  char16_t buf[4];
  EXPECT_EQ(std::u16string(KVGetDeviceIdText(buf, 4)), u"0");
}

}  // namespace
