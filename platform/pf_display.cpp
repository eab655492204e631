#include "platform/pf_display.h"

#include <png.h>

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

void markDirty(int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  if (gDirtyX0 >= gDirtyX1 || gDirtyY0 >= gDirtyY1) {
    gDirtyX0 = x0; gDirtyY0 = y0; gDirtyX1 = x1; gDirtyY1 = y1;
    return;
  }
  gDirtyX0 = std::min(gDirtyX0, x0);
  gDirtyY0 = std::min(gDirtyY0, y0);
  gDirtyX1 = std::max(gDirtyX1, x1);
  gDirtyY1 = std::max(gDirtyY1, y1);
}
}  // namespace

namespace detail {
void allocateDisplay(int width, int height) {
  gWidth = width;
  gHeight = height;
  gPixels.assign(size_t(width) * size_t(height), 0);
  gPresented.assign(gPixels.size(), 0);
  gFrames = 0;
  gDirtyX0 = gDirtyY0 = gDirtyX1 = gDirtyY1 = 0;
}
void freeDisplay() {
  gWidth = gHeight = 0;
  gPixels.clear();
  gPresented.clear();
  gFrames = 0;
}
}  // namespace detail

int displayWidth() { return gWidth ? gWidth : backendOptions().displayWidth; }
int displayHeight() { return gHeight ? gHeight : backendOptions().displayHeight; }
int displayBitsPerPixel() { return 16; }

uint16_t* displayPixels() { return gPixels.empty() ? nullptr : gPixels.data(); }

void blitToDisplay(const uint16_t* source, int sourceRowLength, int sourceWidth, int sourceHeight, int sx, int sy,
                   int width, int height, int dx, int dy) {
  if (!source || gPixels.empty() || width <= 0 || height <= 0) return;
  // Clip against the source.
  if (sx < 0) { width += sx; dx -= sx; sx = 0; }
  if (sy < 0) { height += sy; dy -= sy; sy = 0; }
  width = std::min(width, sourceWidth - sx);
  height = std::min(height, sourceHeight - sy);
  // And against the display.
  if (dx < 0) { width += dx; sx -= dx; dx = 0; }
  if (dy < 0) { height += dy; sy -= dy; dy = 0; }
  width = std::min(width, gWidth - dx);
  height = std::min(height, gHeight - dy);
  if (width <= 0 || height <= 0) return;
  markDirty(dx, dy, dx + width, dy + height);
  for (int row = 0; row < height; ++row) {
    const uint16_t* from = source + size_t(sy + row) * size_t(sourceRowLength) + size_t(sx);
    std::copy(from, from + width, gPixels.begin() + long(size_t(dy + row) * size_t(gWidth) + size_t(dx)));
  }
}

void fillDisplay(int x, int y, int width, int height, uint16_t colour) {
  if (gPixels.empty()) return;
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(gWidth, x + width), y1 = std::min(gHeight, y + height);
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
  if (x1 > x0 && y1 > y0)
    if (detail::Backend* b = detail::backend()) b->present(gPresented.data(), gWidth, gHeight, x0, y0, x1 - x0, y1 - y0);
}

std::vector<uint16_t> presentedFrame(int* width, int* height) {
  if (width) *width = gWidth;
  if (height) *height = gHeight;
  return gPresented;
}

uint64_t presentedFrameCount() { return gFrames; }

bool writePng(const std::string& path, const uint16_t* pixels, int width, int height, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = std::string(why) + ": " + path;
    return false;
  };
  if (!pixels || width <= 0 || height <= 0) return fail("no picture to write");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail("cannot create");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail("out of memory writing");
  }
  std::vector<png_byte> row(size_t(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail("cannot write");
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are written while a script runs: the fastest deflate level
  // and no row filter (the screens' flat colours compress as small without
  // one), instead of trying every filter on every row at the default level.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint16_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      uint8_t r = uint8_t((p >> 11) & 31), g = uint8_t((p >> 5) & 63), b = uint8_t(p & 31);
      row[size_t(x) * 3 + 0] = png_byte((r << 3) | (r >> 2));
      row[size_t(x) * 3 + 1] = png_byte((g << 2) | (g >> 4));
      row[size_t(x) * 3 + 2] = png_byte((b << 3) | (b >> 2));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) return fail("cannot finish");
  return true;
}

}  // namespace pf
