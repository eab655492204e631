/*
 * Answers questions about the system, many of them from one mutex-guarded set of overrides that is
 * replaced whole. Language and time consult that set first and fall back to the environment and
 * the clock. The getters copy values out under the lock, so no caller keeps a reference into
 * shared state.
 */
#include "platform/pf_sysinfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <strings.h>

namespace pf {
namespace {
std::mutex gMutex;
SystemOverrides gOverrides;
}  // namespace

void setSystemOverrides(const SystemOverrides& overrides) {
  std::lock_guard<std::mutex> lock(gMutex);
  gOverrides = overrides;
}

void resetSystemOverrides() { setSystemOverrides(SystemOverrides()); }

OsVersion osVersion() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gOverrides.version;
}

bool platformType(std::string* text, uint32_t* error) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gOverrides.platformType.empty()) {
    if (error) *error = gOverrides.platformError;
    return false;
  }
  if (text) *text = gOverrides.platformType;
  return true;
}

std::string oemInfo() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gOverrides.oem;
}

uint32_t processorType() { return 2577; }

uint64_t freePhysicalMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t value = 0;
  std::string unit;
  // Reads label, number and unit in threes; the kernel gives the value in kB, so 2048 becomes
  // 2097152 bytes.
  while (in >> key >> value >> unit) {
    if (key == "MemAvailable:") return value * 1024;
  }
  // Stands in when the file cannot be read or has no such entry.
  return 64ull * 1024 * 1024;
}

bool powerStatus(PowerStatus* status) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (status) *status = gOverrides.power;
  return true;
}

uint16_t userPrimaryLanguage() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gOverrides.language >= 0) return uint16_t(gOverrides.language);
  }
  const char* v = nullptr;
  // An empty variable counts as unset. Only the first two letters are compared below, so
  // "de_AT.UTF-8" gives 0x07 and "C" ends as English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    v = std::getenv(name);
    if (v && *v) break;
    v = nullptr;
  }
  if (!v) return 0x09;
  struct Map { const char* prefix; uint16_t id; };
  static const Map kMap[] = {{"de", 0x07}, {"en", 0x09}, {"es", 0x0A}, {"fr", 0x0C}, {"it", 0x10}, {"pt", 0x16}};
  for (const Map& m : kMap)
    if (strncasecmp(v, m.prefix, 2) == 0) return m.id;
  return 0x09;
}

void debugOutput(const char* line) {
  // Read once, at the first call; later changes to the environment have no effect.
  static const bool on = std::getenv("MARALTO2_DEBUG") != nullptr;
  if (on && line) std::fputs(line, stderr);
}

LocalTime localTime() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gOverrides.fixedTime) return gOverrides.time;
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt{};
  // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  lt.year = uint16_t(tm.tm_year + 1900);
  lt.month = uint16_t(tm.tm_mon + 1);
  lt.day = uint16_t(tm.tm_mday);
  lt.hour = uint16_t(tm.tm_hour);
  lt.minute = uint16_t(tm.tm_min);
  lt.second = uint16_t(tm.tm_sec);
  lt.dayOfWeek = uint16_t(tm.tm_wday);
  return lt;
}

}  // namespace pf
