#include "framework/kvf_utilities.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "core/kv_alert.h"
#include "core/kv_preferences.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "core/kv_window.h"

namespace {

// Appends into a bounded buffer; keeps one place for the terminator.
struct Writer {
  char16_t* out;
  size_t capacity;
  size_t length = 0;
  void put(char16_t c) {
    if (capacity && length + 1 < capacity) out[length] = c;
    ++length;
  }
  void finish() {
    if (!capacity) return;
    out[length < capacity ? length : capacity - 1] = 0;
  }
};

// Digits of a magnitude, least significant first; returns the count.
int digitsOf(uint64_t v, unsigned base, bool upper, char16_t* digits) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int n = 0;
  do {
    digits[n++] = char16_t(set[v % base]);
    v /= base;
  } while (v);
  return n;
}

char16_t* writeNumber(char16_t* buffer, size_t capacity, bool negative, uint64_t magnitude) {
  if (!buffer || !capacity) return buffer;
  char16_t digits[24];
  int n = digitsOf(magnitude, 10, false, digits);
  size_t need = size_t(n) + (negative ? 1 : 0) + 1;
  if (need > capacity) {  // a cut number would be a wrong number
    buffer[0] = 0;
    return buffer;
  }
  size_t at = 0;
  if (negative) buffer[at++] = u'-';
  while (n) buffer[at++] = digits[--n];
  buffer[at] = 0;
  return buffer;
}

uint64_t magnitudeOf(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

void formatInto(Writer& w, const char16_t* f, va_list args) {
  if (!f) return;
  while (*f) {
    if (*f != u'%') { w.put(*f++); continue; }
    ++f;
    bool left = false, plus = false, space = false, zero = false, alt = false;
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
      if (width < 0) { left = true; width = -width; }
      ++f;
    } else {
      while (*f >= u'0' && *f <= u'9') width = width * 10 + (*f++ - u'0');
    }
    int precision = -1;
    if (*f == u'.') {
      ++f;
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
        if (size == -1) v = int16_t(v);
        if (v < 0) prefix[prefixLength++] = u'-';
        else if (plus) prefix[prefixLength++] = u'+';
        else if (space) prefix[prefixLength++] = u' ';
        char16_t rev[24];
        int n = (precision == 0 && v == 0) ? 0 : digitsOf(magnitudeOf(v), 10, false, rev);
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
    const size_t pad = size_t(width) > textLength ? size_t(width) - textLength : 0;
    const bool zeroPad = zero && !left && numeric && precision < 0;
    if (!left && !zeroPad) for (size_t i = 0; i < pad; ++i) w.put(u' ');
    if (conv == u's' || conv == u'S') {
      for (size_t i = 0; i < textLength; ++i) w.put(text ? text[i] : char16_t(uint8_t(narrow[i])));
    } else {
      for (int i = 0; i < prefixLength; ++i) w.put(prefix[i]);
      if (zeroPad) for (size_t i = 0; i < pad; ++i) w.put(u'0');
      for (int i = 0; i < bodyLength; ++i) w.put(body[i]);
    }
    if (left) for (size_t i = 0; i < pad; ++i) w.put(u' ');
  }
}

char16_t upperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return char16_t(0x178);
  return c;
}

bool sameIgnoringCase(const char16_t* a, const char16_t* b) {
  for (; *a && upperOf(*a) == upperOf(*b); ++a, ++b) {}
  return upperOf(*a) == upperOf(*b);
}


// The narrow and wide string helpers share these: a length capped at 65535,
// and a copy of at most n characters that always ends the destination.
template <class Char>
uint16_t lengthOf(const Char* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n] && n < 0xFFFF) ++n;
  return uint16_t(n);
}

template <class Char>
Char* copyUpTo(Char* destination, size_t capacity, const Char* source, size_t n) {
  if (!destination || !capacity) return destination;
  size_t i = 0;
  if (source) {
    for (; i < n && i + 1 < capacity && source[i]; ++i) destination[i] = source[i];
  }
  destination[i] = 0;
  return destination;
}
}  // namespace

void KVFMemSet(void* destination, size_t count, int value) {
  if (destination && count) std::memset(destination, value, count);
}

void KVFMemMove(void* destination, const void* source, size_t count) {
  if (destination && source && count) std::memmove(destination, source, count);
}

uint16_t KVFWStrLen(const char16_t* text) { return lengthOf(text); }

char16_t* KVFWStrCopy(char16_t* destination, size_t capacity, const char16_t* source) {
  return KVFWStrNCopy(destination, capacity, source, SIZE_MAX);
}

char16_t* KVFWStrNCopy(char16_t* destination, size_t capacity, const char16_t* source, size_t n) {
  return copyUpTo(destination, capacity, source, n);
}

char16_t* KVFWStrCat(char16_t* destination, size_t capacity, const char16_t* source) {
  if (!destination || !capacity) return destination;
  size_t at = 0;
  while (at < capacity && destination[at]) ++at;
  if (at == capacity) {  // an unterminated buffer: terminate it where it ends
    destination[capacity - 1] = 0;
    return destination;
  }
  KVFWStrCopy(destination + at, capacity - at, source);
  return destination;
}

int32_t KVFWStrCompare(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (;; ++a, ++b) {
    if (*a != *b) return uint16_t(*a) < uint16_t(*b) ? -1 : 1;
    if (!*a) return 0;
  }
}

const char16_t* KVFWStrStr(const char16_t* text, const char16_t* part) {
  if (!text || !part) return nullptr;
  if (!*part) return text;
  for (; *text; ++text) {
    size_t i = 0;
    while (part[i] && text[i] == part[i]) ++i;
    if (!part[i]) return text;
  }
  return nullptr;
}

char16_t* KVFWStrStr(char16_t* text, const char16_t* part) {
  return const_cast<char16_t*>(KVFWStrStr(static_cast<const char16_t*>(text), part));
}

void KVFWStrUpper(char16_t* text) {
  if (!text) return;
  for (; *text; ++text) *text = upperOf(*text);
}

int32_t KVFWStrToInt(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = false;
  if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
  int64_t v = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    v = v * 10 + (*text - u'0');
    if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;  // saturates like the C library
  }
  if (negative) return v > INT32_MAX ? INT32_MIN : int32_t(-v);
  return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

KVStatus KVFWStrReplace(char16_t* text, size_t capacity, const char16_t* part, const char16_t* replacement) {
  if (!text || !part || !replacement || !capacity || !*part) return 0;
  text[capacity - 1] = 0;  // whatever the caller left, the search stays inside the buffer
  const char16_t* at = KVFWStrStr(static_cast<const char16_t*>(text), part);
  if (!at) return 0;
  // Built apart, so a replacement that points into the text is read intact.
  char16_t* result = new (std::nothrow) char16_t[capacity];
  if (!result) return kKVErrNoMemory;
  Writer w{result, capacity};
  for (const char16_t* p = text; p < at; ++p) w.put(*p);
  for (const char16_t* p = replacement; *p; ++p) w.put(*p);
  for (const char16_t* p = at + KVFWStrLen(part); *p; ++p) w.put(*p);
  w.finish();
  std::memcpy(text, result, capacity * sizeof(char16_t));
  delete[] result;
  return 1;
}

uint16_t KVFStrLen(const char* text) { return lengthOf(text); }

char* KVFStrNCopy(char* destination, size_t capacity, const char* source, size_t n) {
  return copyUpTo(destination, capacity, source, n);
}

int16_t KVFStrCompare(const char* a, const char* b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return int16_t(r < 0 ? -1 : r > 0 ? 1 : 0);
}

char16_t* KVFIntToWStr(char16_t* buffer, size_t capacity, int32_t value) {
  return writeNumber(buffer, capacity, value < 0, magnitudeOf(value));
}

char16_t* KVFInt64ToWStr(char16_t* buffer, size_t capacity, int64_t value) {
  return writeNumber(buffer, capacity, value < 0, magnitudeOf(value));
}

char16_t* KVFUInt64ToWStr(char16_t* buffer, size_t capacity, uint64_t value) {
  return writeNumber(buffer, capacity, false, value);
}

char16_t* KVFSPrintF(char16_t* buffer, size_t capacity, const char16_t* format, ...) {
  if (!buffer || !capacity) return buffer;
  Writer w{buffer, capacity};
  va_list args;
  va_start(args, format);
  formatInto(w, format, args);
  va_end(args);
  w.finish();
  return buffer;
}

namespace {
void formatV(char16_t* buffer, size_t capacity, const char16_t* format, va_list args) {
  Writer w{buffer, capacity};
  formatInto(w, format, args);
  w.finish();
}

template <int K>
int32_t mul(int32_t x) { return int32_t(uint32_t(x) * uint32_t(K)); }
template <int K>
int16_t quotient(int32_t x) { return int16_t(x / K); }
}  // namespace

int32_t KVFMul128(int32_t x) { return int32_t(uint32_t(x) << 7); }
int32_t KVFMul117(int32_t x) { return mul<117>(x); }
int32_t KVFMul94(int32_t x) { return mul<94>(x); }
int32_t KVFMul86(int32_t x) { return mul<86>(x); }
int32_t KVFMul64(int32_t x) { return mul<64>(x); }
int32_t KVFMul43(int32_t x) { return mul<43>(x); }
int32_t KVFMul35(int32_t x) { return mul<35>(x); }
int32_t KVFMul32(int32_t x) { return mul<32>(x); }
int32_t KVFMul20(int32_t x) { return mul<20>(x); }
int16_t KVFDiv128(int32_t x) { return int16_t(x >> 7); }
int16_t KVFDiv117(int32_t x) { return quotient<117>(x); }
int16_t KVFDiv94(int32_t x) { return quotient<94>(x); }
int16_t KVFDiv86(int32_t x) { return quotient<86>(x); }
int16_t KVFDiv64(int32_t x) { return int16_t(x >> 6); }
int16_t KVFDiv43(int32_t x) { return quotient<43>(x); }
int16_t KVFDiv35(int32_t x) { return quotient<35>(x); }
int16_t KVFDiv32(int32_t x) { return int16_t(x >> 5); }
int16_t KVFDiv20(int32_t x) { return quotient<20>(x); }

int32_t KVFGetPlatform() { return KVGetPlatform(); }
uint32_t KVFGetDeviceCode() { return KVGetDeviceId(); }
uint32_t KVFGetCompanyId() { return KVGetCompanyId(); }
uint32_t KVFGetFreeMemory() {
  const uint64_t bytes = KVGetFreeMemory();
  return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}
uint32_t KVFGetCreatorId() { return KVGetCreator(); }
uint32_t KVFGetLanguage() { return KVGetLanguagePref(); }
void KVFSetLanguage(uint32_t language) { KVSetLanguagePref(uint16_t(language)); }

uint32_t KVFRandom(uint32_t n) { return n ? uint32_t(KVRandom(n)) % n : 0; }

void KVFShowMessage(const char16_t* text) { KVShowApplicationMessage(text ? text : u""); }

void KVFShowMessageF(const char16_t* format, ...) {
  char16_t text[1024];
  va_list args;
  va_start(args, format);
  formatV(text, 1024, format, args);
  va_end(args);
  KVShowApplicationMessage(text);
}

int32_t KVFShowBuildDetails(const char16_t* date, const char16_t* time) { return KVShowBuildDetails(date, time); }

void KVFSleep(uint32_t tenMilliseconds) { KVDelay(tenMilliseconds); }

int32_t KVFGetPowerStatus(KVBatteryStatus* record) { return KVGetBatteryStatus(record); }

uint32_t KVFGetBatteryLevel() {
  KVBatteryStatus status{};
  KVGetBatteryStatus(&status);
  return status.percent;
}

bool KVFIsCharging() {
  KVBatteryStatus status{};
  KVGetBatteryStatus(&status);
  return status.state == 4;
}

int32_t KVFGetLocalTime(KVDateTime* record) { return KVGetLocalTime(record); }

int32_t KVFFormatNow(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity, int32_t withSeconds) {
  return KVFormatCurrentDateTime(date, time, dateCapacity, timeCapacity, withSeconds);
}
int32_t KVFFormatTimeNow(char16_t* text, size_t capacity, int32_t withSeconds) {
  return KVFormatCurrentTime(text, capacity, withSeconds);
}
int32_t KVFFormatDateNow(char16_t* text, size_t capacity) { return KVFormatCurrentDate(text, capacity); }
int32_t KVFFormatDate(char16_t* text, size_t capacity, const KVDateTime& when) {
  return KVFormatDate(text, capacity, when.day, when.month, when.year);
}
int32_t KVFFormatTime(char16_t* text, size_t capacity, int32_t withSeconds, const KVDateTime& when) {
  return KVFormatTime(text, capacity, withSeconds, when.hour, when.minute, when.second);
}
int32_t KVFFormatDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                          int32_t withSeconds, const KVDateTime& when) {
  return KVFormatDateTime(date, time, dateCapacity, timeCapacity, withSeconds, when.hour, when.minute, when.second,
                          when.day, when.month, when.year);
}

int32_t KVFShowInputPanel(uint32_t mode) { return KVOpenInputMethod(mode); }

char16_t* KVFMakeYearRange(char16_t* buffer, size_t capacity, const char16_t* firstYear) {
  if (!buffer || !capacity) return buffer;
  KVDateTime now{};
  KVGetLocalTime(&now);
  char16_t year[8];
  KVFIntToWStr(year, 8, now.year);
  if (firstYear && *firstYear && !sameIgnoringCase(firstYear, year)) {
    KVFSPrintF(buffer, capacity, u"%s-%s", firstYear, year);
  } else {
    KVFWStrCopy(buffer, capacity, year);
  }
  return buffer;
}
