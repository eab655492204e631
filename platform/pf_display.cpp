/*
 * Keeps two RGB565 pictures of the same size: one that is drawn into and one that was last
 * presented. Blits and fills clip their rectangle, draw into the first and widen the dirty box;
 * presenting copies that box to the second, empties it and hands the changed rectangle to the back
 * end. A block presented with no drawing waiting goes straight to the second picture and widens
 * the stale box instead, which is copied back before the next drawing. So the dirty and stale
 * boxes are not both filled at once. Empty vectors mean that no display is allocated, and drawing
 * and presenting then do nothing.
 */
#include "platform/pf_display.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/pf_backend_impl.h"

namespace pf {
namespace {
int gWidth = 0;
int gHeight = 0;
std::vector<uint16_t> gPixels;
std::vector<uint16_t> gPresented;
uint64_t gFrames = 0;
// The part drawn since the last present: only it is copied on presenting.
int gDirtyX0 = 0, gDirtyY0 = 0, gDirtyX1 = 0, gDirtyY1 = 0;
// Blocks presented straight from their source leave the drawn picture behind
// the presented one here; it catches up before it is drawn into again.
int gStaleX0 = 0, gStaleY0 = 0, gStaleX1 = 0, gStaleY1 = 0;

// Widens box a to the bounding box of both; right and bottom edges are exclusive. An empty a is
// replaced, since its zeros would otherwise pull the box to the origin: empty plus (10,20,30,40)
// is just that, and adding (50,5,60,10) gives (10,5,60,40).
void grow(int& ax0, int& ay0, int& ax1, int& ay1, int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  if (ax0 >= ax1 || ay0 >= ay1) {
    ax0 = x0;
    ay0 = y0;
    ax1 = x1;
    ay1 = y1;
    return;
  }
  ax0 = std::min(ax0, x0);
  ay0 = std::min(ay0, y0);
  ax1 = std::max(ax1, x1);
  ay1 = std::max(ay1, y1);
}

void copyRows(const uint16_t* from, size_t fromRow, uint16_t* to, size_t toRow, int width, int height) {
  for (int row = 0; row < height; ++row)
    std::copy(from + size_t(row) * fromRow, from + size_t(row) * fromRow + width, to + size_t(row) * toRow);
}

// Must run before new pixels are drawn: run afterwards, it would overwrite them with older
// presented ones.
void catchUp() {
  if (gStaleX0 >= gStaleX1 || gStaleY0 >= gStaleY1) return;
  const size_t at = size_t(gStaleY0) * size_t(gWidth) + size_t(gStaleX0);
  copyRows(gPresented.data() + at, size_t(gWidth), gPixels.data() + at, size_t(gWidth), gStaleX1 - gStaleX0,
           gStaleY1 - gStaleY0);
  gStaleX0 = gStaleY0 = gStaleX1 = gStaleY1 = 0;
}

// Clips one axis of a block (its start in the source and on the display, its
// length) to the source and the display.
void clipAxis(int& s, int& d, int& length, int sourceLength, int displayLength) {
  // With s = -3, d = 10, length = 20, a source of 100 and a display of 25, this gives length 17
  // and d = 13, and the last step cuts length to 12.
  if (s < 0) {
    length += s;
    d -= s;
    s = 0;
  }
  length = std::min(length, sourceLength - s);
  // The source's end stays where it was, as s gains what length loses, so the limit set above
  // still holds. Length may end up negative; clipBlit tests for that.
  if (d < 0) {
    length += d;
    s -= d;
    d = 0;
  }
  length = std::min(length, displayLength - d);
}

// Clips a block of a source to the source and the display; false when
// nothing is left.
bool clipBlit(int sourceWidth, int sourceHeight, int& sx, int& sy, int& width, int& height, int& dx, int& dy) {
  if (width <= 0 || height <= 0) return false;
  clipAxis(sx, dx, width, sourceWidth, gWidth);
  clipAxis(sy, dy, height, sourceHeight, gHeight);
  return width > 0 && height > 0;
}

void markDirty(int x0, int y0, int x1, int y1) { grow(gDirtyX0, gDirtyY0, gDirtyX1, gDirtyY1, x0, y0, x1, y1); }
}  // namespace

namespace detail {
void allocateDisplay(int width, int height) {
  gWidth = width;
  gHeight = height;
  // Both pictures start out equal, all zero, so both boxes can start empty.
  gPixels.assign(size_t(width) * size_t(height), 0);
  gPresented.assign(gPixels.size(), 0);
  gFrames = 0;
  gDirtyX0 = gDirtyY0 = gDirtyX1 = gDirtyY1 = 0;
  gStaleX0 = gStaleY0 = gStaleX1 = gStaleY1 = 0;
}
void freeDisplay() {
  gWidth = gHeight = 0;
  gPixels.clear();
  gPresented.clear();
  gFrames = 0;
  gStaleX0 = gStaleY0 = gStaleX1 = gStaleY1 = 0;
}
}  // namespace detail

// Before allocation the size comes from the options.
int displayWidth() { return gWidth ? gWidth : backendOptions().displayWidth; }
int displayHeight() { return gHeight ? gHeight : backendOptions().displayHeight; }
int displayBitsPerPixel() { return 16; }

// The pointer goes into gPixels, so it must be fetched again after the display is reallocated.
uint16_t* displayPixels() {
  if (gPixels.empty()) return nullptr;
  catchUp();
  return gPixels.data();
}

void blitToDisplay(const uint16_t* source, int sourceRowLength, int sourceWidth, int sourceHeight, int sx, int sy,
                   int width, int height, int dx, int dy) {
  if (!source || gPixels.empty() || !clipBlit(sourceWidth, sourceHeight, sx, sy, width, height, dx, dy)) return;
  catchUp();
  markDirty(dx, dy, dx + width, dy + height);
  copyRows(source + size_t(sy) * size_t(sourceRowLength) + size_t(sx), size_t(sourceRowLength),
           gPixels.data() + size_t(dy) * size_t(gWidth) + size_t(dx), size_t(gWidth), width, height);
}

void blitAndPresent(const uint16_t* source, int sourceRowLength, int sourceWidth, int sourceHeight, int sx, int sy,
                    int width, int height, int dx, int dy) {
  if (gPixels.empty()) return;
  // With other drawing waiting, all of it is presented together.
  if (gDirtyX0 < gDirtyX1 && gDirtyY0 < gDirtyY1) {
    blitToDisplay(source, sourceRowLength, sourceWidth, sourceHeight, sx, sy, width, height, dx, dy);
    presentDisplay();
    return;
  }
  // Counted before clipping, so a block wholly off the display still counts as a frame, as an
  // empty presentDisplay does.
  ++gFrames;
  if (!source || !clipBlit(sourceWidth, sourceHeight, sx, sy, width, height, dx, dy)) return;
  // Straight into the presented picture: one copy instead of two.
  copyRows(source + size_t(sy) * size_t(sourceRowLength) + size_t(sx), size_t(sourceRowLength),
           gPresented.data() + size_t(dy) * size_t(gWidth) + size_t(dx), size_t(gWidth), width, height);
  grow(gStaleX0, gStaleY0, gStaleX1, gStaleY1, dx, dy, dx + width, dy + height);
  if (detail::Backend* b = detail::backend()) b->present(gPresented.data(), gWidth, gHeight, dx, dy, width, height);
}

void fillDisplay(int x, int y, int width, int height, uint16_t colour) {
  if (gPixels.empty()) return;
  // A fill from x = -5 with width 20 covers columns 0 to 14.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(gWidth, x + width), y1 = std::min(gHeight, y + height);
  if (x0 < x1 && y0 < y1) catchUp();
  markDirty(x0, y0, x1, y1);
  for (int row = y0; row < y1; ++row)
    std::fill(gPixels.begin() + long(size_t(row) * size_t(gWidth) + size_t(x0)),
              gPixels.begin() + long(size_t(row) * size_t(gWidth) + size_t(x1)), colour);
}

void presentDisplay() {
  if (gPixels.empty()) return;
  const int x0 = gDirtyX0, y0 = gDirtyY0, x1 = gDirtyX1, y1 = gDirtyY1;
  for (int row = y0; row < y1; ++row) {
    const size_t at = size_t(row) * size_t(gWidth);
    std::copy(gPixels.begin() + long(at + size_t(x0)), gPixels.begin() + long(at + size_t(x1)),
              gPresented.begin() + long(at + size_t(x0)));
  }
  gDirtyX0 = gDirtyY0 = gDirtyX1 = gDirtyY1 = 0;
  ++gFrames;
  // The back end hears only of presents with a changed rectangle, though the frame count rises
  // either way.
  if (x1 > x0 && y1 > y0)
    if (detail::Backend* b = detail::backend()) b->present(gPresented.data(), gWidth, gHeight, x0, y0, x1 - x0, y1 - y0);
}

std::vector<uint16_t> presentedFrame(int* width, int* height) {
  if (width) *width = gWidth;
  if (height) *height = gHeight;
  return gPresented;
}

uint64_t presentedFrameCount() { return gFrames; }

}  // namespace pf
