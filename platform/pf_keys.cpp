/*
 * Keeps one atomic down flag per virtual key, so setting, polling and clearing need no lock, and
 * separately turns key names into key numbers. The name lookup never touches the flags.
 */
#include "platform/pf_keys.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pf {
namespace {
std::array<std::atomic<bool>, 256> gDown{};

struct NamedKey {
  const char* name;
  int key;
};
// BACK gives kVkEscape (0x1B), while kVkBack (0x08) is reached as BACKSPACE.
constexpr NamedKey kNames[] = {
    {"LEFT", kVkLeft},       {"UP", kVkUp},           {"RIGHT", kVkRight},     {"DOWN", kVkDown},
    {"ENTER", kVkReturn},    {"RETURN", kVkReturn},   {"SELECT", kVkReturn},   {"BACK", kVkEscape},
    {"ESCAPE", kVkEscape},   {"BACKSPACE", kVkBack},  {"TAB", kVkTab},         {"SPACE", kVkSpace},
    {"ACTION", kVkAction},   {"F1", kVkSoftLeft},     {"F2", kVkSoftRight},    {"SOFT1", kVkSoftLeft},
    {"SOFT2", kVkSoftRight}, {"MENU", kVkApps},       {"END", kVkEnd},         {"VOLUP", kVkVolumeUp},
    {"VOLDOWN", kVkVolumeDown}, {"APP1", kVkApp1},    {"APP2", kVkApp2},       {"APP3", kVkApp3},
    {"APP4", kVkApp4},
};
}  // namespace

// The range test comes first, so a number past 255 reads as up and never indexes the array.
bool isKeyDown(uint32_t virtualKey) { return virtualKey < 256 && gDown[virtualKey].load(); }

void setKeyDown(uint32_t virtualKey, bool down) {
  if (virtualKey < 256) gDown[virtualKey].store(down);
}

void clearKeyStates() {
  for (auto& k : gDown) k.store(false);
}

int virtualKeyByName(const char* name) {
  if (!name || !*name) return -1;
  for (const NamedKey& k : kNames)
    if (strcasecmp(k.name, name) == 0) return k.key;
  // This runs before the numeric parse, so "5" gives the digit key 0x35, not key number 5.
  if (std::strlen(name) == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  char* end = nullptr;
  // Base 0 takes "0x41" as 65 and "010" as octal 8; trailing characters make the name unknown.
  long v = std::strtol(name, &end, 0);
  if (end && *end == 0 && v >= 0 && v <= 255 && end != name) return int(v);
  return -1;
}

}  // namespace pf
