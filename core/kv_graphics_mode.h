// Graphics modes: choosing the logical screen layout that fits the device
// display best among the application's modes and those the delivered
// resource databases carry pictures for, and setting it.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

// One entry of the application's display-mode table (28 bytes apart).
struct DisplayMode {
  int16_t modeId = 0;     // a letter for the game; ids are below 99
  uint16_t depth = 16;    // bits per pixel
  uint16_t width = 0;     // logical screen
  uint16_t height = 0;
  int32_t device = 0;     // 0 any device, -1 a device class, else one device id
  uint8_t unused[16] = {};
};
static_assert(sizeof(DisplayMode) == 28, "display-mode records are 28 bytes apart");

constexpr int32_t kKVNoMode = 99;  // "none" in every result

// What the choice depends on besides the table; the live call fills it from
// the display, the sound device and the resource manager.
struct KVModeContext {
  int32_t displayWidth = 0;   // the whole display, not the visible area
  int32_t displayHeight = 0;
  uint32_t displayDepth = 16;
  int32_t soundDeviceType = 0;
  int32_t deviceId = 0;
  bool canRotate = false;
  bool (*isAvailable)(int16_t modeId) = nullptr;  // in the graphics-mode list
};

// The choice itself; bestShape receives the winning shape code (2 means the
// display has to be turned).
[[nodiscard]] KVStatus KVChooseGraphicsMode(const KVModeContext& context, int32_t count, const DisplayMode* table,
                              int32_t* modeIdOut, int32_t* indexOut, int32_t* firstSupportedOut,
                              int32_t* firstAvailableOut, int32_t* bestShapeOut);

[[nodiscard]] KVStatus KVSelectGraphicsMode(int32_t count, const DisplayMode* table, int32_t* modeIdOut,
                              int32_t* indexOut, int32_t* firstSupportedOut, int32_t* firstAvailableOut);
int32_t KVIsGraphicsModeAvailable(int16_t modeId);
[[nodiscard]] KVStatus KVSetGraphicsMode(int16_t modeId);
int16_t KVGetGraphicsMode();  // -1 until set
void KVResetGraphicsMode();     // graphics start
int32_t KVCompareScreenShape(int32_t displayWidth, int32_t displayHeight, int32_t width, int32_t height);
int32_t KVCompareSize(int32_t a, int32_t b);
int32_t KVMatchOrientation(int32_t width, int32_t height);
