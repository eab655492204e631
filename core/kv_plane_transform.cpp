#include "core/kv_plane_transform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/kv_blit.h"
#include "core/kv_blit_simd.h"
#include "core/kv_plane_copy.h"
#include "core/kv_turn_sample.h"

namespace {
// sin(2 pi i / 256) x 256, truncated toward zero.
constexpr int16_t kSine[256] = {
    0, 6, 12, 18, 25, 31, 37, 43, 49, 56, 62, 68, 74, 80, 86, 92,
    97, 103, 109, 115, 120, 126, 131, 136, 142, 147, 152, 157, 162, 167, 171, 176,
    181, 185, 189, 193, 197, 201, 205, 209, 212, 216, 219, 222, 225, 228, 231, 234,
    236, 238, 241, 243, 244, 246, 248, 249, 251, 252, 253, 254, 254, 255, 255, 255,
    256, 255, 255, 255, 254, 254, 253, 252, 251, 249, 248, 246, 244, 243, 241, 238,
    236, 234, 231, 228, 225, 222, 219, 216, 212, 209, 205, 201, 197, 193, 189, 185,
    181, 176, 171, 167, 162, 157, 152, 147, 142, 136, 131, 126, 120, 115, 109, 103,
    97, 92, 86, 80, 74, 68, 62, 56, 49, 43, 37, 31, 25, 18, 12, 6,
    0, -6, -12, -18, -25, -31, -37, -43, -49, -56, -62, -68, -74, -80, -86, -92,
    -97, -103, -109, -115, -120, -126, -131, -136, -142, -147, -152, -157, -162, -167, -171, -176,
    -181, -185, -189, -193, -197, -201, -205, -209, -212, -216, -219, -222, -225, -228, -231, -234,
    -236, -238, -241, -243, -244, -246, -248, -249, -251, -252, -253, -254, -254, -255, -255, -255,
    -256, -255, -255, -255, -254, -254, -253, -252, -251, -249, -248, -246, -244, -243, -241, -238,
    -236, -234, -231, -228, -225, -222, -219, -216, -212, -209, -205, -201, -197, -193, -189, -185,
    -181, -176, -171, -167, -162, -157, -152, -147, -142, -136, -131, -126, -120, -115, -109, -103,
    -97, -92, -86, -80, -74, -68, -62, -56, -49, -43, -37, -31, -25, -18, -12, -6,
};

struct Rect {
  int32_t x, y, w, h;
};

// Cuts r to the draw target and the sprite clip; false when nothing is left.
bool clipToTarget(Rect& r, const KVPlane& target) {
  if (r.x < 0) {
    r.w = std::max(r.w + r.x, 0);
    r.x = 0;
  }
  if (r.y < 0) {
    r.h = std::max(r.h + r.y, 0);
    r.y = 0;
  }
  r.w = std::max(std::min(r.w, int32_t(target.width) - r.x), 0);
  r.h = std::max(std::min(r.h, int32_t(target.height) - r.y), 0);
  KVRect clip;
  if (KVGetSpriteClip(&clip)) {
    if (r.x > clip.x + clip.width || r.y > clip.y + clip.height || r.x + r.w < clip.x || r.y + r.h < clip.y)
      return false;
    if (r.x < clip.x) {
      r.w -= clip.x - r.x;
      r.x = clip.x;
    }
    if (r.y < clip.y) {
      r.h -= clip.y - r.y;
      r.y = clip.y;
    }
    r.w = std::max(std::min(r.w, clip.x + clip.width - r.x), 0);
    r.h = std::max(std::min(r.h, clip.y + clip.height - r.y), 0);
  }
  return r.w > 0 && r.h > 0;
}

int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Narrows [first, last] to the steps i where lo <= f0 + i * k <= hi.
void keepInside(int64_t f0, int64_t k, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
  if (k == 0) {
    if (f0 < lo || f0 > hi) last = first - 1;
    return;
  }
  const int64_t from = k > 0 ? ceilDiv(lo - f0, k) : ceilDiv(hi - f0, k);
  const int64_t to = k > 0 ? floorDiv(hi - f0, k) : floorDiv(lo - f0, k);
  first = std::max(first, from);
  last = std::min(last, to);
}

// One axis of a turned drawing, row by row: the steps i where
// lo <= f + i k <= hi, for a start f that moves by df from one row to the
// next. The two quotients floor((f - lo) / |k|) and floor((hi - f) / |k|) are
// stepped exactly, without a division per row.
class AxisRun {
 public:
  AxisRun(int64_t f0, int64_t df, int64_t k, int64_t lo, int64_t hi)
      : k_(k), below_(f0 - lo, df, k ? std::abs(k) : 1), above_(hi - f0, -df, k ? std::abs(k) : 1) {}
  void narrow(int64_t& first, int64_t& last) const {
    if (k_ == 0) {
      if (below_.q < 0 || above_.q < 0) last = first - 1;
      return;
    }
    first = std::max(first, k_ > 0 ? -below_.q : -above_.q);
    last = std::min(last, k_ > 0 ? above_.q : below_.q);
  }
  void next() {
    below_.next();
    above_.next();
  }

 private:
  // floor(n / d) and its remainder as n moves by dn.
  struct Quotient {
    int64_t q, r, dq, dr, d;
    Quotient(int64_t n, int64_t dn, int64_t d_)
        : q(floorDiv(n, d_)), r(n - q * d_), dq(floorDiv(dn, d_)), dr(dn - dq * d_), d(d_) {}
    void next() {
      q += dq;
      r += dr;
      if (r >= d) {
        r -= d;
        ++q;
      }
    }
  };
  int64_t k_;
  Quotient below_, above_;
};

// The operations of the turned drawings, on one pixel and (where there are
// vector forms) on eight.
struct CopyOp {
  static constexpr KVTurnOp kTurn = KVTurnOp::kCopy;
  uint32_t alpha = kKVAlphaOpaque;  // unused: a copy
  uint16_t operator()(uint16_t, uint16_t c) const { return c; }
#if KV_BLIT_SSE2
  kvsimd::V vec(kvsimd::V, kvsimd::V c) const { return c; }
#endif
};
struct BlendOp {
  static constexpr KVTurnOp kTurn = KVTurnOp::kBlend;
  uint32_t alpha;  // 8..255: below 8 nothing is drawn
  uint16_t operator()(uint16_t d, uint16_t c) const { return KVBlend565(d, c, alpha); }
#if KV_BLIT_SSE2
  kvsimd::V of = kvsimd::blendOf565<kvsimd::V>(alpha), rest = kvsimd::blendRest565<kvsimd::V>(alpha);
  kvsimd::V vec(kvsimd::V d, kvsimd::V c) const { return kvsimd::blend565(d, c, of, rest); }
#endif
};
struct AddOp {
  static constexpr KVTurnOp kTurn = KVTurnOp::kAdd;
  uint32_t alpha;  // at most 256
  uint16_t operator()(uint16_t d, uint16_t c) const { return KVAdd565(d, c, alpha); }
#if KV_BLIT_SSE2
  kvsimd::V weight = kvsimd::k16(int(alpha >> 4));
  kvsimd::V vec(kvsimd::V d, kvsimd::V c) const { return kvsimd::add565(d, c, weight); }
#endif
};

#if KV_BLIT_SSE2
// Pixels first..end-1 (at least eight) of a destination row, all inside the
// source, eight at a time; the last eight are worked out first and stored
// last, so a pixel covered twice gets the same value both times. Source
// position (x, y) of pixel i is (rowX + i c, rowY - i s); its offset
// py * width + px comes from one multiply-add of the 16-bit pairs (px, py)
// and (1, width).
template <class Op>
void sampleEights(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
                  const uint16_t* source, const uint16_t* mask, int32_t sourceWidth, const Op& opIn) {
  const Op op = opIn;  // its own copy: the stores would otherwise make every step load the weights again
  using kvsimd::V;
  const V laneX = _mm_setr_epi32(0, c, 2 * c, 3 * c), laneY = _mm_setr_epi32(0, s, 2 * s, 3 * s);
  const V fourX = _mm_set1_epi32(4 * c), fourY = _mm_set1_epi32(4 * s);
  const V pair = _mm_set1_epi32(1 | (sourceWidth << 16));
  // Truncating division by 256 of positions no lower than -255: clamp at 0.
  auto offsets = [&](V x, V y) {
    const V px = _mm_srai_epi32(_mm_andnot_si128(_mm_srai_epi32(x, 31), x), 8);
    const V py = _mm_srai_epi32(_mm_andnot_si128(_mm_srai_epi32(y, 31), y), 8);
    return _mm_madd_epi16(_mm_or_si128(px, _mm_slli_epi32(py, 16)), pair);
  };
  // Word by word into the register: storing them to memory first and loading
  // the eight at once stalls on the store forwarding.
  auto pick = [](const uint16_t* base, const int32_t* at) {
    V v = _mm_cvtsi32_si128(base[at[0]]);
    v = _mm_insert_epi16(v, base[at[1]], 1);
    v = _mm_insert_epi16(v, base[at[2]], 2);
    v = _mm_insert_epi16(v, base[at[3]], 3);
    v = _mm_insert_epi16(v, base[at[4]], 4);
    v = _mm_insert_epi16(v, base[at[5]], 5);
    v = _mm_insert_epi16(v, base[at[6]], 6);
    return _mm_insert_epi16(v, base[at[7]], 7);
  };
  auto eight = [&](int32_t i) {
    const V x = _mm_add_epi32(_mm_set1_epi32(rowX + i * c), laneX);
    const V y = _mm_sub_epi32(_mm_set1_epi32(rowY - i * s), laneY);
    alignas(16) int32_t at[8];
    _mm_store_si128(reinterpret_cast<V*>(at), offsets(x, y));
    _mm_store_si128(reinterpret_cast<V*>(at + 4), offsets(_mm_add_epi32(x, fourX), _mm_sub_epi32(y, fourY)));
    const V dv = kvsimd::load8(d + i);
    const V r = op.vec(dv, pick(source, at));
    if (!mask) return r;
    const V drawn = _mm_cmpeq_epi16(pick(mask, at), _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(drawn, r), _mm_andnot_si128(drawn, dv));
  };
  const V last = eight(end - 8);
  for (int32_t i = first; i < end - 8; i += 8) kvsimd::store8(d + i, eight(i));
  kvsimd::store8(d + end - 8, last);
}
#endif

// The inverse turn of each destination pixel, stepped per column and row.
// The source position moves linearly along a row, so the pixels that land
// inside the source form one run, found per row; within it no position needs
// testing. Pixels whose mask word is set (when there is a mask) stay.
template <class Op>
void sample(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, uint16_t* dest,
            int32_t destRowLength, const KVRect& rect, int32_t c, int32_t s, const uint16_t* source,
            const uint16_t* mask, const Op& op) {
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  const int32_t lanes = KVBlitLanes();
  const bool wide = sourceWidth < 32768 && sourceHeight < 32768;
  const int32_t u0 = rect.x - centreX, v0 = rect.y - centreY;
  int32_t rowX = u0 * c + v0 * s + (sourceWidth / 2) * 256;
  int32_t rowY = v0 * c - u0 * s + (sourceHeight / 2) * 256;
  // The turned masked rows of the AVX2 path gather each pixel with its mask
  // word, from a copy of the source rows the rectangle reaches (its corners
  // hold the extremes). Unturned rows read the source as it is.
  const uint32_t* pairs = nullptr;
  if (mask && lanes >= 16 && wide && rect.width >= 16 && !(c == 256 && s == 0)) {
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const int64_t i : {0, rect.width - 1})
      for (const int64_t j : {0, rect.height - 1}) {
        low = std::min(low, rowY + j * c - i * s);
        high = std::max(high, rowY + j * c - i * s);
      }
    const int64_t top = std::clamp<int64_t>(low, 0, int64_t(sourceHeight) * 256 - 1) >> 8;
    const int64_t bottom = std::clamp<int64_t>(high, 0, int64_t(sourceHeight) * 256 - 1) >> 8;
    // Kept from drawing to drawing; without the memory the rows pick words.
    thread_local std::unique_ptr<uint32_t[]> interleaved;
    thread_local size_t capacity = 0;
    const size_t count = size_t(sourceWidth) * size_t(sourceHeight);
    if (capacity < count) {
      interleaved.reset(new (std::nothrow) uint32_t[count]);
      capacity = interleaved ? count : 0;
    }
    if (interleaved) {
      const size_t from = size_t(top) * size_t(sourceWidth);
      KVTurnPairsAvx2(source + from, mask + from, size_t(bottom - top + 1) * size_t(sourceWidth),
                      interleaved.get() + from);
      pairs = interleaved.get();
    }
  }
  // Truncating division by 256: positions -255..-1 still read column or row 0.
  AxisRun alongX(rowX, s, c, -255, int64_t(sourceWidth) * 256 - 1);
  AxisRun alongY(rowY, c, -int64_t(s), -255, int64_t(sourceHeight) * 256 - 1);
  for (int32_t j = 0; j < rect.height; ++j, rowX += s, rowY += c, alongX.next(), alongY.next()) {
    int64_t first = 0, last = int64_t(rect.width) - 1;
    alongX.narrow(first, last);
    alongY.narrow(first, last);
    if (first > last) continue;
    uint16_t* d = dest + ptrdiff_t(rect.y + j) * destRowLength + rect.x;
    int32_t i = int32_t(first);
    const int32_t end = int32_t(last) + 1;
#if KV_BLIT_SSE2
    if (lanes >= 16 && end - i >= 16 && wide) {
      KVTurnRowAvx2(d, i, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth, Op::kTurn, op.alpha);
      continue;
    }
    if (lanes >= 8 && end - i >= 8 && wide) {
      sampleEights(d, i, end, rowX, rowY, c, s, source, mask, sourceWidth, op);
      continue;
    }
#endif
    int32_t sx = rowX + i * c, sy = rowY - i * s;
    for (; i < end; ++i, sx += c, sy -= s) {
      const ptrdiff_t at = ptrdiff_t(std::max(sy, 0) >> 8) * sourceWidth + (std::max(sx, 0) >> 8);
      if (!mask || mask[at] == 0) d[i] = op(d[i], source[at]);
    }
  }
}
}  // namespace

KVAngle KVGetAngle(int32_t angle) {
  return KVAngle{kSine[angle & 255], kSine[(angle + 64) & 255]};
}

void KVBlitTransformedAlpha(const uint16_t* source, const uint16_t* sourceMask, uint16_t* dest, int32_t centreX,
                            int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, int32_t destRowLength,
                            const KVRect& rect, int32_t cosine, int32_t sine, uint32_t alpha, int32_t additive) {
  alpha = std::min(alpha, kKVAlphaOpaque);
  if (additive) {
    sample(centreX, centreY, sourceWidth, sourceHeight, dest, destRowLength, rect, cosine, sine, source, sourceMask,
           AddOp{alpha});
  } else if (alpha >= kKVAlphaOpaque) {
    sample(centreX, centreY, sourceWidth, sourceHeight, dest, destRowLength, rect, cosine, sine, source, sourceMask,
           CopyOp{});
  } else if ((alpha >> 3) != 0) {  // below 8 the blend leaves every pixel as it is
    sample(centreX, centreY, sourceWidth, sourceHeight, dest, destRowLength, rect, cosine, sine, source, sourceMask,
           BlendOp{alpha});
  }
}

void KVBlitTransformedAlphaNoMask(const uint16_t* source, uint16_t* dest, int32_t centreX, int32_t centreY,
                                  int32_t sourceWidth, int32_t sourceHeight, int32_t destRowLength,
                                  const KVRect& rect, int32_t cosine, int32_t sine, uint32_t alpha) {
  // Opaque, the blend gives the source exactly: a copy.
  alpha = std::min(alpha, kKVAlphaOpaque);
  if (alpha >= kKVAlphaOpaque) {
    sample(centreX, centreY, sourceWidth, sourceHeight, dest, destRowLength, rect, cosine, sine, source, nullptr,
           CopyOp{});
  } else if ((alpha >> 3) != 0) {
    sample(centreX, centreY, sourceWidth, sourceHeight, dest, destRowLength, rect, cosine, sine, source, nullptr,
           BlendOp{alpha});
  }
}

KVStatus KVDrawPlaneTransformed(KVPlane* plane, int32_t centreX, int32_t centreY, int32_t, int32_t sine,
                                int32_t cosine, uint32_t alpha, uint32_t flags) {
  KVPlane* target = KVGetDrawPlane();
  if (!plane || !target) return kKVErrNoPlane;
  if (!target->pixels || !plane->pixels) return kKVErrGeneral;
  const int32_t hw = plane->width / 2, hh = plane->height / 2;
  const int32_t corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  int32_t minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
  for (const auto& p : corners) {
    const int32_t x = (p[0] * cosine - p[1] * sine) / 256, y = (p[0] * sine + p[1] * cosine) / 256;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  minX = std::clamp(minX, -32760, 32760);
  maxX = std::clamp(maxX, -32760, 32760);
  minY = std::clamp(minY, -32760, 32760);
  maxY = std::clamp(maxY, -32760, 32760);
  // Two pixels of margin on each side.
  Rect r{minX + centreX - 2, minY + centreY - 2, maxX - minX + 4, maxY - minY + 4};
  if (!clipToTarget(r, *target)) return kKVOk;
  const KVRect rect{int16_t(r.x), int16_t(r.y), int16_t(r.w), int16_t(r.h)};
  if (plane->mask && !(flags & kKVTransformIgnoreMask)) {
    KVBlitTransformedAlpha(plane->pixels, plane->mask, target->pixels, centreX, centreY, plane->width,
                           plane->height, target->rowLength, rect, cosine, sine, alpha,
                           (flags & kKVTransformAdditive) ? 1 : 0);
  } else {
    KVBlitTransformedAlphaNoMask(plane->pixels, target->pixels, centreX, centreY, plane->width, plane->height,
                                 target->rowLength, rect, cosine, sine, alpha);
  }
  return kKVOk;
}

KVStatus KVDrawPlaneRotatedId(int32_t planeId, int32_t centreX, int32_t centreY, int32_t angle, uint32_t alpha,
                              int32_t additive) {
  if (angle < 0 || angle > 255) return kKVOk;
  KVPlane* plane = KVGetPlane(planeId, 0);
  if (!plane) return kKVErrNoPlane;
  const KVAngle a = KVGetAngle(angle);
  const uint32_t flags = ((planeId & 0x4000) ? uint32_t(kKVTransformIgnoreMask) : 0u) | (additive ? uint32_t(kKVTransformAdditive) : 0u);
  return KVDrawPlaneTransformed(plane, centreX, centreY, angle, a.sine, a.cosine, alpha, flags);
}

KVStatus KVDrawPlaneScaled(int32_t planeId, int32_t centreX, int32_t centreY, int32_t scale) {
  KVPlane* plane = KVGetPlane(planeId, 0);
  KVPlane* target = KVGetDrawPlane();
  if (!plane || !target) return kKVErrNoPlane;
  if (scale <= 0 || !plane->pixels || !target->pixels) return kKVOk;
  const int32_t w = int32_t((int64_t(plane->width) * scale) / 2048);
  const int32_t h = int32_t((int64_t(plane->height) * scale) / 2048);
  Rect r{centreX - w / 2, centreY - h / 2, w, h};
  const int32_t x0 = r.x, y0 = r.y;
  if (!clipToTarget(r, *target)) return kKVOk;
  const bool masked = plane->mask && !(planeId & 0x4000);
  // Source steps of 2048 / scale in 11-bit fixed point.
  const int64_t step = (int64_t(2048) << 11) / scale;
  // The source column only grows along a row: the row stops where it leaves
  // the plane, at the same column on every row.
  int32_t columns = 0;
  while (columns < r.w && ((int64_t(r.x - x0 + columns) * step) >> 11) < plane->width) ++columns;
  for (int32_t j = 0; j < r.h; ++j) {
    const int64_t sy = ((int64_t(r.y - y0 + j) * step) >> 11);
    if (sy >= plane->height) break;
    uint16_t* d = target->pixels + ptrdiff_t(r.y + j) * target->rowLength + r.x;
    const uint16_t* pixels = plane->pixels + ptrdiff_t(sy) * plane->rowLength;
    const uint16_t* mask = masked ? plane->mask + ptrdiff_t(sy) * plane->rowLength : nullptr;
    for (int32_t i = 0; i < columns; ++i) {
      const ptrdiff_t sx = ptrdiff_t((int64_t(r.x - x0 + i) * step) >> 11);
      if (!mask || mask[sx] == 0) d[i] = pixels[sx];
    }
  }
  return kKVOk;
}

KVStatus KVDrawPlanesRotated(int32_t count, const KVRotatedPlaneEntry* entries, uint32_t alpha, int32_t additive) {
  if (!entries) return kKVOk;
  for (int32_t i = 0; i < count; ++i)
    KVDrawPlaneRotatedId(entries[i].planeId, entries[i].x, entries[i].y, entries[i].angle, alpha, additive);
  return kKVOk;
}

KVStatus KVDrawPlanesTransformed(int32_t planeId, int32_t centreX, int32_t centreY, int32_t angle, int32_t scale) {
  KVPlane* plane = KVGetPlane(planeId, 0);
  KVPlane* target = KVGetDrawPlane();
  if (!plane || !target) return kKVErrNoPlane;
  if (scale <= 0 || angle < 0 || angle > 255 || !plane->pixels || !target->pixels) return kKVOk;
  const KVAngle a = KVGetAngle(angle);
  const int64_t c = a.cosine, s = a.sine;
  // Bounding box of the turned and scaled corners, with a margin.
  const int64_t hw = plane->width / 2, hh = plane->height / 2;
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const int64_t cx : {-hw, hw})
    for (const int64_t cy : {-hh, hh}) {
      const int64_t x = (cx * c - cy * s) * scale / 65536, y = (cx * s + cy * c) * scale / 65536;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  minX = std::clamp<int64_t>(minX, -32760, 32760);
  maxX = std::clamp<int64_t>(maxX, -32760, 32760);
  minY = std::clamp<int64_t>(minY, -32760, 32760);
  maxY = std::clamp<int64_t>(maxY, -32760, 32760);
  Rect r{int32_t(minX) + centreX - 2, int32_t(minY) + centreY - 2, int32_t(maxX - minX) + 4,
         int32_t(maxY - minY) + 4};
  if (!clipToTarget(r, *target)) return kKVOk;
  const bool masked = plane->mask && !(planeId & 0x4000);
  // Source positions in 13-bit fixed point: the inverse turn divided by the scale.
  const int64_t stepXc = (c << 13) * 256 / (int64_t(scale) * 256), stepXs = (s << 13) * 256 / (int64_t(scale) * 256);
  for (int32_t j = 0; j < r.h; ++j) {
    const int64_t u0 = r.x - centreX, v = r.y + j - centreY;
    const int64_t fx0 = (u0 * c + v * s) * 8192 / scale + (hw << 13);
    const int64_t fy0 = (v * c - u0 * s) * 8192 / scale + (hh << 13);
    // Only the run of the row that lands inside the plane.
    int64_t first = 0, last = int64_t(r.w) - 1;
    keepInside(fx0, stepXc, 0, (int64_t(plane->width) << 13) - 1, first, last);
    keepInside(fy0, -stepXs, 0, (int64_t(plane->height) << 13) - 1, first, last);
    uint16_t* d = target->pixels + ptrdiff_t(r.y + j) * target->rowLength + r.x;
    int64_t fx = fx0 + first * stepXc, fy = fy0 - first * stepXs;
    for (int64_t i = first; i <= last; ++i, fx += stepXc, fy -= stepXs) {
      const ptrdiff_t at = ptrdiff_t(fy >> 13) * plane->rowLength + ptrdiff_t(fx >> 13);
      if (!masked || plane->mask[at] == 0) d[i] = plane->pixels[at];
    }
  }
  return kKVOk;
}
