// Keys: the handheld's virtual-key numbers, the state of every key for the
// controls manager's polling, and the desktop keys that stand for them.
//
// Desktop key map (both back ends inject the same numbers):
//   arrows -> 0x25..0x28, Enter / keypad Enter -> 0x0D, Space -> 0x20,
//   F1 / F2 -> 0x70 / 0x71 (soft keys), Escape / Backspace key -> 0x1B (Back) / 0x08,
//   F3 / Menu key -> menu key (0x5D, character 261), Ctrl+Q -> 0x73 (End),
//   F5..F8 -> application keys 0xC1..0xC4, +/- (or volume keys) -> 0x75 / 0x76,
//   letters -> 'A'..'Z', digits -> '0'..'9', Tab -> 0x09.
// Text typed arrives as character messages (UTF-16 code units).
#pragma once
#include <cstdint>

namespace pf {

enum : uint8_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,       // the handheld's Back key
  kVkSpace = 0x20,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkApps = 0x5D,         // the menu key
  kVkSoftLeft = 0x70,     // F1
  kVkSoftRight = 0x71,    // F2
  kVkEnd = 0x73,          // the End key
  kVkVolumeUp = 0x75,
  kVkVolumeDown = 0x76,
  kVkAction = 0x86,
  kVkApp1 = 0xC1,
  kVkApp2 = 0xC2,
  kVkApp3 = 0xC3,
  kVkApp4 = 0xC4,
};

// The character the menu key sends.
constexpr uint32_t kMenuKeyChar = 261;

// Whether a virtual key is down now (the asynchronous key state of the
// handheld); kept by the back end from the key messages it produces.
bool isKeyDown(uint32_t virtualKey);
void setKeyDown(uint32_t virtualKey, bool down);
void clearKeyStates();

// Resolves a key name of a script ("LEFT", "ENTER", "F1", "A", "0x41" ...)
// to its virtual key; -1 when unknown.
int virtualKeyByName(const char* name);

}  // namespace pf
