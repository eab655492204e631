// Fills, gradients, plots and lines into the draw target's pixel memory; the
// colour table.
#include "core/kv_draw.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/kv_blit.h"
#include "core/kv_plane.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The Palm OS 8-bit system palette: the web-safe cube without black in two
// halves (blue FF, CC, 99 then 66, 33, 00; red outer, then blue, then green,
// each from FF down), ten extra greys, silver, maroon, purple, green, teal;
// 230..254 hold (0, 0, 1) so that 255 is the only exact black.
std::array<Rgb, 256> buildColourTable() {
  std::array<Rgb, 256> t{};
  static const uint8_t levels[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  int i = 0;
  // The loop order fixes each index as half * 108 + r * 18 + b * 6 + g. Pure red has half 1, r 0,
  // b 2, g 5, so it sits at 125.
  for (int half = 0; half < 2; ++half)
    for (int r = 0; r < 6; ++r)
      for (int b = 0; b < 3; ++b)
        for (int g = 0; g < 6; ++g) {
          Rgb c{levels[r], levels[g], levels[half * 3 + b]};
          // Black would be the last of the 216 cube entries. Skipping it leaves 215, so the greys
          // start at index 215 and the five named colours at 225.
          if (c.r == 0 && c.g == 0 && c.b == 0) continue;
          t[i++] = c;
        }
  static const uint8_t greys[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  for (uint8_t v : greys) t[i++] = {v, v, v};
  t[i++] = {0xC0, 0xC0, 0xC0};
  t[i++] = {0x80, 0x00, 0x00};
  t[i++] = {0x80, 0x00, 0x80};
  t[i++] = {0x00, 0x80, 0x00};
  t[i++] = {0x00, 0x80, 0x80};
  while (i < 255) t[i++] = {0, 0, 1};
  t[255] = {0, 0, 0};
  return t;
}

const std::array<Rgb, 256>& colourTable() {
  // Built on the first call and shared by all later lookups.
  static const std::array<Rgb, 256> table = buildColourTable();
  return table;
}

// Takes components of 0..255 and drops their low bits: (255, 128, 0) becomes 0xFC00. A negative
// component would spill into the other fields.
constexpr uint16_t to565(int32_t r, int32_t g, int32_t b) {
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Null also when the plane has no pixel memory, so the drawing calls that use this need one test
// before they write.
KVPlane* target() {
  KVPlane* plane = KVGetDrawPlane();
  return plane && plane->pixels ? plane : nullptr;
}

// Clips [left, right) x [top, bottom) to the plane; false when empty.
bool clip(const KVPlane* plane, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  // The edges are changed in place. A caller that still needs the unclipped ones must save them
  // first, as KVFillGradient does.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, int32_t(plane->width));
  bottom = std::min(bottom, int32_t(plane->height));
  return left < right && top < bottom;
}

void fillRow(uint16_t* row, int32_t count, uint16_t colour, uint32_t flags, uint32_t alpha) {
  // Tested before the opacity, so an additive fill stays additive at full alpha too.
  if (flags & kKVFillAdditive) {
    KVAddFill565(row, count, colour, alpha);
  } else if (alpha >= kKVAlphaOpaque) {
    std::fill_n(row, count, colour);
  } else {
    KVBlendFill565(row, count, colour, alpha);
  }
}

KVStatus fillGdi(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  return KVLLFill16BPP(left, top, right, bottom, KVGdiTo565(colour), 0, kKVAlphaOpaque);
}

}  // namespace

uint32_t KVGetColourTableEntry(uint8_t index) {
  const Rgb& c = colourTable()[index];
  return KVGdiColour(c.r, c.g, c.b);
}

uint16_t KVGetColourTable565(uint8_t index) { return KVGdiTo565(KVGetColourTableEntry(index)); }

// Compares squared distances, which order the same as real ones and reach at most 3 * 255 * 255 =
// 195075. Black finds 255 at distance 0, ahead of the (0, 0, 1) entries at distance 1.
int32_t KVFindClosestPaletteIndex(const KVColourRecord* record) {
  const auto& table = colourTable();
  auto distance = [&](int i) {
    int32_t dr = int32_t(record->red) - table[i].r, dg = int32_t(record->green) - table[i].g,
            db = int32_t(record->blue) - table[i].b;
    return dr * dr + dg * dg + db * db;
  };
  int32_t best = 0, bestDistance = distance(0);
  for (int i = 1; i < 256; ++i) {
    int32_t d = distance(i);
    // The strict comparison keeps the lowest index when several entries are equally near.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// The result is a colour table index, not a pixel value; KVGetColourTable565 turns it into one.
int32_t KVMakeColour(uint8_t red, uint8_t green, uint8_t blue) {
  KVColourRecord record{0, red, green, blue};
  return KVFindClosestPaletteIndex(&record);
}

// Each field is moved to the top of its byte and the low bits stay 0, so white (0xFFFF) splits
// into 248, 252, 248 rather than 255 three times.
void KVSplitColour(uint16_t pixel, uint8_t* redOut, uint8_t* greenOut, uint8_t* blueOut) {
  *redOut = uint8_t((pixel >> 8) & 0xF8);
  *greenOut = uint8_t((pixel >> 3) & 0xFC);
  *blueOut = uint8_t((pixel << 3) & 0xFF);
}

KVStatus KVFillScreen(uint32_t colour) {
  KVPlane* plane = KVGetDrawPlane();
  if (plane) fillGdi(0, 0, plane->width, plane->height, colour);
  return kKVOk;
}

// A null rect draws nothing and still reports kKVOk.
KVStatus KVFillRect(uint32_t colour, const KVRect* rect) {
  if (rect) fillGdi(rect->x, rect->y, rect->x + rect->width, rect->y + rect->height, colour);
  return kKVOk;
}

KVStatus KVFillScreenIndexed(uint8_t index) { return KVFillScreen(KVGetColourTableEntry(index)); }
KVStatus KVFillRectIndexed(uint8_t index, const KVRect* rect) {
  return KVFillRect(KVGetColourTableEntry(index), rect);
}

// Writes whole rows of rowLength words, including any part beyond the plane's width, and reports a
// missing plane or buffer instead of passing over it.
KVStatus KVFillPlane(uint16_t value, int32_t which) {
  KVPlane* plane = KVGetDrawPlane();
  if (!plane) return kKVErrNoPlane;
  uint16_t* bits = which == 0 ? plane->pixels : plane->mask;
  if (!bits) return kKVErrGeneral;
  // The mask has a row count of its own, which need not be the plane's height.
  size_t rows = which == 0 ? plane->height : plane->maskRows;
  std::fill_n(bits, size_t(plane->rowLength) * rows, value);
  return kKVOk;
}

KVStatus KVClearDrawPlane(uint16_t value) { return KVFillPlane(value, 0); }
// The byte goes into both halves of the word (0x12 becomes 0x1212), so byte order does not matter.
KVStatus KVFillPlaneBytes(uint8_t value) { return KVFillPlane(uint16_t(value | (value << 8)), 0); }

KVStatus KVLLFill16BPP(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour, uint32_t flags,
                       uint32_t alpha) {
  KVPlane* plane = target();
  // Nothing left after clipping counts as success, as does a missing target.
  if (!plane || !clip(plane, left, top, right, bottom)) return kKVOk;
  for (int32_t y = top; y < bottom; ++y)
    fillRow(plane->pixels + size_t(y) * plane->rowLength + left, right - left, colour, flags, alpha);
  return kKVOk;
}

// Here left and right count bytes, not 16-bit pixels, so clip() with its limit of plane->width
// does not fit and the edges are limited separately.
KVStatus KVLLFill8BPP(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value) {
  KVPlane* plane = target();
  if (!plane) return kKVOk;
  // 8-bit planes hold two pixels per word: rows of rowLength x 2 bytes.
  int32_t l = std::max(left, 0), t = std::max(top, 0);
  int32_t r = std::min(right, int32_t(plane->rowLength) * 2), b = std::min(bottom, int32_t(plane->height));
  uint8_t* bytes = reinterpret_cast<uint8_t*>(plane->pixels);
  // l < r is part of the loop condition because std::fill needs a range that does not run
  // backwards.
  for (int32_t y = t; y < b && l < r; ++y) std::fill(bytes + size_t(y) * plane->rowLength * 2 + l,
                                                     bytes + size_t(y) * plane->rowLength * 2 + r, value);
  return kKVOk;
}

KVStatus KVFillGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t topColour,
                        uint16_t bottomColour, uint32_t flags, uint32_t alpha) {
  KVPlane* plane = target();
  if (!plane) return kKVOk;
  // The 565 fields are widened to 8-bit positions, the scale to565 expects, and the differences
  // are signed so that a colour can also fall from top to bottom.
  const int32_t r1 = (topColour & 0xF800) >> 8, g1 = (topColour & 0x07E0) >> 3, b1 = (topColour & 0x1F) << 3;
  const int32_t dr = ((bottomColour & 0xF800) >> 8) - r1, dg = ((bottomColour & 0x07E0) >> 3) - g1,
                db = ((bottomColour & 0x1F) << 3) - b1;
  // Height and first row are taken before clipping, so a gradient partly off the plane keeps its
  // slope: with top = -10 and bottom = 10, the first visible row has k = 10 of 20 and starts
  // halfway.
  const int32_t n = bottom == top ? 1 : bottom - top;
  const int32_t firstRow = top;
  if (!clip(plane, left, top, right, bottom)) return kKVOk;
  for (int32_t y = top; y < bottom; ++y) {
    const int32_t k = y - firstRow;
    // k stays below n, so the last row stops one step short of bottomColour: red from 0 to 248
    // over 4 rows gives 0, 62, 124, 186. Multiplying before dividing keeps the small steps.
    uint16_t colour = to565(r1 + (k * dr) / n, g1 + (k * dg) / n, b1 + (k * db) / n);
    fillRow(plane->pixels + size_t(y) * plane->rowLength + left, right - left, colour, flags, alpha);
  }
  return kKVOk;
}

// Overwrites the pixel without blending. The return value is 16 whether or not the point was
// inside.
int32_t KVLLPlot(int32_t x, int32_t y, uint16_t colour) {
  KVPlane* plane = target();
  if (plane && x >= 0 && y >= 0 && x < plane->width && y < plane->height)
    plane->pixels[size_t(y) * plane->rowLength + x] = colour;
  return 16;
}

int32_t KVPlot(int32_t x, int32_t y, uint16_t colour) { return KVLLPlot(x, y, colour); }

// Entries are three consecutive int16_t values. The colour is cast back to unsigned, so a stored
// -1 means 0xFFFF. A null list draws nothing.
int32_t KVLLPlotList(const int16_t* entries, int32_t count) {
  for (int32_t i = 0; entries && i < count; ++i)
    KVLLPlot(entries[3 * i], entries[3 * i + 1], uint16_t(entries[3 * i + 2]));
  return 16;
}

int32_t KVPlotList(const int16_t* entries, int32_t count) { return KVLLPlotList(entries, count); }

// 0 is also the value of a black pixel, so the result alone does not tell black from outside.
uint16_t KVGetPixel(int32_t planeId, int32_t x, int32_t y) {
  KVPlane* plane = KVGetPlane(planeId, 0);
  if (!plane || !plane->pixels || x < 0 || y < 0 || x >= plane->width || y >= plane->height) return 0;
  return plane->pixels[size_t(y) * plane->rowLength + x];
}

int32_t KVLineDraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour) {
  // Bresenham; like a two-point polyline, the end point itself is not drawn.
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  // From (0, 0) to (4, 2) this plots (0, 0), (1, 1), (2, 1) and (3, 2). Equal end points plot
  // nothing.
  while (x0 != x1 || y0 != y1) {
    KVLLPlot(x0, y0, colour);
    // Both tests below use this one value; reading err again after the x step would spoil the y
    // decision.
    int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return 1;
}

// The right and bottom edges are outside, so rectangles that touch share no point.
int32_t KVPointInRect(int32_t x, int32_t y, const KVRect* rect) {
  return x >= rect->x && y >= rect->y && x < rect->x + rect->width && y < rect->y + rect->height;
}

void KVSetRect(KVRect* rect, int16_t x, int16_t y, int16_t width, int16_t height) {
  rect->x = x;
  rect->y = y;
  rect->width = width;
  rect->height = height;
}

void KVCopyRect(const KVRect* source, KVRect* destination) { *destination = *source; }

void KVIntersectRect(const KVRect* a, const KVRect* b, KVRect* result) {
  int32_t x = std::max(a->x, b->x), y = std::max(a->y, b->y);
  int32_t w = std::max(std::min(a->x + a->width, b->x + b->width) - x, 0);
  int32_t h = std::max(std::min(a->y + a->height, b->y + b->height) - y, 0);
  KVSetRect(result, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

int32_t KVReturnArgument(int32_t value) { return value; }
