/*
 * Fits the display into the output as a centred rectangle, and maps output positions back through
 * such a rectangle to display pixels.
 */
#include "platform/sdl/pf_sdl_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pf::detail {

SDL_Rect placePicture(int outputW, int outputH, int displayW, int displayH) {
  if (outputW <= 0 || outputH <= 0 || displayW <= 0 || displayH <= 0) return SDL_Rect{0, 0, displayW, displayH};
  int w = 0, h = 0;
  if (outputW >= displayW && outputH >= displayH) {
    // The tighter side decides: 320x240 in 800x500 gives min(2, 2) = 2, so 640x480 at (80, 10).
    const int scale = std::min(outputW / displayW, outputH / displayH);
    w = displayW * scale;
    h = displayH * scale;
  } else if (int64_t(outputW) * displayH <= int64_t(outputH) * displayW) {
    w = outputW;
    // The product is taken in 64 bits against overflow, and a very flat result still keeps one
    // row.
    h = std::max(1, int(int64_t(outputW) * displayH / displayW));
  } else {
    h = outputH;
    w = std::max(1, int(int64_t(outputH) * displayW / displayH));
  }
  return SDL_Rect{(outputW - w) / 2, (outputH - h) / 2, w, h};
}

SDL_Point displayPoint(const SDL_Rect& picture, int displayW, int displayH, double x, double y) {
  if (picture.w <= 0 || picture.h <= 0) return SDL_Point{0, 0};
  const int px = int(std::floor((x - picture.x) * displayW / picture.w));
  const int py = int(std::floor((y - picture.y) * displayH / picture.h));
  // The picture's right edge maps to displayW, one past the last column. Both display sides must
  // be at least 1 here.
  return SDL_Point{std::clamp(px, 0, displayW - 1), std::clamp(py, 0, displayH - 1)};
}

}  // namespace pf::detail
