// UTF-8 and UTF-16 conversions shared by the back ends, the core and the
// host tools. Header-only so that a tool can use it without linking the
// platform library.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
inline void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Appends one code point (at most U+10FFFF) as one or two UTF-16 units.
inline void appendUtf16(std::u16string& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  } else {
    out += char16_t(c);
  }
}

// Zero-terminated UTF-16 to UTF-8; a lone surrogate stands for itself.
inline std::string utf8FromUtf16(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) {
    uint32_t c = *s;
    if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[1]) - 0xDC00);
      ++s;
    }
    appendUtf8(out, c);
  }
  return out;
}

// Zero-terminated UTF-8 to UTF-16, leniently: a sequence cut short keeps
// the bits it has.
inline std::u16string utf16FromUtf8(const char* s) {
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (p && *p) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= (0x3Fu >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
    appendUtf16(out, c);
  }
  return out;
}

}  // namespace pf
