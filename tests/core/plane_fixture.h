// Planes over pixels the test owns, for drawing into and reading back.
#pragma once
#include <cstdint>
#include <vector>

#include "core/kv_plane.h"

// A w x h plane with no mask over the caller's pixels, rows w pixels long.
inline KVPlane planeOver(uint16_t* pixels, int w, int h) {
  KVPlane plane;
  plane.active = 1;
  plane.width = uint16_t(w);
  plane.height = uint16_t(h);
  plane.rowLength = uint16_t(w);
  plane.pixels = pixels;
  return plane;
}

// A plane with its own pixels, all of the fill colour at first.
struct Picture {
  std::vector<uint16_t> pixels;
  KVPlane plane;
  Picture(int w, int h, uint16_t fill = 0) : pixels(size_t(w * h), fill), plane(planeOver(pixels.data(), w, h)) {}
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  uint16_t at(int x, int y) const { return pixels[size_t(y * plane.width + x)]; }
};
