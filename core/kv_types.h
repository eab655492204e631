// Basic types shared by every layer: status codes, four-character codes, text.
#pragma once
#include <cstdint>

// Signed status of the core API: 0 success, negative failure.
using KVStatus = int32_t;

enum : KVStatus {
  kKVOk = 0,
  kKVErrGeneral = -1,
  kKVErrListFull = -2,        // list full or entry missing
  kKVErrNoPlane = -3,
  kKVErrNoStoredData = -4,    // no stored data of the expected size, failed restore
  kKVErrResourceNotFound = -5,
  kKVErrGraphicsDatabase = -7,
  kKVErrGraphicsDepth = -8,
  kKVErrNoMemory = -9,
  kKVErrStreamOverrun = -10,  // save-stream overrun or failed save; no graphics mode fits
  kKVErrQuit = -11,
  kKVErrDatabaseNotFound = -12,
  kKVErrChecksum = -13,
  kKVErrVersion = -14,
  kKVErrOtherInstance = -16,
  kKVErrNoScreenMode = -17,
  kKVErrFormatRefused = -18,
  kKVErrUnreadable = -19,     // a file is there but cannot be read (permissions)
  kKVErrMissingOwner = -50,
};

// Event results of handlers and hooks.
enum : int32_t { kKVHandled = 1, kKVNotHandled = 2 };

// "None" for a 16-bit id, index or form id.
constexpr uint16_t kKVNoId = 0xFFFF;

// Pen actions, from the window procedure to the application and its forms:
// up, down, a move with the left button, and a move with the right button.
enum KVPenAction : int32_t { kKVPenUp = 0, kKVPenDown = 1, kKVPenMove = 2, kKVPenMoveRight = 16 };

// Requested application state words: the program runs, or is asked to close.
enum : uint32_t { kKVStateClose = 256, kKVStateRunning = 512 };

// Four-character codes (resource types, database types, creators), most
// significant byte first: KV_FOURCC('k','F','R','M').
constexpr uint32_t KV_FOURCC(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
         (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}
constexpr uint32_t KV_FOURCC(const char (&s)[5]) { return KV_FOURCC(s[0], s[1], s[2], s[3]); }

// Text in memory is 16-bit.
using KVChar = char16_t;

// A rectangle of the core's drawing calls: x, y, width, height.
struct KVRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};
