// The shared byte order, bounded reader, code page and UTF-8 decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kv_bytes.h"
#include "core/kv_codepage.h"
#include "core/kv_system.h"
#include "platform/pf_utf8.h"

namespace {

// The same four bytes serve both directions: each 32-bit write must rebuild the array that the
// matching read took apart, so a swapped order on either side shows up.
TEST(ByteOrder, ReadsAndWritesBothOrders) {
  const uint8_t bytes[4] = {0x12, 0x34, 0xAB, 0xCD};
  EXPECT_EQ(KVReadBE16(bytes), 0x1234);
  EXPECT_EQ(KVReadLE16(bytes), 0x3412);
  EXPECT_EQ(KVReadBE32(bytes), 0x1234ABCDu);
  EXPECT_EQ(KVReadLE32(bytes), 0xCDAB3412u);
  // High bits must not sign-extend through int promotion.
  const uint8_t high[4] = {0xFF, 0xFE, 0xFD, 0xFC};
  EXPECT_EQ(KVReadBE32(high), 0xFFFEFDFCu);
  EXPECT_EQ(KVReadLE32(high), 0xFCFDFEFFu);

  uint8_t out[4] = {};
  KVWriteBE32(out, 0x1234ABCD);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(bytes, bytes + 4));
  KVWriteLE32(out, 0xCDAB3412);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(bytes, bytes + 4));
  KVWriteBE16(out, 0xABCD);
  KVWriteLE16(out + 2, 0xABCD);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xAB, 0xCD, 0xCD, 0xAB}));

  // Each append grows the vector by the width of its value, here 2, 4, 2 and 4 bytes. The values
  // are chosen so that the right orders give 1 to 12 in sequence.
  std::vector<uint8_t> v;
  KVAppendBE16(v, 0x0102);
  KVAppendBE32(v, 0x03040506);
  KVAppendLE16(v, 0x0807);
  KVAppendLE32(v, 0x0C0B0A09);
  EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(ByteOrder, BoundsRefuseReadsPastTheEnd) {
  struct Case { size_t size, offset, count; bool fits; };
  // An empty range may sit exactly at the end (4, 0) but not beyond it (5, 0). The SIZE_MAX rows
  // would pass a plain offset + count <= size test, because SIZE_MAX + 2 wraps round to 1.
  const Case cases[] = {
      {4, 0, 4, true},  {4, 2, 2, true},          {4, 3, 2, false}, {4, 4, 0, true},
      {4, 5, 0, false}, {4, SIZE_MAX, 2, false},  {4, 2, SIZE_MAX, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KVBytesFit(c.size, c.offset, c.count), c.fits) << c.offset << "+" << c.count;

  const uint8_t bytes[6] = {0, 1, 2, 3, 4, 5};
  KVByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.be16(4), 0x0405);
  EXPECT_EQ(r.le32(2), 0x05040302u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.be32(3), 0u);  // one byte short
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(0), 0u);
  EXPECT_FALSE(r.ok()) << "a failure stays until the parser has looked";
  // A null pointer outweighs the claimed 99 bytes: even one byte at offset 0 is refused.
  KVByteReader empty(nullptr, 99);
  EXPECT_EQ(empty.bytes(0, 1), nullptr);
  EXPECT_FALSE(empty.ok());
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (int b = 1; b < 256; ++b) {
    const char16_t c = KVCp1252ToWide(uint8_t(b));
    EXPECT_EQ(KVWideToCp1252(c), b) << b;
  }
  EXPECT_EQ(KVCp1252ToWide(0x80), u'\u20AC');
  EXPECT_EQ(KVCp1252ToWide(0x81), u'\u0081');  // undefined in the code page: the C1 control
  EXPECT_EQ(KVCp1252ToWide(0x9F), u'\u0178');
  // Neither character has a byte in the table. U+0100 would turn into 0 if the value were merely
  // cut to eight bits.
  EXPECT_EQ(KVWideToCp1252(0x4E00), -1);
  EXPECT_EQ(KVWideToCp1252(0x0100), -1);

  // The narrow API and the resources use the same table.
  char16_t wide[8];
  KVAnsiToWide("\x81\x8D\x9D", wide, 8);
  EXPECT_EQ(std::u16string(wide), u"\u0081\u008D\u009D");
  char ansi[8];
  // U+0090 keeps its number, while U+2122 does not fit a byte and needs the table to become 0x99.
  KVWideToAnsi(u"\u0090\u2122", ansi, sizeof ansi);
  EXPECT_EQ(std::string(ansi), "\x90\x99");
}

TEST(Utf8, OneDecoderForEveryCaller) {
  constexpr uint32_t kBad = pf::kUtf8Invalid;
  struct Case { std::string bytes; std::vector<uint32_t> points; };
  // A bad sequence costs one byte per kBad and decoding resumes at the very next byte, so in C3
  // 'x' the x still comes out, and the three bytes of a surrogate give three errors.
  const Case cases[] = {
      {"a\xC3\xA9", {'a', 0xE9}},
      {"\xE2\x82\xAC\xF0\x9F\x8C\x8A", {0x20AC, 0x1F30A}},
      {"\x80x", {kBad, 'x'}},                          // stray continuation byte
      {"\xC3x", {kBad, 'x'}},                          // missing continuation
      {"\xE2\x82", {kBad, kBad}},                      // cut short at the end
      {"\xC0\xAF", {kBad, kBad}},                      // overlong '/'
      {"\xE0\x80\x80", {kBad, kBad, kBad}},            // overlong zero
      {"\xED\xA0\x80", {kBad, kBad, kBad}},            // an encoded surrogate
      {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // The loop has no step of its own: nextUtf8 advances the position, and has to do so on bad
    // input too or the loop would not end.
    for (size_t at = 0; at < c.bytes.size();) got.push_back(pf::nextUtf8(c.bytes.data(), c.bytes.size(), &at));
    EXPECT_EQ(got, c.points) << c.bytes;
  }
  EXPECT_EQ(pf::utf16FromUtf8("\xF0\x9F\x8C\x8A\xC3"), u"\U0001F30A\uFFFD");
  char16_t wide[8];
  KVUtf8ToWide("\xED\xA0\x80!", wide, 8);
  EXPECT_EQ(std::u16string(wide), u"\uFFFD\uFFFD\uFFFD!");
}

}  // namespace
