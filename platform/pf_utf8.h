// UTF-8 and UTF-16 conversions shared by the back ends, the core and the
// host tools. Header-only so that a tool can use it without linking the
// platform library.
#pragma once
#include <cstddef>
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

// What nextUtf8 returns for a malformed sequence.
constexpr uint32_t kUtf8Invalid = 0xFFFFFFFFu;

// The one UTF-8 decoder: the code point at s[*at] (of size bytes), moving
// *at past it. A malformed sequence (a stray or missing continuation byte,
// an overlong form, a surrogate, a value beyond U+10FFFF, or one cut short)
// gives kUtf8Invalid and moves one byte on, so that the caller either
// refuses the text or shows U+FFFD and resynchronises.
inline uint32_t nextUtf8(const char* s, size_t size, size_t* at) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  const uint32_t b = p[*at];
  if (b < 0x80) {
    ++*at;
    return b;
  }
  const size_t extra = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra == 0 || size - *at <= extra) {
    ++*at;
    return kUtf8Invalid;
  }
  uint32_t c = b & (0x3Fu >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    const uint32_t t = p[*at + k];
    if ((t & 0xC0) != 0x80) {
      ++*at;
      return kUtf8Invalid;
    }
    c = (c << 6) | (t & 0x3F);
  }
  static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
    ++*at;
    return kUtf8Invalid;
  }
  *at += extra + 1;
  return c;
}

// UTF-8 to UTF-16; each malformed sequence becomes U+FFFD.
inline std::u16string utf16FromUtf8(const char* s, size_t size) {
  std::u16string out;
  for (size_t at = 0; s && at < size;) {
    const uint32_t c = nextUtf8(s, size, &at);
    appendUtf16(out, c == kUtf8Invalid ? 0xFFFD : c);
  }
  return out;
}
inline std::u16string utf16FromUtf8(const char* s) {
  return s ? utf16FromUtf8(s, std::char_traits<char>::length(s)) : std::u16string();
}

}  // namespace pf
