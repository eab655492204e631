// The wide formatter behind KVFormatString and the framework's KVFSPrintF:
// the devices' wide printf, whose sizes and string kinds differ from glibc's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/kv_system.h"

namespace {

// The result is cut to the 64-unit buffer, so an expected text must stay within 63 characters.
std::u16string format(const char16_t* f, ...) {
  char16_t buf[64];
  va_list args;
  va_start(args, f);
  KVFormatStringV(buf, 64, f, args);
  va_end(args);
  return buf;
}

TEST(FormatString, FollowsTheDevicesWidePrintf) {
  struct Case { std::u16string got, want; };
  // %hs and %S take narrow strings here, %ls and %lS wide ones. %hd keeps the low 16 bits: 70000 -
  // 65536 = 4464. An unknown conversion such as %q is copied as it stands, and a null string
  // prints as (null).
  const Case cases[] = {
      {format(u"%ld|%lu", int32_t(-7), uint32_t(4000000000u)), u"-7|4000000000"},  // long is 32-bit
      {format(u"%lld|%I64d", int64_t(-1) << 40, int64_t(1) << 40), u"-1099511627776|1099511627776"},
      {format(u"%hs|%S|%ls|%lS", "n1", "n2", u"w1", u"w2"), u"n1|n2|w1|w2"},
      {format(u"%hd|%hu", 70000, 70000), u"4464|4464"},
      {format(u"[%3c|%-3c]", int(u'x'), int(u'y')), u"[  x|y  ]"},
      {format(u"[%05d|%-5d|%+d|% d]", -42, 42, 42, 42), u"[-0042|42   |+42| 42]"},
      {format(u"[%#o|%#x|%#X|%.0d|%.3d]", 8u, 255u, 255u, 0, 7), u"[010|0xff|0XFF||007]"},
      {format(u"[%*d|%-*d|%.*s]", 4, 1, 3, 2, 2, u"abc"), u"[   1|2  |ab]"},
      {format(u"%s|%q", static_cast<const char16_t*>(nullptr)), u"(null)|%q"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "row " << (&c - cases);
}

TEST(FormatString, CutsToTheCapacity) {
  char16_t buf[6];
  // The capacity counts characters, not bytes, and includes the terminator: six leave room for
  // "12345" alone.
  KVFormatString(buf, sizeof buf / sizeof buf[0], u"%d-%s", 12345, u"tail");
  EXPECT_EQ(std::u16string(buf), u"12345");
  // A capacity of one holds just the terminator.
  KVFormatString(buf, 1, u"%d", 1);
  EXPECT_EQ(buf[0], 0);
}

}  // namespace
