// The core's fonts: a table of 16 system fonts (eight defaults: one face in
// four sizes, plain and bold), nested selection with a stack of 16, and the
// text drawing of the current font into the draw target.
#pragma once
#include <cstdint>
#include <string>
#include "core/kv_types.h"

constexpr int32_t kKVFontCount = 16;

// Starts finding the default fonts' typeface while the rest of the start goes on.
void KVFindFontsAhead();
[[nodiscard]] KVStatus KVStartFont();
// When the last KVStartFont failed on its typeface: which face, and the
// package that brings it, in a player's words; empty otherwise.
std::u16string KVFontStartProblem();
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVStopFont();
[[nodiscard]] KVStatus KVCreateDefaultFonts();
// Fails with -2 for an index outside the table and -1 when the platform
// cannot make the font (the slot is then empty).
[[nodiscard]] KVStatus KVCreateFont(int32_t index, const char16_t* face, int32_t height, int32_t bold, int32_t italic);
// The parts of a logical font record that the platform honours.
struct KVLogicalFont {
  int32_t height = 0;
  int32_t weight = 0;  // 700 and above: bold
  uint8_t italic = 0;
  char16_t face[32] = {};
};
[[nodiscard]] KVStatus KVCreateFontIndirect(int32_t index, const KVLogicalFont* logicalFont);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVDeleteFont(int32_t index);
[[nodiscard]] KVStatus KVSetFont(int32_t index);
[[nodiscard]] KVStatus KVSwitchFont(int32_t index);
[[nodiscard]] KVStatus KVRestoreFont();
int16_t KVGetFontHeight();
// The font selected now (a platform handle; 0 none) and the stack depth.
uintptr_t KVGetSelectedFont();
uintptr_t KVGetFontHandle(int32_t index);
int32_t KVGetFontDepth();

// Text in the current font, measured and drawn into the draw target.
struct KVTextSize {
  int32_t width;
  int32_t height;
};
KVTextSize KVMeasureText(const char16_t* text);
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawText(const char16_t* text, int32_t x, int32_t y, int32_t align, int32_t colourIndex);
// Copies a string resource into a buffer of 1024 characters; -5 when missing.
[[nodiscard]] KVStatus KVLoadStringToBuffer(char16_t* buffer, uint16_t stringId);
[[nodiscard]] KVStatus KVDrawStringResource(uint16_t stringId, int32_t x, int32_t y, int32_t align, int32_t colourIndex);
