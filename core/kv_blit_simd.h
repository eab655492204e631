// The pixel operations of the blitters on eight RGB565 pixels at once (or
// sixteen in the unit built for AVX2), for the span loops of the blitters and
// the turned drawings. KV_BLIT_SSE2 is 1 where they exist (every x86-64);
// elsewhere the callers keep scalar loops.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(KV_BLIT_AVX2_UNIT)
#include <immintrin.h>
#endif

#include <cstdint>
#define KV_BLIT_SSE2 1
// Every kernel is forced inline: an out-of-line copy would build its
// constants afresh on every call instead of once per span loop.
#define KV_SIMD_INLINE [[gnu::always_inline]] inline

namespace kvsimd {
// The AVX2 unit compiles these for its own instruction set; its copies must
// not stand in for the others at link time, so they get their own names.
#if defined(KV_BLIT_AVX2_UNIT)
inline namespace avx2 {
#else
inline namespace sse2 {
#endif

// Each lane computes exactly what the scalar form computes. Every
// intermediate fits a 16-bit lane: the 565 blend and the additive sum work
// per channel (their spread forms never carry from one field into the next
// for these weights), and the 4444 blend keeps its green carry into the red
// bits because the lane is the pixel itself.
using V = __m128i;

// The lane operations by register width, so each kernel is written once.
KV_SIMD_INLINE V vAnd(V a, V b) { return _mm_and_si128(a, b); }
KV_SIMD_INLINE V vOr(V a, V b) { return _mm_or_si128(a, b); }
KV_SIMD_INLINE V vAndNot(V a, V b) { return _mm_andnot_si128(a, b); }
KV_SIMD_INLINE V vAdd(V a, V b) { return _mm_add_epi16(a, b); }
KV_SIMD_INLINE V vSub(V a, V b) { return _mm_sub_epi16(a, b); }
KV_SIMD_INLINE V vMul(V a, V b) { return _mm_mullo_epi16(a, b); }
KV_SIMD_INLINE V vMulHigh(V a, V b) { return _mm_mulhi_epu16(a, b); }
KV_SIMD_INLINE V vAddSat(V a, V b) { return _mm_adds_epu16(a, b); }
KV_SIMD_INLINE V vEq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
template <int N> KV_SIMD_INLINE V vSrl(V a) { return _mm_srli_epi16(a, N); }
template <int N> KV_SIMD_INLINE V vSll(V a) { return _mm_slli_epi16(a, N); }
template <int N> KV_SIMD_INLINE V vSra(V a) { return _mm_srai_epi16(a, N); }
KV_SIMD_INLINE void vSet(V& v, int x) { v = _mm_set1_epi16(int16_t(x)); }
#if defined(KV_BLIT_AVX2_UNIT)
using W = __m256i;
KV_SIMD_INLINE W vAnd(W a, W b) { return _mm256_and_si256(a, b); }
KV_SIMD_INLINE W vOr(W a, W b) { return _mm256_or_si256(a, b); }
KV_SIMD_INLINE W vAndNot(W a, W b) { return _mm256_andnot_si256(a, b); }
KV_SIMD_INLINE W vAdd(W a, W b) { return _mm256_add_epi16(a, b); }
KV_SIMD_INLINE W vSub(W a, W b) { return _mm256_sub_epi16(a, b); }
KV_SIMD_INLINE W vMul(W a, W b) { return _mm256_mullo_epi16(a, b); }
KV_SIMD_INLINE W vMulHigh(W a, W b) { return _mm256_mulhi_epu16(a, b); }
KV_SIMD_INLINE W vAddSat(W a, W b) { return _mm256_adds_epu16(a, b); }
KV_SIMD_INLINE W vEq(W a, W b) { return _mm256_cmpeq_epi16(a, b); }
template <int N> KV_SIMD_INLINE W vSrl(W a) { return _mm256_srli_epi16(a, N); }
template <int N> KV_SIMD_INLINE W vSll(W a) { return _mm256_slli_epi16(a, N); }
template <int N> KV_SIMD_INLINE W vSra(W a) { return _mm256_srai_epi16(a, N); }
KV_SIMD_INLINE void vSet(W& v, int x) { v = _mm256_set1_epi16(int16_t(x)); }
#endif

template <class T = V>
KV_SIMD_INLINE T k16(int v) {
  T r;
  vSet(r, v);
  return r;
}

// The 565 blend at weight a = alpha >> 3, 1..31 (at 0 every pixel stays as
// it is, and callers leave it alone): each channel becomes d + (c - d) * a /
// 32 rounded down, that is (c * a + d * (32 - a)) / 32 rounded down. of and
// rest are a and 32 - a times 2048. The high halves of their products with a
// channel masked in its place give green's sum exactly where green lies, and
// red's (and blue's, shifted up to red's place) 64 times over; each sum is
// rounded down by masking it in place, so no channel is unpacked or packed.
template <class T>
KV_SIMD_INLINE T blend565(T d, T c, T of, T rest) {
  const T red = k16<T>(0xF800), green = k16<T>(0x07E0);
  const T r = vAnd(vAdd(vMulHigh(vAnd(c, red), of), vMulHigh(vAnd(d, red), rest)), red);
  const T g = vAnd(vAdd(vMulHigh(vAnd(c, green), of), vMulHigh(vAnd(d, green), rest)), green);
  const T b = vSrl<11>(vAdd(vMulHigh(vSll<11>(c), of), vMulHigh(vSll<11>(d), rest)));
  return vOr(vOr(r, g), b);
}
// The two weights of blend565 for an alpha of 8..255.
template <class T>
KV_SIMD_INLINE T blendOf565(uint32_t alpha) {
  return k16<T>(int(alpha >> 3) << 11);
}
template <class T>
KV_SIMD_INLINE T blendRest565(uint32_t alpha) {
  return k16<T>((32 - int(alpha >> 3)) << 11);
}

// weight: alpha >> 4, at most 16, so each scaled channel is at most its maximum
// and the saturating add at the top of the lane is the clamp.
template <class T>
KV_SIMD_INLINE T add565(T d, T c, T weight) {
  const T ab = vSrl<4>(vMul(vAnd(c, k16<T>(0x1F)), weight));
  const T ag = vSrl<4>(vMul(vAnd(vSrl<5>(c), k16<T>(0x3F)), weight));
  const T ar = vSrl<4>(vMul(vSrl<11>(c), weight));
  const T r = vAnd(vAddSat(vAnd(d, k16<T>(0xF800)), vSll<11>(ar)), k16<T>(0xF800));
  const T g = vAddSat(vAnd(vSll<5>(d), k16<T>(0xFC00)), vSll<10>(ag));
  const T b = vAddSat(vSll<11>(d), vSll<11>(ab));
  return vOr(vOr(r, vAnd(vSrl<5>(g), k16<T>(0x07E0))), vSrl<11>(b));
}

// add565 at weight 16: each channel of the colour added whole, no products.
template <class T>
KV_SIMD_INLINE T addWhole565(T d, T c) {
  const T top = k16<T>(0xF800), high6 = k16<T>(0xFC00);
  const T r = vAnd(vAddSat(vAnd(d, top), vAnd(c, top)), top);
  const T g = vAddSat(vAnd(vSll<5>(d), high6), vAnd(vSll<5>(c), high6));
  const T b = vAddSat(vSll<11>(d), vSll<11>(c));
  return vOr(vOr(r, vAnd(vSrl<5>(g), k16<T>(0x07E0))), vSrl<11>(b));
}

// The blend of a 4444 colour's terms over a 565 pixel: tr, tg and tb its
// channels widened to 565 (tg in place), a its weight 0..16, m the mask of
// the green step. With m 0x07E0, at 16 the red and blue come out as the
// colour's own; the green too, except that it carries into bit 11 when the
// colour's green lies below the pixel's (bit 11 of the red is always clear at
// 16). With m 0xFFE0 the green's step keeps its sign and never carries.
template <class T>
KV_SIMD_INLINE T blendTerms4444(T d, T tr, T tg, T tb, T a, T m) {
  const T dr = vSrl<11>(d), dg = vAnd(d, k16<T>(0x07E0)), db = vAnd(d, k16<T>(0x1F));
  const T red = vAdd(dr, vSra<4>(vMul(vSub(tr, dr), a)));
  const T green = vAdd(vAnd(vSra<4>(vMul(vSub(tg, dg), a)), m), dg);
  const T blue = vAdd(db, vSra<4>(vMul(vSub(tb, db), a)));
  return vOr(vOr(green, vSll<11>(red)), blue);
}

// a: 0..16, as above with the green's carry.
template <class T>
KV_SIMD_INLINE T weighted4444(T d, T c, T a) {
  return blendTerms4444(d, vSrl<11>(vAnd(c, k16<T>(0xF000))), vSrl<1>(vAnd(c, k16<T>(0x0F00))),
                        vSrl<3>(vAnd(c, k16<T>(0x00F0))), a, k16<T>(0x07E0));
}

// The same from a 4444 colour as drawn opaque (its channels lie apart).
template <class T>
KV_SIMD_INLINE T blendColour4444(T d, T s, T a, T m) {
  return blendTerms4444(d, vSrl<11>(s), vAnd(s, k16<T>(0x0780)), vAnd(s, k16<T>(0x001E)), a, m);
}

// Lanes where opaque is set take the colour opaque (their weight a must be
// 16), the others the weighted blend: the opaque colour is the weighted one at
// 16 without the green's carry.
template <class T>
KV_SIMD_INLINE T over4444(T d, T c, T a, T opaque) {
  return vAndNot(vAnd(opaque, k16<T>(0x0800)), weighted4444(d, c, a));
}

KV_SIMD_INLINE V load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
KV_SIMD_INLINE void store8(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }

}  // namespace avx2 / sse2
}  // namespace kvsimd
#else
#define KV_BLIT_SSE2 0
#endif
