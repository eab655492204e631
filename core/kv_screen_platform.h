// What the screen code asks of the rest of the core and of the platform: the
// display and its presentation, the shell's facts, the orientation service and
// the library's state. Kept in one place so the screen logic stays testable.
#pragma once
#include <cstdint>
#include "core/kv_plane.h"
#include "core/kv_screen.h"

void KVQueryDisplay(KVDisplayInfo* info);
// Copies a block of a plane to the display at dx, dy (clipped) and shows it.
void KVPresentToDisplay(const KVPlane& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                        int32_t dx, int32_t dy);
void KVFillDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour);
uint16_t KVBorderColour565();
int32_t KVPlatformCode();
// The display-orientation service (platform values 0, 1, 2, 4).
bool KVQueryDisplayRotation();
bool KVSetPlatformOrientation(int32_t value);
bool KVGetPlatformOrientation(int32_t* value);
void KVStoreOrientationSetting(int32_t code);
void KVRaiseQuitFlag();
uint32_t& KVCurrentStateWord();
uint32_t& KVRequestedStateWord();
