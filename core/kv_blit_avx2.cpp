// The blob traversals and the turned drawings' row sampling with
// sixteen-pixel AVX2 steps. Only this unit is built for AVX2, and the callers
// use it only when the processor has it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/kv_blit.h"
#include "core/kv_turn_sample.h"

#if defined(__SSE2__)
#include <immintrin.h>

// The same copy with AVX-512's masked stores of 16-bit lanes: a row's bits
// pick the pixels written, so the destination is never read (a puff drawn
// over the one before waits for nothing). Callers check the processor.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
#endif
namespace {
void denseStore(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip) {
  const int32_t width = blob.denseWidth, height = blob.height;
  const uint16_t* src = blob.denseRows;
  const uint32_t* bits = blob.denseBits;
  uint16_t* d = dest + ptrdiff_t(flip ? y + height - 1 : y) * rowLength + x;
  const ptrdiff_t step = flip ? -rowLength : rowLength;
  for (int32_t k = 0; k < height; ++k, src += width, d += step) {
    const uint32_t m = bits[k];
    _mm256_mask_storeu_epi16(d, __mmask16(m), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
    if (m >> 16)
      _mm256_mask_storeu_epi16(d + 16, __mmask16(m >> 16),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16)));
  }
}
}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define KV_BLIT_AVX2_UNIT 1
#include "core/kv_blit_walk.h"

void KVBlitWalkAvx2(const KVBlitWalk& w, bool mirror, KVBlitOp op, uint32_t alpha) {
  walkWith<16>(w, mirror, op, alpha);
}

void KVBlitDenseCopyAvx2(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip) {
  walkDense(KVBlitWalk{dest, nullptr, rowLength, &blob, x, y, 0, 0, blob.width, blob.height, flip}, Copy565{});
}

void KVBlitDenseStoreAvx512(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip) {
  denseStore(dest, rowLength, blob, x, y, flip);
}

namespace {

struct TurnCopy {
  W vec(W, W c) const { return c; }
};
struct TurnBlend {
  W of, rest;
  W vec(W d, W c) const { return blend565(d, c, of, rest); }
};
struct TurnAdd {
  W weight;
  W vec(W d, W c) const { return add565(d, c, weight); }
};
struct TurnAddWhole {
  W vec(W d, W c) const { return addWhole565(d, c); }
};

// Sixteen pixels a step, the last sixteen worked out first and stored last
// (a pixel covered twice gets the same value both times). Each lane's offset
// py * width + px comes from one multiply-add of the 16-bit pairs (px, py) and
// (1, width); the first vector of eight holds pixels 0-3 and 8-11, the
// second 4-7 and 12-15, so that packing their halves lane by lane puts the
// sixteen in order. Sixteen offsets in a row (an unturned source row) are read
// at once. Others, with a mask, by two gathers of the pixel-and-mask pairs
// (one load a pixel instead of two word inserts); without them word by word,
// which beats a gather on the processors we met.
template <bool Masked, class Op>
void turnRow(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
             const uint16_t* source, const uint16_t* mask, const uint32_t* pairs, int32_t sourceWidth,
             const Op& opIn) {
  const Op op = opIn;  // its own copy: the stores would otherwise make every step load the weights again
  const W lane = _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11);
  const W laneX = _mm256_mullo_epi32(lane, _mm256_set1_epi32(c));
  const W laneY = _mm256_mullo_epi32(lane, _mm256_set1_epi32(s));
  const W fourX = _mm256_set1_epi32(4 * c), fourY = _mm256_set1_epi32(4 * s);
  const W pair = _mm256_set1_epi32(1 | (sourceWidth << 16));
  const W zero = _mm256_setzero_si256();
  // Each 128-bit lane's four pixels to its low half, their mask words above.
  const W halves = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,  //
                                    0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  // Only a step of one column a pixel can read sixteen in a row.
  const bool unturned = c == 256;
  // Truncating division by 256 of positions no lower than -255: clamp at 0.
  auto offsets = [&](W x, W y) {
    const W px = _mm256_srli_epi32(_mm256_max_epi32(x, zero), 8);
    const W py = _mm256_srli_epi32(_mm256_max_epi32(y, zero), 8);
    return _mm256_madd_epi16(_mm256_or_si256(px, _mm256_slli_epi32(py, 16)), pair);
  };
  // Eight words at four offsets and four more.
  auto pick = [](const uint16_t* base, const int32_t* at, const int32_t* more) {
    V v = _mm_cvtsi32_si128(base[at[0]]);
    v = _mm_insert_epi16(v, base[at[1]], 1);
    v = _mm_insert_epi16(v, base[at[2]], 2);
    v = _mm_insert_epi16(v, base[at[3]], 3);
    v = _mm_insert_epi16(v, base[more[0]], 4);
    v = _mm_insert_epi16(v, base[more[1]], 5);
    v = _mm_insert_epi16(v, base[more[2]], 6);
    return _mm_insert_epi16(v, base[more[3]], 7);
  };
  // Inline: a call would pass the vectors through memory.
  auto sixteen = [&](int32_t i) __attribute__((always_inline)) {
    const W x = _mm256_add_epi32(_mm256_set1_epi32(rowX + i * c), laneX);
    const W y = _mm256_sub_epi32(_mm256_set1_epi32(rowY - i * s), laneY);
    const W at0 = offsets(x, y);
    const W at1 = offsets(_mm256_add_epi32(x, fourX), _mm256_sub_epi32(y, fourY));
    const W dv = load16(d + i);
    W picked, cover = zero;
    const int32_t a = _mm_cvtsi128_si32(_mm256_castsi256_si128(at0));
    if (unturned && _mm256_movemask_epi8(_mm256_and_si256(
                        _mm256_cmpeq_epi32(at0, _mm256_add_epi32(_mm256_set1_epi32(a), lane)),
                        _mm256_cmpeq_epi32(at1, _mm256_add_epi32(_mm256_set1_epi32(a + 4), lane)))) == -1) {
      picked = load16(source + a);
      if (Masked) cover = load16(mask + a);
    } else if (Masked && pairs) {
      const int* base = reinterpret_cast<const int*>(pairs);
      const W lo = _mm256_shuffle_epi8(_mm256_i32gather_epi32(base, at0, 4), halves);
      const W hi = _mm256_shuffle_epi8(_mm256_i32gather_epi32(base, at1, 4), halves);
      picked = _mm256_unpacklo_epi64(lo, hi);
      cover = _mm256_unpackhi_epi64(lo, hi);
    } else {
      alignas(32) int32_t at[16];
      _mm256_store_si256(reinterpret_cast<W*>(at), at0);
      _mm256_store_si256(reinterpret_cast<W*>(at + 8), at1);
      picked = _mm256_set_m128i(pick(source, at + 4, at + 12), pick(source, at, at + 8));
      if (Masked) cover = _mm256_set_m128i(pick(mask, at + 4, at + 12), pick(mask, at, at + 8));
    }
    const W r = op.vec(dv, picked);
    if (!Masked) return r;
    return _mm256_blendv_epi8(dv, r, _mm256_cmpeq_epi16(cover, zero));
  };
  const W lastStep = sixteen(end - 16);
  for (int32_t i = first; i < end - 16; i += 16) store16(d + i, sixteen(i));
  store16(d + end - 16, lastStep);
}

}  // namespace

// The mask test compiled in or out.
template <class Op>
void turnRowWith(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
                 const uint16_t* source, const uint16_t* mask, const uint32_t* pairs, int32_t sourceWidth,
                 const Op& op) {
  if (mask) {
    turnRow<true>(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth, op);
  } else {
    turnRow<false>(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth, op);
  }
}

void KVTurnRowAvx2(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
                   const uint16_t* source, const uint16_t* mask, const uint32_t* pairs, int32_t sourceWidth,
                   KVTurnOp op, uint32_t alpha) {
  switch (op) {
    case KVTurnOp::kCopy:
      turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth, TurnCopy{});
      break;
    case KVTurnOp::kBlend:
      // Below alpha 8 the weight is 0 and the row stays as it is.
      if ((alpha >> 3) != 0)
        turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth,
                    TurnBlend{blendOf565<W>(alpha), blendRest565<W>(alpha)});
      break;
    case KVTurnOp::kAdd:
      if ((alpha >> 4) == 16) {
        turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth, TurnAddWhole{});
      } else {
        turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, pairs, sourceWidth,
                    TurnAdd{k16<W>(int(alpha >> 4))});
      }
      break;
  }
}

void KVTurnPairsAvx2(const uint16_t* source, const uint16_t* mask, size_t count, uint32_t* pairs) {
  size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    const W p = load16(source + k), m = load16(mask + k);
    const W lo = _mm256_unpacklo_epi16(p, m), hi = _mm256_unpackhi_epi16(p, m);
    _mm256_storeu_si256(reinterpret_cast<W*>(pairs + k), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<W*>(pairs + k + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  for (; k < count; ++k) pairs[k] = source[k] | uint32_t(mask[k]) << 16;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
