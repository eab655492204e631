// String helpers of the system services. Every destination takes its
// capacity; results that do not fit are cut, never overrun.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/kv_codepage.h"
#include "core/kv_resource.h"
#include "core/kv_system.h"
#include "platform/pf_utf8.h"

namespace {

// Folds A to Z only, so the result doesn't depend on a locale; accented letters stay as they are.
char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Copies as much of s as fits and terminates it. Capacity must be at least 1: with 0, capacity - 1
// would wrap round to a huge length, so the callers return early on 0.
void assign(char16_t* destination, size_t capacity, const std::u16string& s) {
  const size_t n = s.size() < capacity - 1 ? s.size() : capacity - 1;
  std::memcpy(destination, s.data(), n * sizeof(char16_t));
  destination[n] = 0;
}

// Appends into a bounded buffer; keeps one place for the terminator.
struct Writer {
  char16_t* out;
  size_t capacity;
  size_t length = 0;
  // Units past the end are dropped but still counted, so length is what the full text needs and
  // can exceed capacity. With capacity 4, "hello" stores "hel" and leaves length at 5.
  void put(char16_t c) {
    if (capacity && length + 1 < capacity) out[length] = c;
    ++length;
  }
  void finish() {
    if (!capacity) return;
    // After a cut, length points beyond the buffer, so the terminator goes into the last place
    // instead.
    out[length < capacity ? length : capacity - 1] = 0;
  }
};

// Digits of a magnitude, least significant first; returns the count.
int digitsOf(uint64_t v, unsigned base, bool upper, char16_t* digits) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int n = 0;
  // Runs at least once, so 0 gives the single digit "0". For 26 in base 16 it stores 'a' and then
  // '1', and callers copy the digits backwards to get "1a". The longest result is 22 digits, a
  // 64-bit value in octal, which fits the callers' 24 places.
  do {
    digits[n++] = char16_t(set[v % base]);
    v /= base;
  } while (v);
  return n;
}

// Negates in unsigned arithmetic, because negating the smallest int64_t as a signed value would
// overflow.
uint64_t magnitudeOf(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

// The wide printf of the devices' C library: %s and %ls wide text, %S and
// %hs narrow text, %ld 32-bit, %lld and %I64d 64-bit.
void formatInto(Writer& w, const char16_t* f, va_list args) {
  // A null format writes nothing, so the caller's finish leaves an empty string.
  if (!f) return;
  while (*f) {
    if (*f != u'%') { w.put(*f++); continue; }
    ++f;
    bool left = false, plus = false, space = false, zero = false, alt = false;
    // Flags may come in any order and be repeated; the first other character ends them. A leading
    // 0 is therefore read here as a flag and never as part of the width.
    for (;; ++f) {
      if (*f == u'-') left = true;
      else if (*f == u'+') plus = true;
      else if (*f == u' ') space = true;
      else if (*f == u'0') zero = true;
      else if (*f == u'#') alt = true;
      else break;
    }
    int width = 0;
    if (*f == u'*') {
      width = va_arg(args, int);
      // A negative width passed through * means left alignment in the width's absolute value, so
      // -6 acts like "%-6d".
      if (width < 0) { left = true; width = -width; }
      ++f;
    } else {
      while (*f >= u'0' && *f <= u'9') width = width * 10 + (*f++ - u'0');
    }
    int precision = -1;
    if (*f == u'.') {
      ++f;
      // A point without digits means precision 0, which differs from -1, no precision given. A
      // negative value passed through * also counts as none, since later tests only look for
      // precision < 0.
      precision = 0;
      if (*f == u'*') { precision = va_arg(args, int); ++f; }
      else while (*f >= u'0' && *f <= u'9') precision = precision * 10 + (*f++ - u'0');
    }
    int size = 0;  // 0 int, 1 long, 2 64-bit, -1 short
    if (*f == u'h') { size = -1; ++f; if (*f == u'h') ++f; }
    else if (*f == u'l') { size = 1; ++f; if (*f == u'l') { size = 2; ++f; } }
    else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') { size = 2; f += 3; }
    else if (*f == u'z' || *f == u'j' || *f == u't') { size = 2; ++f; }
    const char16_t conv = *f;
    // The format ended inside a conversion: stop here, as stepping over the terminator would read
    // beyond the string.
    if (!conv) break;
    ++f;

    char16_t body[80];
    int bodyLength = 0;
    const char16_t* text = nullptr;  // string conversions
    const char* narrow = nullptr;
    size_t textLength = 0;
    char16_t prefix[3] = {};
    int prefixLength = 0;
    bool numeric = false;
    switch (conv) {
      case u'd': case u'i': {
        // %ld is 32-bit, as on the handheld.
        int64_t v = size == 2 ? va_arg(args, long long) : va_arg(args, int);
        // Short arguments arrive promoted to int, so the value is cut back to 16 bits here: 70000
        // prints as 4464.
        if (size == -1) v = int16_t(v);
        // The sign is kept apart from the digits so that zero padding can go between the two.
        if (v < 0) prefix[prefixLength++] = u'-';
        else if (plus) prefix[prefixLength++] = u'+';
        else if (space) prefix[prefixLength++] = u' ';
        char16_t rev[24];
        // An explicit precision of 0 prints no digits at all for the value 0.
        int n = (precision == 0 && v == 0) ? 0 : digitsOf(magnitudeOf(v), 10, false, rev);
        // Precision adds leading zeros, so "%.3d" of 7 gives "007". Stopping the zeros at 40
        // leaves room in body for the digits, whatever precision was asked for.
        for (int i = n; i < precision && bodyLength < 40; ++i) body[bodyLength++] = u'0';
        while (n) body[bodyLength++] = rev[--n];
        numeric = true;
        break;
      }
      case u'u': case u'x': case u'X': case u'o': case u'p': {
        uint64_t v;
        if (conv == u'p') v = uint64_t(uintptr_t(va_arg(args, void*)));
        else v = size == 2 ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
        if (size == -1) v = uint16_t(v);
        unsigned base = conv == u'u' ? 10 : conv == u'o' ? 8 : 16;
        // With #, hexadecimal gets its prefix only when the value isn't 0, and X also sets the
        // prefix's case: "%#X" of 255 gives "0XFF". Pointers carry 0x even when null.
        if ((alt && v && base == 16) || conv == u'p') { prefix[prefixLength++] = u'0'; prefix[prefixLength++] = conv == u'X' ? u'X' : u'x'; }
        char16_t rev[24];
        int n = (precision == 0 && v == 0) ? 0 : digitsOf(v, base, conv == u'X', rev);
        if (alt && base == 8 && (n == 0 || rev[n - 1] != u'0')) body[bodyLength++] = u'0';
        for (int i = n; i < precision && bodyLength < 40; ++i) body[bodyLength++] = u'0';
        while (n) body[bodyLength++] = rev[--n];
        numeric = true;
        break;
      }
      case u'c': body[bodyLength++] = char16_t(va_arg(args, int)); break;
      case u's':
        if (size == -1) narrow = va_arg(args, const char*);
        else text = va_arg(args, const char16_t*);
        break;
      case u'S':
        if (size == 1) text = va_arg(args, const char16_t*);
        else narrow = va_arg(args, const char*);
        break;
      case u'%': body[bodyLength++] = u'%'; break;
      default:  // unknown conversion: shown as written
        body[bodyLength++] = u'%';
        body[bodyLength++] = conv;
        break;
    }
    if (conv == u's' || conv == u'S') {
      if (!text && !narrow) narrow = "(null)";
      if (text) { while (text[textLength] && (precision < 0 || textLength < size_t(precision))) ++textLength; }
      else { while (narrow[textLength] && (precision < 0 || textLength < size_t(precision))) ++textLength; }
    } else {
      textLength = size_t(bodyLength) + size_t(prefixLength);
    }
    // Width is a minimum: longer text is never cut, it just gets no padding.
    const size_t pad = size_t(width) > textLength ? size_t(width) - textLength : 0;
    // Zeros pad only right-aligned numbers without a precision. "%05d" of -42 has a text length of
    // 3 and a pad of 2, giving "-0042", while "%05.3d" of 7 is padded with spaces to "  007".
    const bool zeroPad = zero && !left && numeric && precision < 0;
    if (!left && !zeroPad) for (size_t i = 0; i < pad; ++i) w.put(u' ');
    if (conv == u's' || conv == u'S') {
      // Narrow bytes are widened by value, not through the code page. The uint8_t cast keeps bytes
      // above 127 from being sign-extended where char is signed.
      for (size_t i = 0; i < textLength; ++i) w.put(text ? text[i] : char16_t(uint8_t(narrow[i])));
    } else {
      for (int i = 0; i < prefixLength; ++i) w.put(prefix[i]);
      if (zeroPad) for (size_t i = 0; i < pad; ++i) w.put(u'0');
      for (int i = 0; i < bodyLength; ++i) w.put(body[i]);
    }
    if (left) for (size_t i = 0; i < pad; ++i) w.put(u' ');
  }
}

}  // namespace

// Counts 16-bit units, not characters, so a surrogate pair counts as 2. Null has length 0.
size_t KVStrLen(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

// Returns the units stored, without the terminator. A null source empties the destination, and a
// source that doesn't fit is cut.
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

// Orders by the value of the first differing unit, not by any language's rules. Null equals the
// empty string, and a prefix sorts before the longer text because its terminator is compared as 0.
int32_t KVStrCompare(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && *a == *b; ++a, ++b) {
  }
  return int32_t(*a) - int32_t(*b);
}

// Only ASCII letters are folded, so "Ab" equals "aB", but accented letters in different case still
// differ.
int32_t KVStrCompareNoCase(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && lowerAscii(*a) == lowerAscii(*b); ++a, ++b) {
  }
  return int32_t(lowerAscii(*a)) - int32_t(lowerAscii(*b));
}

void KVReplaceString(char16_t* text, size_t capacity, const char16_t* search, const char16_t* replacement) {
  // An empty search text would match at every position, so it is refused together with null.
  if (!text || capacity == 0 || !search || !*search) return;
  // Works on a copy, since a replacement longer than the searched text would otherwise have to
  // grow inside the caller's buffer.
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
  // A string that is missing or empty makes the replacement empty, so the searched text is removed
  // rather than left visible.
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
    // Letters, digits and * - . _ pass through and a space becomes +, as in form encoding.
    // Everything else is escaped, so a literal + in the source becomes %2B and can't be mistaken
    // for a space.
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
        // Joins a surrogate pair into one code point: D83D DE00 becomes 1F600 and is written as
        // %F0%9F%98%80. Looking at p[1] stays inside the string, as it is at worst the terminator.
        c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
        ++p;
      }
      // The code point's size decides the number of bytes: é (E9) takes two, %C3%A9, and € (20AC)
      // takes three, %E2%82%AC.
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
    // An escape is three units long, so a cut can leave one or two of them behind. "a&b" becomes
    // "a%26b"; with capacity 4 the cut would leave "a%2", so n drops from 3 to 1 and "a" remains.
    if (n >= 1 && out[n - 1] == u'%') n -= 1;
    else if (n >= 2 && out[n - 2] == u'%') n -= 2;
    out.resize(n);
  }
  assign(destination, capacity, out);
}

// Consumes args, so the caller must not read from it afterwards and still has to call va_end
// itself.
void KVFormatStringV(char16_t* destination, size_t capacity, const char16_t* format, va_list args) {
  if (!destination || capacity == 0) return;
  Writer w{destination, capacity};
  formatInto(w, format, args);
  w.finish();
}

// Returns destination so that the call can be used as an argument. The arguments must match the
// format in type and number, as nothing here can check them.
char16_t* KVFormatString(char16_t* destination, size_t capacity, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  KVFormatStringV(destination, capacity, format, args);
  va_end(args);
  return destination;
}

size_t KVWideToAnsi(const char16_t* source, char* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  for (; source && source[n] && n + 1 < capacity; ++n) {
    // A negative result means the code page has no such character, and it is shown as a question
    // mark. Each unit gives exactly one byte, so the result is as long as the source unless it is
    // cut.
    const int32_t b = KVWideToCp1252(source[n]);
    destination[n] = b < 0 ? '?' : char(uint8_t(b));
  }
  destination[n] = 0;
  return n;
}

size_t KVAnsiToWide(const char* source, char16_t* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  size_t n = 0;
  for (; source && source[n] && n + 1 < capacity; ++n) {
    destination[n] = KVCp1252ToWide(uint8_t(source[n]));
  }
  destination[n] = 0;
  return n;
}

void KVFillMemory(void* destination, size_t count, uint8_t value) {
  if (destination && count) std::memset(destination, value, count);
}

size_t KVUtf8ToWide(const char* source, char16_t* destination, size_t capacity) {
  if (!destination || capacity == 0) return 0;
  // Converts the whole text first and then cuts it to the buffer, so the length returned is that
  // of the stored part.
  assign(destination, capacity, pf::utf16FromUtf8(source));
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
    // Remembers where this character starts, so that one that doesn't fit can be taken back whole.
    // With capacity 4, "a€" would need 4 bytes and a terminator, so out goes back to "a" and 1 is
    // returned.
    const size_t before = out.size();
    pf::appendUtf8(out, c);
    // Whole characters only.
    if (out.size() + 1 > capacity) {
      out.resize(before);
      break;
    }
  }
  // The loop left at least one byte of capacity free, which is where the terminator goes.
  std::memcpy(destination, out.data(), out.size());
  destination[out.size()] = 0;
  return out.size();
}
