/*
 * Turns raw answers from the platform layer about the device, clock, locale and battery into the
 * fixed codes and short texts used by the core, and runs a repeatable random generator. The
 * functions for the current date and time read the clock once, pass the fields to the formatters,
 * which pick a layout by system language, build narrow text and widen it into the caller's buffer.
 * Random draws share file-level state: a scripted list is used up first, then the generator, which
 * a start seeds from a fixed seed or the tick count. That state has no lock, so draws and seeding
 * belong on one thread.
 */
#include "core/kv_system.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_alert.h"
#include "core/kv_preferences.h"
#include "platform/pf_clock.h"
#include "platform/pf_launch.h"
#include "platform/pf_sysinfo.h"

// --- Platform and version ---------------------------------------------------

uint16_t KVGetPlatform() {
  const pf::OsVersion v = pf::osVersion();
  std::string type;
  uint32_t error = 0;
  const bool answered = pf::platformType(&type, &error);
  int column;  // 0 Palm PC2, 1 PocketPC, 2 SmartPhone, 3 refused with access denied
  if (answered) {
    if (type == "Palm PC2") column = 0;
    else if (type == "PocketPC") column = 1;
    else if (type == "SmartPhone") column = 2;
    else return 0;
  } else {
    if (error != 5) return 0;
    column = 3;
  }
  static const uint16_t kTable[4][4] = {
      {0x300, 0x302, 0x402, 0x402},  // OS 3
      {0, 0x303, 0x403, 0x403},      // OS 4
      {0, 0x305, 0x405, 0x405},      // OS 5 and later, minor not 2
      {0, 0x306, 0x406, 0},          // OS 5 and later, minor 2
  };
  int row;
  if (v.major < 3) return 0;
  // The minor version counts only from major 5 up, so 4.2 stays in row 1 while 6.2 shares row 3
  // with 5.2.
  if (v.major == 3) row = 0;
  else if (v.major == 4) row = 1;
  else row = v.minor == 2 ? 3 : 2;
  return kTable[row][column];
}

uint32_t KVGetOSMajorVersion() { return pf::osVersion().major; }
uint32_t KVGetOSMinorVersion() { return pf::osVersion().minor; }

int32_t KVIsOSVersionAtLeast(uint16_t major, uint16_t minor) {
  const pf::OsVersion v = pf::osVersion();
  return (v.major > major || (v.major == major && v.minor >= minor)) ? 1 : 0;
}
int32_t KVIsOSAtLeast(uint16_t major, uint16_t minor) { return KVIsOSVersionAtLeast(major, minor); }

// Works from version and build number alone, without asking for the platform type. The build
// decides only below 4.20: build 11170 gives 0x300 and 11171 gives 0x302.
uint16_t KVGetOSVersionCode() {
  if (KVIsOSVersionAtLeast(4, 20)) return 0x303;
  return pf::osVersion().build < 11171 ? 0x300 : 0x302;
}

uint32_t KVGetProcessorType() { return pf::processorType(); }
int32_t KVIsNotX86() { return KVGetProcessorType() == 586 ? 0 : 1; }

int32_t KVIsOEMDevice(const char* name, int32_t show) {
  // Cut to 100 characters so that the text and its terminator fit the 101-character buffer below.
  // The comparison uses the cut text too, so a longer name can't match.
  std::string oem = pf::oemInfo().substr(0, 100);
  if (show) {
    char16_t text[101];
    KVAnsiToWide(oem.c_str(), text, 101);
    KVShowApplicationMessage(text);
  }
  return (name && oem == name) ? 1 : 0;
}

int32_t KVIsAxiaDevice() { return KVIsOEMDevice("AXIA A108", 0); }

// --- Ids --------------------------------------------------------------------

uint32_t KVGetDeviceId() { return 0; }
uint32_t KVGetCompanyId() { return 0; }
uint32_t KVDeviceId() { return 0; }
uint32_t KVCompanyId() { return 0; }

// Ids from 0x10000000 up are written as four quoted characters, highest byte first, so 0x41424344
// becomes 'ABCD'. Smaller ids, 0 included, are written in decimal. A null buffer or zero capacity
// is returned untouched.
char16_t* KVGetDeviceIdText(char16_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return buffer;
  const uint32_t id = KVGetDeviceId();
  char text[16];
  if (id >= 0x10000000u) {
    text[0] = '\'';
    for (int i = 0; i < 4; ++i) text[1 + i] = char((id >> (24 - 8 * i)) & 0xFF);
    text[5] = '\'';
    text[6] = 0;
  } else {
    std::snprintf(text, sizeof text, "%u", id);
  }
  KVStrCopyAscii(buffer, capacity, text);
  return buffer;
}

// --- Random numbers -----------------------------------------------------------
// PCG32 (O'Neill): small, fast, and the same sequence everywhere.

namespace {
uint64_t gRandomState = 0x853c49e6748fea9bULL;
constexpr uint64_t kRandomIncrement = 1442695040888963407ULL;
bool gSeedFixed = false;
uint32_t gFixedSeed = 0;
std::vector<uint32_t> gScript;
size_t gScriptNext = 0;

uint32_t nextRandom() {
  const uint64_t old = gRandomState;
  gRandomState = old * 6364136223846793005ULL + kRandomIncrement;
  const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = uint32_t(old >> 59u);
  // A rotation of 0 would need a left shift by 32, which is undefined for a 32-bit value. The mask
  // turns it into a shift by 0, and both halves are then the same word.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}
}  // namespace

// The PCG seeding order: step from zero, add the seed, step again. The second step mixes the seed
// through the state before the first draw, and changing the order would change every seeded
// sequence.
void KVSeedRandom(uint32_t seed) {
  gRandomState = 0;
  nextRandom();
  gRandomState += seed;
  nextRandom();
}

int32_t KVRandom(uint32_t n) {
  // Returns before touching the script or the generator, so a draw with n = 0 uses up nothing.
  if (n == 0) return 0;
  // A scripted 7 with n = 5 answers 2. The generator does not advance here.
  if (gScriptNext < gScript.size()) return int32_t(gScript[gScriptNext++] % n);
  // 31 bits like the C library's rand(), so the result fits a signed value.
  return int32_t((nextRandom() >> 1) % n);
}
int32_t KVRandomNumber(uint32_t n) { return KVRandom(n); }

// Only remembers the seed; the running sequence changes at the next KVSeedRandomAtStart. The
// separate flag lets 0 serve as a fixed seed.
void KVFixRandomSeed(uint32_t seed) {
  gSeedFixed = true;
  gFixedSeed = seed;
}
void KVClearFixedRandomSeed() { gSeedFixed = false; }
void KVScriptRandom(const uint32_t* values, uint32_t count) {
  // A null pointer makes an empty range whatever the count, which clears the script.
  gScript.assign(values, values + (values ? count : 0));
  gScriptNext = 0;
}
void KVSeedRandomAtStart() { KVSeedRandom(gSeedFixed ? gFixedSeed : KVGetTicks()); }

// --- Time ---------------------------------------------------------------------

uint32_t KVGetTicks() { return pf::milliseconds() / 10; }
void KVDelay(uint32_t ticks) { pf::sleepMilliseconds(ticks * 10); }

KVStatus KVOpenWebAddress(const char* address) {
  return address && pf::openUrl(address) == 0 ? kKVOk : kKVErrGeneral;
}
uint64_t KVGetFreeMemory() { return pf::freePhysicalMemory(); }

// --- Language -------------------------------------------------------------------

uint16_t KVGetSystemLanguage() {
  switch (pf::userPrimaryLanguage()) {
    case 0x07: return kKVLanguageGerman;
    case 0x0A: return kKVLanguageSpanish;
    case 0x0C: return kKVLanguageFrench;
    case 0x10: return kKVLanguageItalian;
    case 0x16: return kKVLanguagePortuguese;
    // English also stands in for every language not listed, and the date and time formats follow
    // it.
    default: return kKVLanguageEnglish;
  }
}

void KVInitLanguage() { KVSetLanguagePref(KVGetSystemLanguage()); }

// --- Date and time --------------------------------------------------------------
// Short forms of the user's locale: English M/d/yyyy and h:mm AM, German
// dd.MM.yyyy, the other languages dd/MM/yyyy, all with a 24-hour clock.

int32_t KVGetLocalTime(KVDateTime* record) {
  if (!record) return 0;
  const pf::LocalTime t = pf::localTime();
  *record = KVDateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, t.dayOfWeek};
  return 0;
}

// The layout follows the system language, not the stored language preference. 5 March 2004 reads
// 3/5/2004 in English, 05.03.2004 in German and 05/03/2004 otherwise.
int32_t KVFormatDate(char16_t* buffer, size_t capacity, uint16_t day, uint16_t month, uint16_t year) {
  if (!buffer || capacity == 0) return 0;
  char text[32];
  switch (KVGetSystemLanguage()) {
    case kKVLanguageEnglish: std::snprintf(text, sizeof text, "%u/%u/%04u", month, day, year); break;
    case kKVLanguageGerman: std::snprintf(text, sizeof text, "%02u.%02u.%04u", day, month, year); break;
    default: std::snprintf(text, sizeof text, "%02u/%02u/%04u", day, month, year); break;
  }
  KVStrCopyAscii(buffer, capacity, text);
  return 0;
}

int32_t KVFormatTime(char16_t* buffer, size_t capacity, int32_t withSeconds, uint16_t hour, uint16_t minute,
                     uint16_t second) {
  if (!buffer || capacity == 0) return 0;
  char text[32];
  if (KVGetSystemLanguage() == kKVLanguageEnglish) {
    // Hours 0 and 12 both show as 12: 0:05 becomes 12:05 AM, 12:05 becomes 12:05 PM and 13:05
    // becomes 1:05 PM.
    const unsigned h12 = (hour % 12) == 0 ? 12u : unsigned(hour % 12);
    const char* half = hour < 12 ? "AM" : "PM";
    if (withSeconds) std::snprintf(text, sizeof text, "%u:%02u:%02u %s", h12, minute, second, half);
    else std::snprintf(text, sizeof text, "%u:%02u %s", h12, minute, half);
  } else {
    if (withSeconds) std::snprintf(text, sizeof text, "%02u:%02u:%02u", hour, minute, second);
    else std::snprintf(text, sizeof text, "%02u:%02u", hour, minute);
  }
  KVStrCopyAscii(buffer, capacity, text);
  return 0;
}

int32_t KVFormatDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                         int32_t withSeconds, uint16_t hour, uint16_t minute, uint16_t second, uint16_t day,
                         uint16_t month, uint16_t year) {
  // Each formatter checks its own buffer, so a caller can pass null for one half and still get the
  // other.
  KVFormatDate(date, dateCapacity, day, month, year);
  KVFormatTime(time, timeCapacity, withSeconds, hour, minute, second);
  return 0;
}

int32_t KVFormatCurrentDateTime(char16_t* date, char16_t* time, size_t dateCapacity, size_t timeCapacity,
                                int32_t withSeconds) {
  // One clock reading serves both texts, so the date and time can't fall on different sides of
  // midnight.
  KVDateTime t;
  KVGetLocalTime(&t);
  return KVFormatDateTime(date, time, dateCapacity, timeCapacity, withSeconds, t.hour, t.minute, t.second, t.day,
                          t.month, t.year);
}

int32_t KVFormatCurrentDate(char16_t* buffer, size_t capacity) {
  KVDateTime t;
  KVGetLocalTime(&t);
  return KVFormatDate(buffer, capacity, t.day, t.month, t.year);
}

int32_t KVFormatCurrentTime(char16_t* buffer, size_t capacity, int32_t withSeconds) {
  KVDateTime t;
  KVGetLocalTime(&t);
  return KVFormatTime(buffer, capacity, withSeconds, t.hour, t.minute, t.second);
}

// --- Battery --------------------------------------------------------------------

int32_t KVGetBatteryStatus(KVBatteryStatus* record) {
  pf::PowerStatus s;
  // On failure the record keeps its old contents, so callers must check the result first. A null
  // record just asks whether the system answers.
  if (!pf::powerStatus(&s)) return 0;
  if (record) {
    switch (s.batteryFlag) {
      case 1: record->state = 1; break;
      case 2: record->state = 2; break;
      case 4: record->state = 3; break;
      case 8: record->state = 4; break;
      case 128: record->state = 5; break;
      default: record->state = 0; break;
    }
    // A reported 255 is stored as 1; other values pass through unchanged.
    record->percent = s.batteryLifePercent == 255 ? 1 : s.batteryLifePercent;
  }
  return 1;
}

// --- Trace ------------------------------------------------------------------------

int32_t KVTrace(int32_t, const char*, ...) { return 0; }
