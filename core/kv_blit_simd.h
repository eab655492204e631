// The pixel operations of the blitters on eight RGB565 pixels at once, for
// the span loops of the blitters and the turned drawings. KV_BLIT_SSE2 is 1
// where they exist (every x86-64); elsewhere the callers keep scalar loops.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#define KV_BLIT_SSE2 1

namespace kvsimd {

// Eight pixels at once, each lane computing exactly what the scalar form
// computes. Every intermediate fits a 16-bit lane: the 565 blend and the
// additive sum work per channel (their spread forms never carry from one
// field into the next for these weights), and the 4444 blend keeps its green
// carry into the red bits because the lane is the pixel itself.
using V = __m128i;
inline V k16(int v) { return _mm_set1_epi16(int16_t(v)); }

// a: alpha >> 3, at most 32.
inline V blend565(V d, V c, V a) {
  const V m5 = k16(0x1F), m6 = k16(0x3F);
  const V db = _mm_and_si128(d, m5), cb = _mm_and_si128(c, m5);
  const V dg = _mm_and_si128(_mm_srli_epi16(d, 5), m6), cg = _mm_and_si128(_mm_srli_epi16(c, 5), m6);
  const V dr = _mm_srli_epi16(d, 11), cr = _mm_srli_epi16(c, 11);
  const V b = _mm_add_epi16(db, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(cb, db), a), 5));
  const V g = _mm_add_epi16(dg, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(cg, dg), a), 5));
  const V r = _mm_add_epi16(dr, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(cr, dr), a), 5));
  return _mm_or_si128(_mm_or_si128(b, _mm_slli_epi16(g, 5)), _mm_slli_epi16(r, 11));
}

// weight: alpha >> 4, at most 16, so each scaled channel is at most its maximum
// and the saturating add at the top of the lane is the clamp.
inline V add565(V d, V c, V weight) {
  const V ab = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(c, k16(0x1F)), weight), 4);
  const V ag = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(c, 5), k16(0x3F)), weight), 4);
  const V ar = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(c, 11), weight), 4);
  const V r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, k16(0xF800)), _mm_slli_epi16(ar, 11)), k16(0xF800));
  const V g = _mm_adds_epu16(_mm_and_si128(_mm_slli_epi16(d, 5), k16(0xFC00)), _mm_slli_epi16(ag, 10));
  const V b = _mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(ab, 11));
  return _mm_or_si128(_mm_or_si128(r, _mm_and_si128(_mm_srli_epi16(g, 5), k16(0x07E0))), _mm_srli_epi16(b, 11));
}

inline V opaque4444(V c) {
  const V gb = _mm_or_si128(_mm_and_si128(c, k16(0x0F00)), _mm_srli_epi16(_mm_and_si128(c, k16(0x00F0)), 2));
  return _mm_or_si128(_mm_and_si128(c, k16(0xF000)), _mm_srli_epi16(gb, 1));
}

inline V weighted4444(V d, V c, V a) {
  const V dr = _mm_srli_epi16(d, 11), dg = _mm_and_si128(d, k16(0x07E0)), db = _mm_and_si128(d, k16(0x1F));
  const V tr = _mm_srli_epi16(_mm_and_si128(c, k16(0xF000)), 11);
  const V tg = _mm_srli_epi16(_mm_and_si128(c, k16(0x0F00)), 1);
  const V tb = _mm_srli_epi16(_mm_and_si128(c, k16(0x00F0)), 3);
  const V red = _mm_add_epi16(dr, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(tr, dr), a), 4));
  const V green = _mm_add_epi16(
      _mm_and_si128(_mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(tg, dg), a), 4), k16(0x07E0)), dg);
  const V blue = _mm_add_epi16(db, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(tb, db), a), 4));
  return _mm_or_si128(_mm_or_si128(green, _mm_slli_epi16(red, 11)), blue);
}

// Lanes where opaque is set take the opaque colour, the others the weighted one.
inline V over4444(V d, V c, V a, V opaque) {
  return _mm_or_si128(_mm_and_si128(opaque, opaque4444(c)), _mm_andnot_si128(opaque, weighted4444(d, c, a)));
}

inline V load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void store8(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }

}  // namespace kvsimd
#else
#define KV_BLIT_SSE2 0
#endif
