// System services: platform and version, random numbers, ticks, language,
// dates and times, battery, string helpers and the trace function.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

// Platform codes: high byte the family (3 Pocket PC, 4 SmartPhone).
enum : uint16_t {
  kKVPlatformPalmSize = 0x300,
  kKVPlatformPocketPC2002 = 0x302,
  kKVPlatformPocketPC4 = 0x303,
  kKVPlatformPocketPC5 = 0x305,
  kKVPlatformPocketPC52 = 0x306,
  kKVPlatformSmartPhone2002 = 0x402,
  kKVPlatformSmartPhone4 = 0x403,
  kKVPlatformSmartPhone5 = 0x405,
  kKVPlatformSmartPhone52 = 0x406,
};

enum : uint16_t {
  kKVLanguageGerman = 1031,
  kKVLanguageEnglish = 1033,
  kKVLanguageSpanish = 1034,
  kKVLanguageFrench = 1036,
  kKVLanguageItalian = 1040,
  kKVLanguagePortuguese = 1046,
};

struct KVDateTime {
  uint16_t year, month, day, hour, minute, second;
  uint32_t dayOfWeek;   // 0 Sunday
};

struct KVBatteryStatus {
  uint32_t state;       // 0 other, 1 high, 2 low, 3 critical, 4 charging, 5 no battery
  uint8_t percent;
};

// Platform and version
uint16_t KVGetPlatform();
uint32_t KVGetOSMajorVersion();
uint32_t KVGetOSMinorVersion();
int32_t KVIsOSVersionAtLeast(uint16_t major, uint16_t minor);
int32_t KVIsOSAtLeast(uint16_t major, uint16_t minor);
uint16_t KVGetOSVersionCode();
uint32_t KVGetProcessorType();
int32_t KVIsNotX86();
int32_t KVIsOEMDevice(const char* name, int32_t show);
int32_t KVIsAxiaDevice();

// Ids (0 on this platform)
uint32_t KVGetDeviceId();
uint32_t KVGetCompanyId();
uint32_t KVDeviceId();
uint32_t KVCompanyId();
char16_t* KVGetDeviceIdText(char16_t* buffer, size_t capacity);

// Random numbers: our own generator, so a seed gives the same game on every
// machine. 0 for n = 0, else 0 .. n - 1.
int32_t KVRandom(uint32_t n);
int32_t KVRandomNumber(uint32_t n);
void KVSeedRandom(uint32_t seed);
// A fixed seed (--seed, tests) replaces the tick count at start level 1.
void KVFixRandomSeed(uint32_t seed);
void KVClearFixedRandomSeed();
// Seeds from the fixed seed when set, else from the tick count.
void KVSeedRandomAtStart();
// Tests: the next count draws answer values[0], values[1] ... (each taken
// modulo n, so keep them below 2^31) instead of the generator, which then
// goes on where it stood. The values are copied; count 0 ends a script early.
void KVScriptRandom(const uint32_t* values, uint32_t count);

// Time
uint32_t KVGetTicks();               // 1/100 s, wraps
// Wrap-safe: whether at least interval ticks lie between since and now.
inline bool KVTicksElapsed(uint32_t now, uint32_t since, uint32_t interval) {
  return uint32_t(now - since) >= interval;
}
void KVDelay(uint32_t ticks);
uint64_t KVGetFreeMemory();

// Hands a web address to the desktop's browser; kKVOk when it started.
[[nodiscard]] KVStatus KVOpenWebAddress(const char* address);

// Language
uint16_t KVGetSystemLanguage();
void KVInitLanguage();

// Date and time (local); buffers take their capacity in characters with the
// terminator and are truncated. All return 0.
int32_t KVGetLocalTime(KVDateTime* record);
int32_t KVFormatCurrentDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                                int32_t withSeconds);
int32_t KVFormatCurrentDate(char16_t* buffer, size_t capacity);
int32_t KVFormatCurrentTime(char16_t* buffer, size_t capacity, int32_t withSeconds);
int32_t KVFormatDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                         int32_t withSeconds, uint16_t hour, uint16_t minute, uint16_t second, uint16_t day,
                         uint16_t month, uint16_t year);
int32_t KVFormatDate(char16_t* buffer, size_t capacity, uint16_t day, uint16_t month, uint16_t year);
int32_t KVFormatTime(char16_t* buffer, size_t capacity, int32_t withSeconds, uint16_t hour, uint16_t minute,
                     uint16_t second);

// Battery: non-zero when the system answered.
int32_t KVGetBatteryStatus(KVBatteryStatus* record);

// Strings. Every destination takes its capacity in characters including the
// terminator; longer results are cut.
size_t KVStrLen(const char16_t* text);
// Copies at most capacity - 1 characters and terminates; the length copied.
size_t KVStrCopy(char16_t* destination, size_t capacity, const char16_t* source);
size_t KVStrCopyAscii(char16_t* destination, size_t capacity, const char* source);
int32_t KVStrCompare(const char16_t* a, const char16_t* b);
int32_t KVStrCompareNoCase(const char16_t* a, const char16_t* b);
// Replaces every occurrence of search (an empty search changes nothing).
void KVReplaceString(char16_t* text, size_t capacity, const char16_t* search, const char16_t* replacement);
// The same with string resource id as the replacement; a missing string
// removes the occurrences.
void KVReplaceWithStringResource(char16_t* text, size_t capacity, const char16_t* search, uint16_t id);
// Escapes a text for a web address; characters above 0x7F as UTF-8 bytes.
void KVUrlEncode(char16_t* destination, size_t capacity, const char16_t* source);
// Wide printf: %d %i %u %x %X %o %c %s (wide) %S (narrow) %p %%, flags,
// width, precision, h/l/ll. Returns destination.
char16_t* KVFormatString(char16_t* destination, size_t capacity, const char16_t* format, ...);
void KVFormatStringV(char16_t* destination, size_t capacity, const char16_t* format, va_list args);
// The device's code page is Windows-1252; unknown characters become '?'.
size_t KVWideToAnsi(const char16_t* source, char* destination, size_t capacity = 260);
size_t KVAnsiToWide(const char* source, char16_t* destination, size_t capacity = 260);
void KVFillMemory(void* destination, size_t count, uint8_t value);

// UTF-8 <-> UTF-16 for file names and the platform layer.
size_t KVUtf8ToWide(const char* source, char16_t* destination, size_t capacity);
size_t KVWideToUtf8(const char16_t* source, char* destination, size_t capacity);

// Trace: writes nothing and returns 0.
int32_t KVTrace(int32_t level, const char* format, ...);
