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

namespace {

struct TurnCopy {
  W vec(W, W c) const { return c; }
};
struct TurnBlend {
  W a;
  W vec(W d, W c) const { return blend565(d, c, a); }
};
struct TurnAdd {
  W weight;
  W vec(W d, W c) const { return add565(d, c, weight); }
};

// Sixteen pixels a step, the last sixteen worked out first and stored last
// (a pixel covered twice gets the same value both times). Each lane's offset
// py * width + px comes from one multiply-add of the 16-bit pairs (px, py) and
// (1, width). Sixteen offsets in a row (an unturned source row) are read at
// once. Others, with a mask, by gathers (four for the pixels and their mask
// words beat thirty-two word inserts); without one word by word, which beats
// a gather on the processors we met.
template <bool Masked, class Op>
void turnRow(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
             const uint16_t* source, const uint16_t* mask, int32_t sourceWidth, const Op& op) {
  const W lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const W laneX = _mm256_mullo_epi32(lane, _mm256_set1_epi32(c));
  const W laneY = _mm256_mullo_epi32(lane, _mm256_set1_epi32(s));
  const W eightX = _mm256_set1_epi32(8 * c), eightY = _mm256_set1_epi32(8 * s);
  const W pair = _mm256_set1_epi32(1 | (sourceWidth << 16));
  const W zero = _mm256_setzero_si256();
  // Only a step of one column a pixel can read sixteen in a row.
  const bool unturned = c == 256;
  // Truncating division by 256 of positions no lower than -255: clamp at 0.
  auto offsets = [&](W x, W y) {
    const W px = _mm256_srli_epi32(_mm256_max_epi32(x, zero), 8);
    const W py = _mm256_srli_epi32(_mm256_max_epi32(y, zero), 8);
    return _mm256_madd_epi16(_mm256_or_si256(px, _mm256_slli_epi32(py, 16)), pair);
  };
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
  // Sixteen words by two gathers of the 32-bit pairs that end at them (so no
  // offset may be 0), their upper halves packed back in order.
  auto gather = [&](const uint16_t* base, W at0, W at1) {
    const int* pairs = reinterpret_cast<const int*>(base - 1);
    const W lo = _mm256_srli_epi32(_mm256_i32gather_epi32(pairs, at0, 2), 16);
    const W hi = _mm256_srli_epi32(_mm256_i32gather_epi32(pairs, at1, 2), 16);
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
  };
  auto sixteen = [&](int32_t i) {
    const W x = _mm256_add_epi32(_mm256_set1_epi32(rowX + i * c), laneX);
    const W y = _mm256_sub_epi32(_mm256_set1_epi32(rowY - i * s), laneY);
    const W at0 = offsets(x, y);
    const W at1 = offsets(_mm256_add_epi32(x, eightX), _mm256_sub_epi32(y, eightY));
    const W dv = load16(d + i);
    W picked, cover = zero;
    const int32_t a = _mm_cvtsi128_si32(_mm256_castsi256_si128(at0));
    if (unturned && _mm256_movemask_epi8(_mm256_and_si256(
                        _mm256_cmpeq_epi32(at0, _mm256_add_epi32(_mm256_set1_epi32(a), lane)),
                        _mm256_cmpeq_epi32(at1, _mm256_add_epi32(_mm256_set1_epi32(a + 8), lane)))) == -1) {
      picked = load16(source + a);
      if (Masked) cover = load16(mask + a);
    } else if (Masked &&
               !_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi32(at0, zero), _mm256_cmpeq_epi32(at1, zero)))) {
      picked = gather(source, at0, at1);
      if (Masked) cover = gather(mask, at0, at1);
    } else {
      alignas(32) int32_t at[16];
      _mm256_store_si256(reinterpret_cast<W*>(at), at0);
      _mm256_store_si256(reinterpret_cast<W*>(at + 8), at1);
      picked = _mm256_set_m128i(pick(source, at + 8), pick(source, at));
      if (Masked) cover = _mm256_set_m128i(pick(mask, at + 8), pick(mask, at));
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
                 const uint16_t* source, const uint16_t* mask, int32_t sourceWidth, const Op& op) {
  if (mask) {
    turnRow<true>(d, first, end, rowX, rowY, c, s, source, mask, sourceWidth, op);
  } else {
    turnRow<false>(d, first, end, rowX, rowY, c, s, source, mask, sourceWidth, op);
  }
}

void KVTurnRowAvx2(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
                   const uint16_t* source, const uint16_t* mask, int32_t sourceWidth, KVTurnOp op, uint32_t alpha) {
  switch (op) {
    case KVTurnOp::kCopy: turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, sourceWidth, TurnCopy{}); break;
    case KVTurnOp::kBlend:
      turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, sourceWidth, TurnBlend{k16<W>(int(alpha >> 3))});
      break;
    case KVTurnOp::kAdd:
      turnRowWith(d, first, end, rowX, rowY, c, s, source, mask, sourceWidth, TurnAdd{k16<W>(int(alpha >> 4))});
      break;
  }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
