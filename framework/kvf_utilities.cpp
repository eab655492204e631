/*
 * Most functions here are thin layers over shared helpers or the core, adding null checks,
 * capacity limits and defined results for extreme values. The narrow and wide text functions meet
 * in lengthOf and copyUpTo, the number writers in writeNumber, and most scale factors in the mul
 * and quotient templates. Nothing here keeps state between calls; text results go into the
 * caller's buffer, and the one temporary allocation is released before its function returns.
 */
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

// The sign travels apart from the magnitude, so one routine serves signed and unsigned values. The
// longest results have 20 characters, which fit the 24 of digits. Writing -120 needs a capacity of
// 5; with 4 the buffer becomes empty.
char16_t* writeNumber(char16_t* buffer, size_t capacity, bool negative, uint64_t magnitude) {
  if (!buffer || !capacity) return buffer;
  char16_t digits[24];
  KVFormatString(digits, 24, negative ? u"-%llu" : u"%llu", static_cast<unsigned long long>(magnitude));
  if (KVStrLen(digits) + 1 > capacity) {  // a cut number would be a wrong number
    buffer[0] = 0;
    return buffer;
  }
  std::memcpy(buffer, digits, (KVStrLen(digits) + 1) * sizeof(char16_t));
  return buffer;
}

// Negating as unsigned also works for the lowest int64_t, whose magnitude, 2^63, has no positive
// int64_t.
uint64_t magnitudeOf(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

// Covers ASCII and Latin-1 letters, which lie 32 below their small forms: 0xE9 becomes 0xC9. 0xF7
// is the division sign and has no capital; the capital of 0xFF lies outside Latin-1, at 0x178.
char16_t upperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return char16_t(0x178);
  return c;
}

// The loop ends at the end of a or at the first difference, so the last comparison is true only
// when both texts ended together. Neither pointer may be null.
bool sameIgnoringCase(const char16_t* a, const char16_t* b) {
  for (; *a && upperOf(*a) == upperOf(*b); ++a, ++b) {}
  return upperOf(*a) == upperOf(*b);
}


// The narrow and wide string helpers share these: a length capped at 65535,
// and a copy of at most n characters that always ends the destination.
template <class Char>
uint16_t lengthOf(const Char* text) {
  if (!text) return 0;
  // Stopping at 65535 keeps the 16-bit result from wrapping; 70000 characters would otherwise
  // report 4464.
  size_t n = 0;
  while (text[n] && n < 0xFFFF) ++n;
  return uint16_t(n);
}

template <class Char>
Char* copyUpTo(Char* destination, size_t capacity, const Char* source, size_t n) {
  if (!destination || !capacity) return destination;
  size_t i = 0;
  // A null source gives an empty text. The test i + 1 < capacity keeps one place for the
  // terminator: "HELLO" into a capacity of 4 becomes "HEL".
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
  // At least one element is left here, so the copy can always terminate. With "ABCDE" in a
  // capacity of 8, at is 5 and two more characters fit.
  KVFWStrCopy(destination + at, capacity - at, source);
  return destination;
}

// Orders by 16-bit code, case included, and takes null as an empty text. A text that is the
// beginning of the other sorts first, because its terminator is the lower value.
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
    // The inner loop cannot run past the end of text: the terminator there differs from any
    // character of part still to be matched.
    size_t i = 0;
    while (part[i] && text[i] == part[i]) ++i;
    if (!part[i]) return text;
  }
  return nullptr;
}

char16_t* KVFWStrStr(char16_t* text, const char16_t* part) {
  // The cast to const selects the other overload; without it this function would call itself
  // forever. Casting the result back is valid because the caller's text was writable.
  return const_cast<char16_t*>(KVFWStrStr(static_cast<const char16_t*>(text), part));
}

void KVFWStrUpper(char16_t* text) {
  if (!text) return;
  for (; *text; ++text) *text = upperOf(*text);
}

// Skips leading white space, takes one optional sign and stops at the first character that is not
// a digit: "  -42km" gives -42, and a text without digits gives 0.
int32_t KVFWStrToInt(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = false;
  if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
  int64_t v = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    v = v * 10 + (*text - u'0');
    // The cap is 2147483648, one above INT32_MAX, so that the lowest int32_t can still be told
    // apart. Capping after each digit keeps v * 10 far inside 64 bits.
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
  // The precision limits the first %s to the characters before the match. Replacing "BC" by "x" in
  // "ABCD" joins "A", "x" and "D". The status is 1 even when the result was cut.
  KVFormatString(result, capacity, u"%.*s%s%s", int(at - text), text, replacement, at + KVFWStrLen(part));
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
  // strcmp may return any int, so only its sign is kept; narrowing the raw value to 16 bits could
  // turn a difference into 0.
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
  va_list args;
  va_start(args, format);
  KVFormatStringV(buffer, capacity, format, args);
  va_end(args);
  return buffer;
}

namespace {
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
// The shift and the quotient differ for negative values: KVFDiv128(-1) is -1, while KVFDiv117(-1)
// is 0.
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
  // Saturates, so 6 GiB free reads as 4294967295 and not as the 2 GiB left by dropping the upper
  // bits.
  return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}
uint32_t KVFGetCreatorId() { return KVGetCreator(); }
uint32_t KVFGetLanguage() { return KVGetLanguagePref(); }
void KVFSetLanguage(uint32_t language) { KVSetLanguagePref(uint16_t(language)); }

// The modulo keeps the result below n whatever the core returns, and the test for 0 avoids a
// division by zero.
uint32_t KVFRandom(uint32_t n) { return n ? uint32_t(KVRandom(n)) % n : 0; }

void KVFShowMessage(const char16_t* text) { KVShowApplicationMessage(text ? text : u""); }
bool KVFAskYesNo(const char16_t* text) { return KVAskApplicationQuestion(text); }

void KVFShowMessageF(const char16_t* format, ...) {
  char16_t text[1024];
  va_list args;
  va_start(args, format);
  KVFormatStringV(text, 1024, format, args);
  va_end(args);
  KVShowApplicationMessage(text);
}

int32_t KVFShowBuildDetails(const char16_t* date, const char16_t* time) { return KVShowBuildDetails(date, time); }

void KVFSleep(uint32_t tenMilliseconds) { KVDelay(tenMilliseconds); }

int32_t KVFGetPowerStatus(KVBatteryStatus* record) { return KVGetBatteryStatus(record); }

uint32_t KVFGetBatteryLevel() {
  // The query's status is ignored; a record it leaves untouched reads as 0 percent, and in
  // KVFIsCharging as not charging.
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
  // The buffers go date first, but the values go time first, then day, month and year.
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
  // With "2004" given and 2024 current the result is "2004-2024"; a null, empty or equal first
  // year gives "2024" alone. The years are compared as texts, not as numbers.
  if (firstYear && *firstYear && !sameIgnoringCase(firstYear, year)) {
    KVFSPrintF(buffer, capacity, u"%s-%s", firstYear, year);
  } else {
    KVFWStrCopy(buffer, capacity, year);
  }
  return buffer;
}
