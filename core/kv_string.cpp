// String helpers of the system services. Every destination takes its
// capacity; results that do not fit are cut, never overrun.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/kv_resource.h"
#include "core/kv_system.h"
#include "platform/pf_utf8.h"

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

void assign(char16_t* destination, size_t capacity, const std::u16string& s) {
  const size_t n = s.size() < capacity - 1 ? s.size() : capacity - 1;
  std::memcpy(destination, s.data(), n * sizeof(char16_t));
  destination[n] = 0;
}

}  // namespace

size_t KVStrLen(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

size_t KVStrCopy(char16_t* destination, size_t capacity, const char16_t* source) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  if (source)
    for (; n + 1 < capacity && source[n]; ++n) destination[n] = source[n];
  destination[n] = 0;
  return n;
}

size_t KVStrCopyAscii(char16_t* destination, size_t capacity, const char* source) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  if (source)
    for (; n + 1 < capacity && source[n]; ++n) destination[n] = char16_t(uint8_t(source[n]));
  destination[n] = 0;
  return n;
}

int32_t KVStrCompare(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && *a == *b; ++a, ++b) {
  }
  return int32_t(*a) - int32_t(*b);
}

int32_t KVStrCompareNoCase(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && lowerAscii(*a) == lowerAscii(*b); ++a, ++b) {
  }
  return int32_t(lowerAscii(*a)) - int32_t(lowerAscii(*b));
}

void KVReplaceString(char16_t* text, size_t capacity, const char16_t* search, const char16_t* replacement) {
  if (!text || capacity == 0 || !search || !*search) return;
  std::u16string s(text, KVStrLen(text) < capacity ? KVStrLen(text) : capacity - 1);
  const std::u16string what(search), with(replacement ? replacement : u"");
  size_t at = s.find(what);
  if (at == std::u16string::npos) return;
  while (at != std::u16string::npos) {
    s.replace(at, what.size(), with);
    // Go on after the inserted text, so a replacement holding the searched
    // text is not replaced again.
    at = s.find(what, at + with.size());
    if (s.size() >= capacity) break;
  }
  assign(text, capacity, s);
}

void KVReplaceWithStringResource(char16_t* text, size_t capacity, const char16_t* search, uint16_t id) {
  char16_t replacement[1024];
  if (KVGetResourceString(id, replacement, 1024) <= 0) replacement[0] = 0;
  KVReplaceString(text, capacity, search, replacement);
}

void KVUrlEncode(char16_t* destination, size_t capacity, const char16_t* source) {
  if (!destination || capacity == 0) return;
  std::u16string out;
  static const char kHex[] = "0123456789ABCDEF";
  auto escapeByte = [&](uint32_t b) {
    out += u'%';
    out += char16_t(kHex[(b >> 4) & 15]);
    out += char16_t(kHex[b & 15]);
  };
  for (const char16_t* p = source; p && *p; ++p) {
    uint32_t c = *p;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'*' ||
        c == u'-' || c == u'.' || c == u'_') {
      out += char16_t(c);
    } else if (c == u' ') {
      out += u'+';
    } else if (c < 0x80) {
      escapeByte(c);
    } else {
      // Web addresses carry UTF-8: each byte of the character is escaped.
      if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
        ++p;
      }
      if (c < 0x800) {
        escapeByte(0xC0 | (c >> 6));
        escapeByte(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        escapeByte(0xE0 | (c >> 12));
        escapeByte(0x80 | ((c >> 6) & 0x3F));
        escapeByte(0x80 | (c & 0x3F));
      } else {
        escapeByte(0xF0 | (c >> 18));
        escapeByte(0x80 | ((c >> 12) & 0x3F));
        escapeByte(0x80 | ((c >> 6) & 0x3F));
        escapeByte(0x80 | (c & 0x3F));
      }
    }
  }
  // Never cut an escape in half.
  if (out.size() >= capacity) {
    size_t n = capacity - 1;
    if (n >= 1 && out[n - 1] == u'%') n -= 1;
    else if (n >= 2 && out[n - 2] == u'%') n -= 2;
    out.resize(n);
  }
  assign(destination, capacity, out);
}

char16_t* KVFormatString(char16_t* destination, size_t capacity, const char16_t* format, ...) {
  if (!destination || capacity == 0) return destination;
  std::u16string out;
  va_list args;
  va_start(args, format);
  for (const char16_t* f = format; f && *f; ++f) {
    if (*f != u'%') {
      out += *f;
      continue;
    }
    ++f;
    if (*f == u'%') {
      out += u'%';
      continue;
    }
    // Flags, width and precision, rebuilt as a narrow conversion.
    std::string spec = "%";
    while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') spec += char(*f++);
    int width = -1, precision = -1;
    if (*f == u'*') {
      width = va_arg(args, int);
      ++f;
    } else {
      while (*f >= u'0' && *f <= u'9') spec += char(*f++);
    }
    if (*f == u'.') {
      spec += '.';
      ++f;
      if (*f == u'*') {
        precision = va_arg(args, int);
        ++f;
      } else {
        while (*f >= u'0' && *f <= u'9') spec += char(*f++);
      }
    }
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += '.' + std::to_string(precision);
    int longs = 0;
    bool half = false;
    while (*f == u'l' || *f == u'h' || *f == u'L') {
      if (*f == u'h') half = true;
      else ++longs;
      ++f;
    }
    const char16_t conv = *f;
    if (!conv) break;
    char buf[128];
    buf[0] = 0;
    switch (conv) {
      case u'd': case u'i': {
        long long v = longs >= 2 ? va_arg(args, long long) : longs == 1 ? va_arg(args, long) : va_arg(args, int);
        if (half) v = short(v);
        std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
        break;
      }
      case u'u': case u'x': case u'X': case u'o': {
        unsigned long long v = longs >= 2   ? va_arg(args, unsigned long long)
                               : longs == 1 ? va_arg(args, unsigned long)
                                            : va_arg(args, unsigned int);
        if (half) v = uint16_t(v);
        std::snprintf(buf, sizeof buf, (spec + "ll" + char(conv)).c_str(), v);
        break;
      }
      case u'c': {
        out += char16_t(va_arg(args, int));
        continue;
      }
      case u'p': {
        std::snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
        break;
      }
      case u's': case u'S': {
        // Wide printf: %s is wide text, %S narrow text.
        std::u16string s;
        if (conv == u's') {
          const char16_t* w = va_arg(args, const char16_t*);
          s = w ? w : u"(null)";
        } else {
          const char* n = va_arg(args, const char*);
          for (const char* q = n ? n : "(null)"; *q; ++q) s += char16_t(uint8_t(*q));
        }
        // Width and precision for text.
        size_t pos = 1;
        bool left = false;
        while (pos < spec.size() && std::strchr("-+ #0", spec[pos])) left |= spec[pos++] == '-';
        size_t w = 0, prec = SIZE_MAX;
        while (pos < spec.size() && spec[pos] >= '0' && spec[pos] <= '9') w = w * 10 + size_t(spec[pos++] - '0');
        if (pos < spec.size() && spec[pos] == '.') {
          prec = 0;
          ++pos;
          while (pos < spec.size() && spec[pos] >= '0' && spec[pos] <= '9')
            prec = prec * 10 + size_t(spec[pos++] - '0');
        }
        if (s.size() > prec) s.resize(prec);
        if (w > s.size() && !left) out.append(w - s.size(), u' ');
        out += s;
        if (w > s.size() && left) out.append(w - s.size(), u' ');
        continue;
      }
      default:
        out += u'%';
        out += conv;
        continue;
    }
    for (const char* q = buf; *q; ++q) out += char16_t(uint8_t(*q));
    if (out.size() > 65536) break;
  }
  va_end(args);
  assign(destination, capacity, out);
  return destination;
}

size_t KVWideToAnsi(const char16_t* source, char* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  for (; source && source[n] && n + 1 < capacity; ++n) {
    const char16_t c = source[n];
    char out = '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out = char(uint8_t(c));
    } else {
      for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) out = char(uint8_t(0x80 + i));
    }
    destination[n] = out;
  }
  destination[n] = 0;
  return n;
}

size_t KVAnsiToWide(const char* source, char16_t* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  for (; source && source[n] && n + 1 < capacity; ++n) {
    const uint8_t c = uint8_t(source[n]);
    char16_t out = c;
    if (c >= 0x80 && c < 0xA0) out = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : u'?';
    destination[n] = out;
  }
  destination[n] = 0;
  return n;
}

void KVFillMemory(void* destination, size_t count, uint8_t value) {
  if (destination && count) std::memset(destination, value, count);
}

size_t KVUtf8ToWide(const char* source, char16_t* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
  while (p && *p) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && c < 0xC0) {
      out += u'\uFFFD';
      continue;
    }
    if (extra) c &= (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) {
        c = 0xFFFD;
        break;
      }
      c = (c << 6) | (*p++ & 0x3F);
    }
    if (c > 0x10FFFF) c = 0xFFFD;
    pf::appendUtf16(out, c);
  }
  assign(destination, capacity, out);
  return KVStrLen(destination);
}

size_t KVWideToUtf8(const char16_t* source, char* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  std::string out;
  for (const char16_t* s = source; s && *s; ++s) {
    uint32_t c = *s;
    if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[1]) - 0xDC00);
      ++s;
    }
    const size_t before = out.size();
    pf::appendUtf8(out, c);
    // Whole characters only.
    if (out.size() + 1 > capacity) {
      out.resize(before);
      break;
    }
  }
  std::memcpy(destination, out.data(), out.size());
  destination[out.size()] = 0;
  return out.size();
}
