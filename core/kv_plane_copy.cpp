// Plane copies, the sprite clip and the glow generator.
#include "core/kv_plane_copy.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/kv_clip.h"
#include "core/kv_draw.h"

namespace {

// The rectangle below counts only while this is true; switching the clip off leaves the old
// rectangle in place.
bool gSpriteClipOn = false;
KVRect gSpriteClip;

// Cuts the span [at, at + size) to [0, limit), moving the matching position
// on the other plane by the same amount; true when anything was cut. Unlike
// KVClipSpan, a span that reaches the plane's edge counts as cut.
bool clipSpan(int32_t& at, int32_t& other, int32_t& size, int32_t limit) {
  bool cut = false;
  // With limit 100, a span at -5 of size 20 becomes 0 and 15, and the other position moves up by
  // 5.
  if (at < 0) {
    other -= at;
    size += at;
    at = 0;
    cut = true;
  }
  // A span at 90 of size 10 keeps its size but still counts as cut. The size can come out zero or
  // negative when at lies at or beyond the limit, so the caller must test it.
  if (at + size >= limit) {
    size = limit - at;
    cut = true;
  }
  return cut;
}

}  // namespace

// A null rectangle leaves the current clip as it was; KVClearSpriteClip is the way to switch it
// off.
void KVSetSpriteClip(const KVRect* rect) {
  if (!rect) return;
  gSpriteClip = *rect;
  gSpriteClipOn = true;
}

void KVSetSpriteClipBounds(int16_t x, int16_t y, int16_t width, int16_t height) {
  gSpriteClip = KVRect{x, y, width, height};
  gSpriteClipOn = true;
}

void KVClearSpriteClip() { gSpriteClipOn = false; }

// Returns whether a clip is set. rect may be null, and it is left untouched while the clip is off.
bool KVGetSpriteClip(KVRect* rect) {
  if (gSpriteClipOn && rect) *rect = gSpriteClip;
  return gSpriteClipOn;
}

// Draws to the current draw plane. The sprite clip is applied first, and the copy then cuts to
// both planes, so the clip may reach beyond the target.
KVStatus KVSpriteDraw(KVPlane* plane, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                      int32_t width, int32_t height) {
  if (!plane) return kKVErrNoPlane;
  if (gSpriteClipOn) {
    const int32_t left = gSpriteClip.x, top = gSpriteClip.y;
    const int32_t right = left + gSpriteClip.width, bottom = top + gSpriteClip.height;
    // A sprite wholly outside the clip is a success with nothing drawn. One that merely touches an
    // edge passes this test; the copy drops it if no size is left.
    if (destX > right || destY > bottom || destX + width < left || destY + height < top) return kKVOk;
    KVClipSpan(destX, sourceX, width, left, right);
    KVClipSpan(destY, sourceY, height, top, bottom);
  }
  KVCopyPlaneMasked(plane, KVGetDrawPlane(), sourceX, sourceY, width, height, destX, destY);
  return kKVOk;
}

KVStatus KVDrawPlaneWhole(KVPlane* plane) {
  if (!plane) return kKVErrNoPlane;
  return KVSpriteDraw(plane, 0, 0, 0, 0, plane->width, plane->height);
}

KVStatus KVDrawPlane(int32_t planeId) {
  KVPlane* plane = KVGetPlane(planeId, 0);
  if (!plane) return kKVErrNoPlane;
  return KVDrawPlaneWhole(plane);
}

KVStatus KVDrawPlaneRect(int32_t planeId, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                         int32_t width, int32_t height) {
  KVPlane* plane = KVGetPlane(planeId, 0);
  if (!plane) return kKVErrNoPlane;
  return KVSpriteDraw(plane, sourceX, sourceY, destX, destY, width, height);
}

KVStatus KVDrawPlaneAt(int32_t planeId, const KVRect* sourceRect, int32_t destX, int32_t destY) {
  if (!sourceRect) return kKVErrGeneral;
  return KVDrawPlaneRect(planeId, sourceRect->x, sourceRect->y, destX, destY, sourceRect->width,
                         sourceRect->height);
}

// An entry is 12 values long: plane id, source x and y, width, height, destination x and y, then
// five that are not read. The status of each draw is dropped, so an entry with a missing plane
// does not stop the rest.
KVStatus KVDrawPlaneList(int32_t count, const int16_t* entries) {
  for (int32_t i = 0; entries && i < count; ++i) {
    const int16_t* e = entries + 12 * i;
    KVDrawPlaneRect(e[0], e[1], e[2], e[5], e[6], e[3], e[4]);
  }
  return kKVOk;
}

// Returns 0 for nothing to copy, 1 when a span was cut or reaches a plane's edge, and 2 otherwise.
// Example across: source 10 wide, destination 100, sourceX 4, destX -3, width 10. The destination
// cut gives sourceX 7, destX 0, width 7; the source cut then leaves width 3.
int32_t KVClipCopy(const KVPlane* source, const KVPlane* dest, int32_t& sourceX, int32_t& sourceY,
                   int32_t& destX, int32_t& destY, int32_t& width, int32_t& height) {
  const int32_t dw = dest->width, dh = dest->height, sw = source->width, sh = source->height;
  if (destX + width < 0 || destY + height < 0 || destX >= dw || destY >= dh || sourceX + width < 0 ||
      sourceY + height < 0 || sourceX >= sw || sourceY >= sh)
    return 0;
  // Each side is cut to its own plane, the other side's position moving with it.
  // The order matters: the source cuts see the positions the destination cuts moved.
  bool cut = clipSpan(destX, sourceX, width, dw);
  cut |= clipSpan(destY, sourceY, height, dh);
  cut |= clipSpan(sourceX, destX, width, sw);
  cut |= clipSpan(sourceY, destY, height, sh);
  // A source cut on one side can leave nothing (or a negative size) after the
  // destination cut on the other.
  if (width <= 0 || height <= 0) return 0;
  return cut ? 1 : 2;
}

void KVCopyPlaneMasked(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t destX, int32_t destY) {
  if (!source || !dest || !source->pixels || !dest->pixels) return;
  if (!KVClipCopy(source, dest, sourceX, sourceY, destX, destY, width, height)) return;
  for (int32_t row = 0; row < height; ++row) {
    // The mask shares the pixel rows' length, so one offset serves both.
    const size_t s = size_t(sourceY + row) * source->rowLength + sourceX;
    uint16_t* d = dest->pixels + size_t(destY + row) * dest->rowLength + destX;
    const uint16_t* p = source->pixels + s;
    if (!source->mask) {
      // memcpy needs separate memory, so without a mask the source and destination areas must not
      // overlap.
      std::memcpy(d, p, size_t(width) * sizeof(uint16_t));
      continue;
    }
    const uint16_t* m = source->mask + s;
    // Works bit by bit: a mask word of 0 takes the source pixel and 0xFFFF keeps the destination
    // pixel.
    for (int32_t x = 0; x < width; ++x) d[x] = uint16_t((p[x] & ~m[x]) | (d[x] & m[x]));
  }
}

// Adds the three amounts, which may be negative, to each colour channel. With a mask it writes
// where KVCopyPlaneMasked would keep the destination; without one it writes every pixel.
void KVCopyPlaneTinted(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t destX, int32_t destY, int32_t red, int32_t green, int32_t blue) {
  if (!source || !dest || !source->pixels || !dest->pixels) return;
  if (!KVClipCopy(source, dest, sourceX, sourceY, destX, destY, width, height)) return;
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  for (int32_t row = 0; row < height; ++row) {
    const size_t s = size_t(sourceY + row) * source->rowLength + sourceX;
    uint16_t* d = dest->pixels + size_t(destY + row) * dest->rowLength + destX;
    for (int32_t x = 0; x < width; ++x) {
      if (source->mask && source->mask[s + x] == 0) continue;  // only mask words that are non-zero
      uint8_t r, g, b;
      KVSplitColour(source->pixels[s + x], &r, &g, &b);
      // Without the clamp an overflowing channel would spill into its neighbour when the pixel is
      // packed.
      int32_t nr = clamp(r + red), ng = clamp(g + green), nb = clamp(b + blue);
      // Keeps the top 5, 6 and 5 bits: 255, 128, 0 packs to 0xFC00.
      d[x] = uint16_t(((nr >> 3) << 11) | ((ng >> 2) << 5) | (nb >> 3));
    }
  }
}

// Handles the rows as bytes, two to each 16-bit word. Every source byte value can occur as an
// index, so table needs 256 entries. As in the tinted copy, non-zero mask values select what is
// written.
void KVCopyPlaneTranslated8(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                            int32_t height, int32_t destX, int32_t destY, const uint8_t* table) {
  if (!source || !dest || !source->pixels || !dest->pixels || !table) return;
  if (!KVClipCopy(source, dest, sourceX, sourceY, destX, destY, width, height)) return;
  const int32_t sourceRow = int32_t(source->rowLength) * 2, destRow = int32_t(dest->rowLength) * 2;
  // A width above what the rows hold in bytes stops at the rows' end.
  width = std::min({width, sourceRow - sourceX, destRow - destX});
  if (width <= 0) return;
  const auto* from = reinterpret_cast<const uint8_t*>(source->pixels);
  const auto* mask = reinterpret_cast<const uint8_t*>(source->mask);
  auto* to = reinterpret_cast<uint8_t*>(dest->pixels);
  for (int32_t row = 0; row < height; ++row) {
    const size_t s = size_t(sourceY + row) * size_t(sourceRow) + size_t(sourceX);
    uint8_t* d = to + size_t(destY + row) * size_t(destRow) + size_t(destX);
    for (int32_t x = 0; x < width; ++x)
      if (!mask || mask[s + size_t(x)] != 0) d[x] = table[from[s + size_t(x)]];
  }
}

// The caller owns the returned plane and must pass it to KVFreePlane before deleting it. Null
// means bad sizes or no memory.
KVPlane* KVCreateShadowPlane(const KVPlane* source, int32_t sourceX, int32_t sourceY, int32_t width,
                             int32_t height, int32_t border, uint32_t colour, int32_t startPercent,
                             int32_t endPercent) {
  if (!source || width < 0 || height < 0 || border < 0) return nullptr;
  // Summed in 64 bits so that a large border cannot overflow. Plane sizes are 16-bit, hence the
  // limit; width 40 with border 8 gives 56.
  const int64_t w = int64_t(width) + 2 * int64_t(border), h = int64_t(height) + 2 * int64_t(border);
  if (w > 0xFFFF || h > 0xFFFF) return nullptr;
  KVPlane* glow = new (std::nothrow) KVPlane;
  if (!glow) return nullptr;
  // The mask is required: KVBuildShadow refuses a plane without one and keeps its neighbour counts
  // there.
  if (KVCreatePlaneBitmaps(glow, uint16_t(w), uint16_t(h), 1) < 0) {
    delete glow;
    return nullptr;
  }
  // A shadow that cannot be built leaves the plane unshaded.
  (void)KVBuildShadow(glow, source, sourceX, sourceY, width, height, border, colour, startPercent, endPercent);
  return glow;
}

// For each glow pixel, counts the drawn source pixels in square windows of shrinking radius, gives
// the smaller windows more weight, and looks the score up in a colour ramp. glow must already be
// exactly border larger on every side, and source must not be null.
KVStatus KVBuildShadow(KVPlane* glow, const KVPlane* source, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t border, uint32_t colour, int32_t startPercent, int32_t endPercent) {
  const int32_t B = border, W = width + 2 * B, H = height + 2 * B;
  if (!glow || !glow->pixels || !glow->mask || glow->width != W || glow->height != H) return kKVErrGeneral;
  // Percentages become steps of 256, so 50 gives 128. The end is forced above the start because
  // their difference is a divisor below.
  const int32_t lo = startPercent * 256 / 100;
  int32_t hi = endPercent * 256 / 100;
  if (hi <= lo) hi = lo + 1;
  // The score that maps to full strength. For border 8 it is 384 + 64 = 448, just what full
  // windows of radius 8, 4 and 2 add up to: 256 + 2 * 64 + 4 * 16. Border 0 would give 0, which
  // cannot be divided by.
  int32_t N = 6 * B * B + 4 * (B / 2) * (B / 2);
  if (N == 0) N = 1;
  // The channels sit in the upper three bytes, red lowest; the low byte is ignored.
  const int32_t red = (colour >> 8) & 0xFF, green = (colour >> 16) & 0xFF, blue = (colour >> 24) & 0xFF;
  uint16_t ramp[257];
  for (int32_t i = 0; i <= 256; ++i) {
    // With 25 and 75 percent the limits are 64 and 192, so step 128 gives t = 128, half the
    // colour. Steps up to the start give 0.
    int32_t t = ((std::min(std::max(i, lo), hi) - lo) * 256) / (hi - lo);
    ramp[i] = uint16_t((((red * t / 256) >> 3) << 11) | (((green * t / 256) >> 2) << 5) | ((blue * t / 256) >> 3));
  }

  // Drawn source pixels (mask word 0; everything without a mask). Pixels
  // outside the source plane count as not drawn.
  auto drawn = [&](int32_t x, int32_t y) {
    int32_t px = sourceX + x, py = sourceY + y;
    if (px < 0 || py < 0 || px >= source->width || py >= source->height) return false;
    return !source->mask || source->mask[size_t(py) * source->rowLength + px] == 0;
  };
  // Summed-area table for the window counts.
  std::vector<uint32_t> sums(size_t(width + 1) * (height + 1), 0);
  // Row 0 and column 0 stay zero, so the recurrence and the window counts need no special case at
  // the edges.
  auto sum = [&](int32_t x, int32_t y) -> uint32_t& { return sums[size_t(y) * (width + 1) + x]; };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      sum(x + 1, y + 1) = sum(x, y + 1) + sum(x + 1, y) - sum(x, y) + (drawn(x, y) ? 1 : 0);
  auto countIn = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) -> uint32_t {  // [x0, x1) x [y0, y1)
    // A window wholly outside the source ends up with reversed bounds after clamping; returning
    // here keeps those out of the table lookup.
    if (x1 <= x0 || y1 <= y0) return 0;
    return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0);
  };

  // Neighbour counts: 6 minus one per drawn pixel among the centre (twice)
  // and its four neighbours; 0 means inside the shape.
  uint16_t* counts = glow->mask;
  std::fill_n(counts, size_t(W) * H, uint16_t(6));
  // The centre is listed twice, so only a drawn pixel with all four neighbours drawn falls to 0. A
  // rim pixel with one neighbour missing stays at 1 and still receives glow.
  static const int32_t offsets[6][2] = {{0, -1}, {0, 0}, {0, 1}, {-1, 0}, {0, 0}, {1, 0}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      if (!drawn(x, y)) continue;
      for (const auto& o : offsets) {
        int32_t gx = x + B + o[0], gy = y + B + o[1];
        // Matters for border 0, where neighbours of edge pixels lie outside the glow plane.
        if (gx >= 0 && gy >= 0 && gx < W && gy < H) --counts[size_t(gy) * W + gx];
      }
    }

  // At least 1, because halving would otherwise reach 0 and the radius loop would never end.
  const int32_t minRadius = std::max(B >> 2, 1);
  for (int32_t gy = 0; gy < H; ++gy) {
    for (int32_t gx = 0; gx < W; ++gx) {
      const size_t k = size_t(gy) * W + gx;
      if (counts[k] == 0) {
        glow->pixels[k] = 0;
        // The inside of the shape is transparent, so the glow does not cover it.
        glow->mask[k] = 0xFFFF;
        continue;
      }
      // Back to source-rectangle coordinates, which are negative in the left and top border.
      const int32_t x = gx - B, y = gy - B;
      int64_t c = 0, weight = 1;
      for (int32_t r = B; r >= minRadius; r /= 2) {
        c += weight * countIn(std::max(x - r, 0), std::max(y - r, 0), std::min(x + r, width),
                              std::min(y + r, height));
        weight *= 2;
      }
      // For border 8 a score of 224 gives 224 * 256 / 448 = 128. The cap keeps the index within
      // the 257 ramp entries.
      const int64_t index = std::min<int64_t>(c * 256 / N, 256);
      const uint16_t pixel = ramp[index];
      glow->pixels[k] = pixel;
      // A colour that rounds to 0 is marked transparent, so the faint outer part leaves the
      // background as it is.
      glow->mask[k] = pixel == 0 ? 0xFFFF : 0;
    }
  }
  return kKVOk;
}
