// System information in the form the core asks for it: OS version and
// platform type, OEM text, memory, power, the user's language, local time.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

struct OsVersion {
  uint32_t major = 5;
  uint32_t minor = 1;
  uint32_t build = 0;
};
OsVersion osVersion();

// The platform-type text ("PocketPC", "SmartPhone"); false when the question
// is refused, with the error number (5 access denied).
bool platformType(std::string* text, uint32_t* error);
std::string oemInfo();
uint32_t processorType();   // 2577 (an ARM), not 586

uint64_t freePhysicalMemory();

struct PowerStatus {
  uint8_t batteryFlag = 128;       // 1 high, 2 low, 4 critical, 8 charging, 128 no battery
  uint8_t batteryLifePercent = 255; // 255 unknown
};
bool powerStatus(PowerStatus* status);

// The user's language as a Windows primary language id (0x07 German,
// 0x09 English, 0x0A Spanish, 0x0C French, 0x10 Italian, 0x16 Portuguese),
// from LC_ALL / LC_MESSAGES / LANG.
uint16_t userPrimaryLanguage();

struct LocalTime {
  uint16_t year, month, day, hour, minute, second;
  uint16_t dayOfWeek;   // 0 Sunday
};
LocalTime localTime();

// A line for the developer's debugger: written to stderr only when
// MARALTO2_DEBUG is set.
void debugOutput(const char* line);

// The values the test and script runs fix; tests set them, the program keeps
// the defaults. An empty platform type makes the question refused with error.
struct SystemOverrides {
  OsVersion version;
  std::string platformType = "PocketPC";
  uint32_t platformError = 0;
  std::string oem = "Desktop";
  PowerStatus power;
  int32_t language = -1;              // -1: from the environment
  bool fixedTime = false;
  LocalTime time{};
};
void setSystemOverrides(const SystemOverrides& overrides);
void resetSystemOverrides();

}  // namespace pf
