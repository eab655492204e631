// Drawing primitives into the draw target: fills, gradients, plots, lines; the
// 256-entry colour table and closest-colour search; rectangle helpers.
// Colours come in two kinds that are never mixed: colour indexes (0..255 into
// the colour table) and RGB565 values.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

// Byte 0 unused, then red, green, blue (0..255).
struct KVColourRecord {
  uint8_t unused = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// A KVColourRecord passed as one 32-bit value (its bytes in memory order).
constexpr uint32_t KVColourRecordValue(uint8_t red, uint8_t green, uint8_t blue) {
  return (uint32_t(red) << 8) | (uint32_t(green) << 16) | (uint32_t(blue) << 24);
}

// A GDI colour value: red in the low byte, then green, then blue.
constexpr uint32_t KVGdiColour(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}
constexpr uint16_t KVGdiTo565(uint32_t colour) {
  return uint16_t((((colour & 0xFF) >> 3) << 11) | ((((colour >> 8) & 0xFF) >> 2) << 5) |
                  (((colour >> 16) & 0xFF) >> 3));
}

enum : uint32_t { kKVFillAdditive = 0x4000 };

// Colour table
uint32_t KVGetColourTableEntry(uint8_t index);  // GDI colour value
uint16_t KVGetColourTable565(uint8_t index);
int32_t KVMakeColour(uint8_t red, uint8_t green, uint8_t blue);
int32_t KVFindClosestPaletteIndex(const KVColourRecord* record);
void KVSplitColour(uint16_t pixel, uint8_t* redOut, uint8_t* greenOut, uint8_t* blueOut);

// Fills with GDI colours (through the colour table for the indexed ones).
[[nodiscard]] KVStatus KVFillScreen(uint32_t colour);
[[nodiscard]] KVStatus KVFillRect(uint32_t colour, const KVRect* rect);
[[nodiscard]] KVStatus KVFillScreenIndexed(uint8_t index);
[[nodiscard]] KVStatus KVFillRectIndexed(uint8_t index, const KVRect* rect);

// Pixel-memory fills of the draw target, clipped to it.
[[nodiscard]] KVStatus KVFillPlane(uint16_t value, int32_t which);  // which 0 colour, 1 mask
[[nodiscard]] KVStatus KVClearDrawPlane(uint16_t value);
[[nodiscard]] KVStatus KVFillPlaneBytes(uint8_t value);
// Columns left..right-1, rows top..bottom-1.
[[nodiscard]] KVStatus KVLLFill16BPP(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour, uint32_t flags,
                       uint32_t alpha);
[[nodiscard]] KVStatus KVLLFill8BPP(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value);
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVFillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t topColour,
                        uint16_t bottomColour, uint32_t flags, uint32_t alpha);

// Pixels and lines. Points outside the draw target are skipped.
int32_t KVLLPlot(int32_t x, int32_t y, uint16_t colour);
int32_t KVPlot(int32_t x, int32_t y, uint16_t colour);
int32_t KVLLPlotList(const int16_t* entries, int32_t count);  // x, y, colour per entry
int32_t KVPlotList(const int16_t* entries, int32_t count);
uint16_t KVGetPixel(int32_t planeId, int32_t x, int32_t y);  // 0 outside or when not loaded
// A one-pixel line from x0, y0 up to (not including) x1, y1.
int32_t KVLineDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour);

// Rectangles
int32_t KVPointInRect(int32_t x, int32_t y, const KVRect* rect);
void KVSetRect(KVRect* rect, int16_t x, int16_t y, int16_t width, int16_t height);
void KVCopyRect(const KVRect* source, KVRect* destination);
void KVIntersectRect(const KVRect* a, const KVRect* b, KVRect* result);

int32_t KVReturnArgument(int32_t value);
