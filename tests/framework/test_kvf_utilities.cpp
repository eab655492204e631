/*
 * Checks the text and number helpers that write into char16_t buffers of a given capacity, along
 * with the scale functions and text queries. Most writing tests give the function a Guarded
 * buffer, read the result back through narrow and then confirm that the marks behind the capacity
 * are unchanged. The capacity counts the terminator, so at most capacity - 1 characters survive.
 * Text that is too long is cut, while a number that does not fit leaves an empty text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "framework/kvf_utilities.h"

namespace {

// Needs a terminated text. Characters from 128 up become '?', so results can be compared and
// printed as plain strings.
std::string narrow(const char16_t* t) {
  std::string s;
  for (; *t; ++t) s += *t < 128 ? char(*t) : '?';
  return s;
}

// A buffer with a guard zone after its capacity, to catch any overrun.
struct Guarded {
  static constexpr size_t kGuard = 8;
  // The capacity given to the constructor may be at most 64, or guardIntact would read past this
  // array.
  char16_t data[64 + kGuard];
  size_t capacity;
  explicit Guarded(size_t cap) : capacity(cap) {
    // No terminator is present after this, so text() may be called only once a function has
    // written one.
    for (auto& c : data) c = u'#';
  }
  bool guardIntact() const {
    // The guard starts right at the capacity, not at the array's end: a capacity of 5 checks
    // elements 5 to 12.
    for (size_t i = capacity; i < capacity + kGuard; ++i)
      if (data[i] != u'#') return false;
    return true;
  }
  std::string text() const { return narrow(data); }
};

TEST(KVFUtilities, ScaleFunctions) {
  const struct { const char* name; int32_t (*f)(int32_t); int32_t in, out; } muls[] = {
      {"Mul128", KVFMul128, 3, 384}, {"Mul128", KVFMul128, -1, -128}, {"Mul117", KVFMul117, -2, -234},
      {"Mul94", KVFMul94, 10, 940},  {"Mul86", KVFMul86, 240, 20640}, {"Mul64", KVFMul64, -5, -320},
      {"Mul43", KVFMul43, 480, 20640}, {"Mul35", KVFMul35, 2, 70},   {"Mul32", KVFMul32, 640, 20480},
      {"Mul20", KVFMul20, -3, -60},
  };
  for (const auto& c : muls) EXPECT_EQ(c.f(c.in), c.out) << c.name << "(" << c.in << ")";
  // The two kinds of rounding differ only for negative inputs: -65 by 64 gives -2 through the
  // shift, while -69 by 35 gives -1 through the division. In the last row the quotient 40000 does
  // not fit in 16 bits and becomes -25536.
  const struct { const char* name; int16_t (*f)(int32_t); int32_t in; int16_t out; } divs[] = {
      {"Div128", KVFDiv128, -1, -1},   // shifts round toward minus infinity
      {"Div128", KVFDiv128, 256, 2},   {"Div64", KVFDiv64, -65, -2},  {"Div32", KVFDiv32, -1, -1},
      {"Div32", KVFDiv32, 20480, 640}, {"Div117", KVFDiv117, -1, 0},  // quotients truncate toward zero
      {"Div117", KVFDiv117, -117, -1}, {"Div94", KVFDiv94, 189, 2},  {"Div86", KVFDiv86, 172, 2},
      {"Div43", KVFDiv43, -86, -2},    {"Div35", KVFDiv35, -69, -1}, {"Div20", KVFDiv20, 59, 2},
      {"Div32", KVFDiv32, 32 * 40000, int16_t(40000 - 65536)},  // cut to 16 bits
  };
  for (const auto& c : divs) EXPECT_EQ(c.f(c.in), c.out) << c.name << "(" << c.in << ")";
}

TEST(KVFUtilities, Int64Formatting) {
  // INT64_MIN is the hard row, as its magnitude has no positive int64_t counterpart and simply
  // negating it would overflow.
  const struct { int64_t value; const char* text; } cases[] = {
      {0, "0"},
      {-1205, "-1205"},
      {9000000000LL, "9000000000"},
      {7, "7"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    Guarded b(24);
    // The destination is returned, so a call can be used directly as a text argument.
    EXPECT_EQ(KVFInt64ToWStr(b.data, b.capacity, c.value), b.data);
    EXPECT_EQ(b.text(), c.text);
    EXPECT_TRUE(b.guardIntact());
  }
  Guarded u(24);
  KVFUInt64ToWStr(u.data, u.capacity, UINT64_MAX);
  EXPECT_EQ(u.text(), "18446744073709551615");
  // The tightest fit: "-2147483648" has 11 characters and the terminator takes the twelfth place.
  Guarded i(12);
  KVFIntToWStr(i.data, i.capacity, INT32_MIN);
  EXPECT_EQ(i.text(), "-2147483648");
  EXPECT_TRUE(i.guardIntact());
  // Too small for the whole number: an empty text, never a cut number.
  Guarded small(5);
  // "-1205" needs six places with its terminator, one more than there are.
  KVFInt64ToWStr(small.data, small.capacity, -1205);
  EXPECT_EQ(small.text(), "");
  EXPECT_TRUE(small.guardIntact());
}

TEST(KVFUtilities, BoundedCopiesAlwaysTerminate) {
  {
    Guarded b(4);
    KVFWStrCopy(b.data, b.capacity, u"Caribbean");
    EXPECT_EQ(b.text(), "Car");
    EXPECT_TRUE(b.guardIntact());
  }
  {
    Guarded b(16);
    KVFWStrNCopy(b.data, b.capacity, u"Caribbean", 4);  // n reached: still terminated
    EXPECT_EQ(b.text(), "Cari");
    KVFWStrNCopy(b.data, 3, u"Caribbean", 8);            // capacity reached first
    EXPECT_EQ(b.text(), "Ca");
  }
  {
    Guarded b(8);
    KVFWStrCopy(b.data, b.capacity, u"Sea");
    // "Sea" and " dog" make seven characters, and the terminator takes the eighth place, so the
    // "!" is dropped.
    KVFWStrCat(b.data, b.capacity, u" dog!");
    EXPECT_EQ(b.text(), "Sea dog");
    EXPECT_TRUE(b.guardIntact());
    // An unterminated destination is terminated at its end, not searched past it.
    for (size_t i = 0; i < b.capacity; ++i) b.data[i] = u'x';
    // The terminator replaces the last x, which leaves seven of them and no room for the y.
    KVFWStrCat(b.data, b.capacity, u"y");
    EXPECT_EQ(b.text(), "xxxxxxx");
    EXPECT_TRUE(b.guardIntact());
  }
  {
    char out[6 + 4];
    std::memset(out, '#', sizeof out);
    KVFStrNCopy(out, 6, "frmuser-long", 20);
    EXPECT_STREQ(out, "frmus");
    // The first byte past the given capacity of 6, still holding its fill mark.
    EXPECT_EQ(out[6], '#');
  }
}

TEST(KVFUtilities, Replace) {
  // The result tells whether the part was found, even if the new text was cut. In the third row
  // "Hi Blackbeard" takes 13 places and the terminator the last of 14, so the "!" is lost.
  const struct { const char16_t* text; size_t capacity; const char16_t* part; const char16_t* by; KVStatus result; const char* out; } cases[] = {
      {u"{port} to {port}", 64, u"{port}", u"Havana", 1, "Havana to {port}"},  // first only
      {u"no token here", 64, u"{port}", u"Havana", 0, "no token here"},
      {u"Hi {player}!", 14, u"{player}", u"Blackbeard", 1, "Hi Blackbeard"},      // cut, terminated
      {u"a{x}b", 64, u"{x}", u"", 1, "ab"},
      {u"abc", 64, u"", u"zz", 0, "abc"},                                       // nothing to find
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    Guarded b(c.capacity);
    KVFWStrCopy(b.data, b.capacity, c.text);
    EXPECT_EQ(KVFWStrReplace(b.data, b.capacity, c.part, c.by), c.result) << c.out;
    EXPECT_EQ(b.text(), c.out);
    EXPECT_TRUE(b.guardIntact());
  }
  Guarded self(32);
  KVFWStrCopy(self.data, self.capacity, u"ab");
  // The replacement is the very buffer being changed, so its "ab" must be taken before the text is
  // overwritten.
  EXPECT_EQ(KVFWStrReplace(self.data, self.capacity, u"b", self.data), 1);  // replacement inside the text
  EXPECT_EQ(self.text(), "aab");
}

TEST(KVFUtilities, Format) {
  Guarded b(64);
  // The width includes the sign: -3 under %05d gets three zeros, not four.
  KVFSPrintF(b.data, b.capacity, u"%d|%5d|%-4d|%05d|%u|%x|%X|%c|%%", -12, 42, 7, -3, 4000000000u, 255, 0xBEEF, 'Z');
  EXPECT_EQ(b.text(), "-12|   42|7   |-0003|4000000000|ff|BEEF|Z|%");
  // %s takes a char16_t text and %S a char text. Both %I64d and %lld read 64 bits, so the
  // arguments must really have that width.
  KVFSPrintF(b.data, b.capacity, u"%s and %S, %.3s, %I64d, %lld", u"wide", "narrow", u"abcdef", int64_t(-9000000000LL), 5LL);
  EXPECT_EQ(b.text(), "wide and narrow, abc, -9000000000, 5");
  // The * takes its width from the arguments, here 4, before the 9 it pads.
  KVFSPrintF(b.data, b.capacity, u"%ld %+d %03u %*d", 12, 5, 7u, 4, 9);
  EXPECT_EQ(b.text(), "12 +5 007    9");

  Guarded tiny(6);
  // "gold=" and the terminator use up the six places, so no digit is written.
  KVFSPrintF(tiny.data, tiny.capacity, u"%s=%d", u"gold", 123456);
  EXPECT_EQ(tiny.text(), "gold=");
  EXPECT_TRUE(tiny.guardIntact());
}

TEST(KVFUtilities, TextQueries) {
  EXPECT_EQ(KVFWStrLen(u"Tortuga"), 7);
  EXPECT_EQ(KVFWStrCompare(u"Port", u"Port Royal"), -1);  // a prefix sorts first
  EXPECT_EQ(KVFWStrCompare(u"b", u"a"), 1);
  EXPECT_EQ(KVFWStrCompare(u"\xE9", u"z"), 1);  // code units compare unsigned
  // Read as signed 16-bit values, 0x8000 would be negative and sort first.
  EXPECT_EQ(KVFWStrCompare(u"\x8000", u"\x7FFF"), 1);
  EXPECT_EQ(KVFWStrCompare(u"a\xFFFF", u"a\x0001"), 1);
  EXPECT_EQ(KVFWStrCompare(u"same", u"same"), 0);
  const char16_t* text = u"the sea, the sea";
  EXPECT_EQ(KVFWStrStr(text, u"sea"), text + 4);
  EXPECT_EQ(KVFWStrStr(text, u"land"), nullptr);
  EXPECT_EQ(KVFWStrToInt(u"  -1234xyz"), -1234);
  // Numbers out of range stop at the nearest int32_t limit instead of wrapping.
  EXPECT_EQ(KVFWStrToInt(u"99999999999"), INT32_MAX);
  EXPECT_EQ(KVFWStrToInt(u"-99999999999"), INT32_MIN);
  // A writable array, because the text is changed in place. The last character shows that upper
  // case is not a fixed distance away: 0xE9 becomes 0xC9, but 0xFF becomes 0x178.
  char16_t up[] = u"quarterman \xE9\xFF";
  KVFWStrUpper(up);
  EXPECT_EQ(KVFWStrCompare(up, u"QUARTERMAN \xC9\x0178"), 0);
  EXPECT_EQ(KVFStrLen("frmuser"), 7);
  EXPECT_EQ(KVFStrCompare("a", "b"), -1);
}

}  // namespace
