// The blitters' traversals of a blob, included by the unit for the baseline
// instruction set and again by the one built for AVX2. Lanes picks the span
// steps: 1 pixel at a time, 8 (SSE2) or 16 (AVX2, only where
// KV_BLIT_AVX2_UNIT is defined). Everything here has internal linkage so the
// two units' copies never mix.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/kv_blit.h"
#include "core/kv_blit_simd.h"

// What one traversal needs: the visible source window [c0, c0 + cw) x
// [r0, r0 + ch) of the blob (already turned for flip and mirror) and where
// its first destination row and column lie.
struct KVBlitWalk {
  uint16_t* dest;
  uint16_t* destMask;
  ptrdiff_t rowLength;
  const KVBlob* blob;
  int32_t x, y;  // destination of the window's top-left corner
  int32_t c0, r0, cw, ch;
  bool flip;
};

// The pixel operation of one draw.
enum class KVBlitOp { kCopy565, kBlend565, kAdd565, kOver4444, kOver4444Alpha };

// The AVX2 traversals (in their own unit); callers check the processor first.
void KVBlitWalkAvx2(const KVBlitWalk& w, bool mirror, KVBlitOp op, uint32_t alpha);
// A whole blob with dense rows copied at x, y, as the traversal would; the
// registers' room in the destination row is the caller's to check.
void KVBlitDenseCopyAvx2(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip);
void KVBlitDenseStoreAvx512(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip);

namespace {
#if KV_BLIT_SSE2
using namespace kvsimd;
#endif

// The blend of a 4444 colour with weight a (0..15) over a 565 pixel, in signed
// arithmetic with arithmetic shifts.
inline uint16_t weighted4444(uint16_t d, uint16_t c, int32_t a) {
  const int32_t dr = d >> 11, dg = d & 0x07E0, db = d & 0x1F;
  const int32_t tr = (c & 0xF000) >> 11, tg = (c & 0x0F00) >> 1, tb = (c & 0x00F0) >> 3;
  const int32_t red = dr + (((tr - dr) * a) >> 4);
  const int32_t green = ((((tg - dg) * a) >> 4) & 0x07E0) + dg;
  const int32_t blue = db + (((tb - db) * a) >> 4);
  return uint16_t(green | (red << 11) | blue);
}

inline uint16_t blend4444(uint16_t d, uint16_t c) {
  const int32_t a = c & 15;
  if (a == 15) return KVOpaque4444(c);
  return weighted4444(d, c, a);
}

inline uint16_t blend4444Alpha(uint16_t d, uint16_t c, uint32_t alpha) {
  if ((c & 15) == 15 && alpha >= 255) return KVOpaque4444(c);
  return weighted4444(d, c, int16_t((alpha * (c & 15u)) >> 8));
}

// Pixel operations as functors so each traversal is compiled per operation;
// vec is the same operation on a register of pixels (the constants are loop
// invariants once inlined).
struct Copy565 {
  static constexpr bool kPlainCopy = true;
  void operator()(uint16_t* d, uint16_t c) const { *d = c; }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T, T c) const { return c; }
#endif
};
struct Blend565 {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;  // below 256; from 8 in the vector forms
  void operator()(uint16_t* d, uint16_t c) const { *d = KVBlend565(*d, c, alpha); }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T c) const {
    return blend565(d, c, blendOf565<T>(alpha), blendRest565<T>(alpha));
  }
#endif
};
// Blend565 below alpha 8: its weight is 0 and every pixel stays.
struct Keep565 {
  static constexpr bool kPlainCopy = false;
  void operator()(uint16_t*, uint16_t) const {}
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T) const { return d; }
#endif
};
struct Add565 {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;  // at most 256
  void operator()(uint16_t* d, uint16_t c) const { *d = KVAdd565(*d, c, alpha); }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T c) const { return add565(d, c, k16<T>(int(alpha >> 4))); }
#endif
};
// Add565 at alpha 256 (weight 16).
struct AddWhole565 {
  static constexpr bool kPlainCopy = false;
  void operator()(uint16_t* d, uint16_t c) const { *d = KVAdd565(*d, c, kKVAlphaOpaque); }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T c) const { return addWhole565(d, c); }
#endif
};
struct Over4444 {
  static constexpr bool kPlainCopy = false;
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444(*d, c); }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T c) const {
    const T own = vAnd(c, k16<T>(15));
    const T opaque = vEq(own, k16<T>(15));
    return over4444(d, c, vSub(own, opaque), opaque);  // 15 becomes 16
  }
  // Opaque lanes have all four opacity bits; what vec gives for them,
  // without the pixels beneath.
  template <class T> KV_SIMD_INLINE T opacity(T c) const { return c; }
  static constexpr int kOpaqueBits = 15;
  template <class T> KV_SIMD_INLINE T solid(T c) const {
    return vOr(vAnd(c, k16<T>(0xF000)), vSrl<1>(vOr(vAnd(c, k16<T>(0x0F00)), vSrl<2>(vAnd(c, k16<T>(0x00F0))))));
  }
#endif
};
// Opaque: alpha is 255, so fully opaque pixels stay opaque; below it every
// pixel is weighted.
template <bool Opaque>
struct Over4444Alpha {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;  // below 256
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444Alpha(*d, c, alpha); }
#if KV_BLIT_SSE2
  template <class T> KV_SIMD_INLINE T vec(T d, T c) const {
    const T own = vAnd(c, k16<T>(15));
    const T a = vSrl<8>(vMul(own, k16<T>(int(alpha))));
    if constexpr (!Opaque) {
      return kvsimd::weighted4444(d, c, a);
    } else {
      const T opaque = vEq(own, k16<T>(15));
      // Opaque lanes weigh 15 * alpha / 256 so far; they need 16.
      return over4444(d, c, vAdd(a, vAnd(opaque, k16<T>(int(16 - ((15 * alpha) >> 8))))), opaque);
    }
  }
#endif
};

#if KV_BLIT_SSE2
// A 4444 pixel's terms from a blob's blend planes, beside the pixel itself
// (the operations read what they need; the rest is never loaded), for eight
// or sixteen pixels: the colour as drawn opaque, the weight and the mask of
// the green step.
struct Terms8 {
  V c, colour, weight, mask;
};
#if defined(KV_BLIT_AVX2_UNIT)
struct Terms16 {
  W c, colour, weight, mask;
};
#endif

// The 4444 operations for blobs with blend planes. The planes lie at the
// pixels' own indexes.
struct BlendPlanes {
  const uint16_t* pixels;
  const uint16_t* planes;
  uint32_t count;
};
struct Over4444Planes {
  static constexpr bool kPlainCopy = false;
  BlendPlanes planes;
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444(*d, c); }
  template <class T, class Terms> KV_SIMD_INLINE T vec(T d, const Terms& t) const {
    return blendColour4444(d, t.colour, t.weight, t.mask);
  }
  // Opaque lanes have the top bit of their green mask; their colour as drawn.
  template <class Terms> KV_SIMD_INLINE auto opacity(const Terms& t) const { return t.mask; }
  static constexpr int kOpaqueBits = 0x8000;
  template <class Terms> KV_SIMD_INLINE auto solid(const Terms& t) const { return t.colour; }
};
#if defined(KV_BLIT_AVX2_UNIT)
// The weight (own * alpha) >> 8 of each own opacity 0..15, one byte each in
// both halves, for looking up lane by lane: a lane's high byte indexes entry
// 0, which is 0, so each lane reads its weight whole.
KV_SIMD_INLINE W weightTable4444(uint32_t alpha) {
  const V times = _mm_set1_epi16(int16_t(alpha));
  const V low = _mm_srli_epi16(_mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), times), 8);
  const V high = _mm_srli_epi16(_mm_mullo_epi16(_mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15), times), 8);
  return _mm256_broadcastsi128_si256(_mm_packus_epi16(low, high));
}
#endif
template <bool Opaque>
struct Over4444AlphaPlanes {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;  // below 256
  BlendPlanes planes;
#if defined(KV_BLIT_AVX2_UNIT)
  W weights = weightTable4444(alpha);
#endif
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444Alpha(*d, c, alpha); }
  template <class T> KV_SIMD_INLINE T weightOf(T c) const {
#if defined(KV_BLIT_AVX2_UNIT)
    if constexpr (sizeof(T) == sizeof(W)) {
      return _mm256_shuffle_epi8(weights, vAnd(c, k16<T>(15)));
    } else {
      return _mm_shuffle_epi8(_mm256_castsi256_si128(weights), vAnd(c, k16<T>(15)));
    }
#else
    return vSrl<8>(vMul(vAnd(c, k16<T>(15)), k16<T>(int(alpha))));
#endif
  }
  template <class T, class Terms> KV_SIMD_INLINE T vec(T d, const Terms& t) const {
    const T a = weightOf(t.c);
    if constexpr (!Opaque) {
      return blendColour4444(d, t.colour, a, k16<T>(0x07E0));
    } else {
      // Opaque lanes (their green mask has its top bit) weigh 15 * alpha / 256
      // so far; they need 16.
      const T lift = vAnd(vSra<15>(t.mask), k16<T>(int(16 - ((15 * alpha) >> 8))));
      return blendColour4444(d, t.colour, vAdd(a, lift), t.mask);
    }
  }
};
#endif

#if KV_BLIT_SSE2
KV_SIMD_INLINE V load4(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const V*>(p)); }
KV_SIMD_INLINE V load2(const uint16_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
KV_SIMD_INLINE void store4(uint16_t* p, V v) { _mm_storel_epi64(reinterpret_cast<V*>(p), v); }
KV_SIMD_INLINE void store2(uint16_t* p, V v) {
  const int32_t w = _mm_cvtsi128_si32(v);
  std::memcpy(p, &w, 4);
}
KV_SIMD_INLINE V reverse8(V v) {
  return _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
}
KV_SIMD_INLINE V reverse4(V v) { return _mm_shufflelo_epi16(v, 0x1B); }
KV_SIMD_INLINE V reverse2(V v) { return _mm_shufflelo_epi16(v, 0xE1); }
#if defined(KV_BLIT_AVX2_UNIT)
KV_SIMD_INLINE W load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const W*>(p)); }
KV_SIMD_INLINE void store16(uint16_t* p, W v) { _mm256_storeu_si256(reinterpret_cast<W*>(p), v); }
KV_SIMD_INLINE W reverse16(W v) {
  const W bytes = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,  //
                                   14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, bytes), 0x4E);
}
#endif

// The source pixels of a run of n, for destination pixels from the left end:
// read forwards, or backwards for a mirrored run.
template <bool Mirror>
struct RunSource {
  const uint16_t* s;
  int32_t n;
  V at8(int32_t k) const { return Mirror ? reverse8(load8(s + n - 8 - k)) : load8(s + k); }
#if defined(KV_BLIT_AVX2_UNIT)
  W at16(int32_t k) const { return Mirror ? reverse16(load16(s + n - 16 - k)) : load16(s + k); }
#endif
  // Lanes 0-3 for the first four destination pixels, 4-7 for the last four.
  V ends4() const {
    return Mirror ? _mm_unpacklo_epi64(reverse4(load4(s + n - 4)), reverse4(load4(s)))
                  : _mm_unpacklo_epi64(load4(s), load4(s + n - 4));
  }
  V ends2() const {
    return Mirror ? _mm_unpacklo_epi32(reverse2(load2(s + n - 2)), reverse2(load2(s)))
                  : _mm_unpacklo_epi32(load2(s), load2(s + n - 2));
  }
  V one() const { return _mm_cvtsi32_si128(s[0]); }
};

// A 4444 run with its blend planes: the pixels and the planes at the same
// indexes, each read as the pixels are.
template <bool Mirror>
struct PlaneSource {
  RunSource<Mirror> c, colour, weight, mask;
  PlaneSource(const uint16_t* pixels, const BlendPlanes& p, int32_t n) : c{pixels, n} {
    const uint16_t* at = p.planes + (pixels - p.pixels);
    colour = {at, n};
    weight = {at + p.count, n};
    mask = {at + 2 * size_t(p.count), n};
  }
  template <class Terms, class Read>
  KV_SIMD_INLINE Terms read(const Read& r) const {
    return {r(c), r(colour), r(weight), r(mask)};
  }
  Terms8 at8(int32_t k) const { return read<Terms8>([k](const RunSource<Mirror>& s) { return s.at8(k); }); }
#if defined(KV_BLIT_AVX2_UNIT)
  Terms16 at16(int32_t k) const { return read<Terms16>([k](const RunSource<Mirror>& s) { return s.at16(k); }); }
#endif
  Terms8 ends4() const { return read<Terms8>([](const RunSource<Mirror>& s) { return s.ends4(); }); }
  Terms8 ends2() const { return read<Terms8>([](const RunSource<Mirror>& s) { return s.ends2(); }); }
  Terms8 one() const { return read<Terms8>([](const RunSource<Mirror>& s) { return s.one(); }); }
};

#if defined(KV_BLIT_AVX2_UNIT)
// Two eight-pixel halves as one register.
KV_SIMD_INLINE W joinHalves(V low, V high) { return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1); }
KV_SIMD_INLINE Terms16 joinHalves(const Terms8& low, const Terms8& high) {
  return {joinHalves(low.c, high.c), joinHalves(low.colour, high.colour), joinHalves(low.weight, high.weight),
          joinHalves(low.mask, high.mask)};
}
#endif

// One colour for every pixel (the fills).
struct ColourSource {
  V c;
  V at8(int32_t) const { return c; }
  V ends4() const { return c; }
  V ends2() const { return c; }
  V one() const { return c; }
};

// n pixels from d rightwards. Runs of eight and more end with an eight-pixel
// step overlapping the one before (sixteen with AVX2 once the run is that
// long); shorter runs cover both ends in one register (with AVX2, runs of
// eight to fifteen as well). A pixel covered twice
// gets the same value both times because every step reads the destination
// before any of its pixels is written.
template <int Lanes, class Source, class Op>
KV_SIMD_INLINE void vecSpan(uint16_t* d, const Source& src, int32_t n, const Op& op) {
#if defined(KV_BLIT_AVX2_UNIT)
  if (Lanes >= 16 && n >= 16) {
    if constexpr (requires { op.solid(src.at16(0)); }) {
      // A 4444 sprite is mostly opaque inside an antialiased edge: when all of
      // a run but its first and last sixteen is, that part takes the colours
      // as they are (one test of the first of them settles most other runs).
      const W opaque = k16<W>(Op::kOpaqueBits);
      if (n >= 48 && _mm256_testc_si256(op.opacity(src.at16(16)), opaque)) {
        W all = op.opacity(src.at16(n - 32));
        for (int32_t k = 32; k < n - 32; k += 16) all = _mm256_and_si256(all, op.opacity(src.at16(k)));
        if (_mm256_testc_si256(all, opaque)) {
          const W head = op.vec(load16(d), src.at16(0)), tail = op.vec(load16(d + n - 16), src.at16(n - 16));
          for (int32_t k = 16; k < n - 32; k += 16) store16(d + k, op.solid(src.at16(k)));
          store16(d + n - 32, op.solid(src.at16(n - 32)));
          store16(d, head);
          store16(d + n - 16, tail);
          return;
        }
      }
    }
    const W last = op.vec(load16(d + n - 16), src.at16(n - 16));
    for (int32_t k = 0; k < n - 16; k += 16) store16(d + k, op.vec(load16(d + k), src.at16(k)));
    store16(d + n - 16, last);
    return;
  }
  if (Lanes >= 16 && n >= 8) {  // both ends, eight pixels each, in one register
    const W r = op.vec(joinHalves(load8(d), load8(d + n - 8)), joinHalves(src.at8(0), src.at8(n - 8)));
    store8(d, _mm256_castsi256_si128(r));
    store8(d + n - 8, _mm256_extracti128_si256(r, 1));
    return;
  }
#endif
  if (n >= 8) {
    const V last = op.vec(load8(d + n - 8), src.at8(n - 8));
    for (int32_t k = 0; k < n - 8; k += 8) store8(d + k, op.vec(load8(d + k), src.at8(k)));
    store8(d + n - 8, last);
  } else if (n >= 4) {
    const V r = op.vec(_mm_unpacklo_epi64(load4(d), load4(d + n - 4)), src.ends4());
    store4(d, r);
    store4(d + n - 4, _mm_unpackhi_epi64(r, r));
  } else if (n >= 2) {
    const V r = op.vec(_mm_unpacklo_epi32(load2(d), load2(d + n - 2)), src.ends2());
    store2(d, r);
    store2(d + n - 2, _mm_srli_si128(r, 4));
  } else if (n == 1) {
    d[0] = uint16_t(_mm_cvtsi128_si32(op.vec(_mm_cvtsi32_si128(d[0]), src.one())));
  }
}
#endif

// The library's memcpy, called rather than expanded inline: the expansion
// (a string move) is slow to start and slower still on unaligned runs.
void* (*volatile gLibraryMemcpy)(void*, const void*, size_t) = std::memcpy;

// Sprite rows are short: fixed-size 16-byte moves (the last one overlapping)
// beat a general memcpy's start-up cost.
KV_SIMD_INLINE void copyPixels(uint16_t* d, const uint16_t* src, int32_t n) {
  if (n >= 64) {
    gLibraryMemcpy(d, src, size_t(n) * 2);
    return;
  }
#if defined(KV_BLIT_AVX2_UNIT)
  if (n >= 16) {  // 32-byte moves where the registers are that wide
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) store16(d + i, load16(src + i));
    if (i < n) store16(d + n - 16, load16(src + n - 16));
    return;
  }
  // Shorter ones (most rows of the small sprites, of every length) as one
  // masked move of pixel pairs and the odd last pixel: no branch on the
  // length to mispredict. Masked lanes are neither read nor written.
  const W pairs = _mm256_cmpgt_epi32(_mm256_set1_epi32(n >> 1), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  _mm256_maskstore_epi32(reinterpret_cast<int*>(d), pairs,
                         _mm256_maskload_epi32(reinterpret_cast<const int*>(src), pairs));
  if (n & 1) d[n - 1] = src[n - 1];
  return;
#endif
  if (n >= 8) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(d + i, src + i, 16);
    if (i < n) std::memcpy(d + n - 8, src + n - 8, 16);
    return;
  }
  if (n >= 4) {
    std::memcpy(d, src, 8);
    std::memcpy(d + n - 4, src + n - 4, 8);
    return;
  }
  if (n >= 2) {
    std::memcpy(d, src, 4);
    std::memcpy(d + n - 2, src + n - 2, 4);
  } else if (n == 1) {
    d[0] = src[0];
  }
}

// Runs one destination row of n pixels from src, in the destination written
// rightwards, or leftwards from the right end.
template <int Lanes, bool Mirror, bool WithMask, class Op>
KV_SIMD_INLINE void drawSpan(uint16_t* drow, uint16_t* mrow, int32_t destFirst, const uint16_t* src, int32_t n,
                     const Op& op) {
  // Leftmost destination pixel of the span.
  const int32_t left = Mirror ? destFirst - (n - 1) : destFirst;
  if constexpr (!Mirror && Op::kPlainCopy && Lanes > 1) {
    copyPixels(drow + left, src, n);
  } else {
#if KV_BLIT_SSE2
    if constexpr (Lanes > 1 && requires { op.planes; }) {
      vecSpan<Lanes>(drow + left, PlaneSource<Mirror>(src, op.planes, n), n, op);
    } else if constexpr (Lanes > 1) {
      vecSpan<Lanes>(drow + left, RunSource<Mirror>{src, n}, n, op);
    } else
#endif
    {
      uint16_t* d = drow + destFirst;
      for (int32_t i = 0; i < n; ++i) op(Mirror ? d - i : d + i, src[i]);
    }
  }
  if constexpr (WithMask) std::memset(mrow + left, 0, size_t(n) * 2);
}

// Each walk works from its own copy of the operation: the vector stores may
// alias anything in memory, so an operation read through a reference would
// have its alpha loaded and its weights rebuilt again at every step.
template <int Lanes, bool Mirror, bool WithMask, class Op>
void walkUnmasked(const KVBlitWalk& w, const Op& opIn) {
  const Op op = opIn;
  const KVBlob& b = *w.blob;
  const uint16_t* src = b.pixels + size_t(w.r0) * b.width + w.c0;
  ptrdiff_t row = ptrdiff_t(w.flip ? w.y + w.ch - 1 : w.y) * w.rowLength;
  const ptrdiff_t step = w.flip ? -w.rowLength : w.rowLength;
  const int32_t first = Mirror ? w.x + w.cw - 1 : w.x;
  for (int32_t k = 0; k < w.ch; ++k, src += b.width, row += step)
    drawSpan<Lanes, Mirror, WithMask>(w.dest + row, WithMask ? w.destMask + row : nullptr, first, src, w.cw, op);
}

// Masked blobs: the runs alternate transparent, drawn, ... carrying over row
// ends, and the pixels hold only the drawn runs. Loaded sets are validated,
// but the walk still never reads past the run bytes or the pixels.
template <int Lanes, bool Mirror, bool WithMask, class Op>
void walkMasked(const KVBlitWalk& w, const Op& opIn) {
  const Op op = opIn;  // see walkUnmasked
  const KVBlob& b = *w.blob;
  const uint8_t* m = b.mask;
  const uint8_t* mEnd = b.mask + b.maskByteCount;
  const uint16_t* px = b.pixels;
  const uint16_t* pxEnd = b.pixels + b.pixelByteCount / 2;
  const int32_t width = b.width;
  bool drawn = false;
  // Rows above the window.
  for (int32_t r = 0; r < w.r0; ++r) {
    for (int32_t pos = 0; pos < width;) {
      if (m >= mEnd) return;
      const int32_t len = *m++;
      if (drawn) px += len;
      pos += len;
      drawn = !drawn;
    }
  }
  ptrdiff_t row = ptrdiff_t(w.flip ? w.y + w.ch - 1 : w.y) * w.rowLength;
  const ptrdiff_t step = w.flip ? -w.rowLength : w.rowLength;
  // The window in locals: the vector stores may alias anything in memory, so
  // fields read through w would be loaded again after every run.
  uint16_t* const dest = w.dest;
  uint16_t* const destMask = w.destMask;
  const int32_t x = w.x, c0 = w.c0, cw = w.cw, ch = w.ch;
  const int32_t cEnd = c0 + cw;
  const bool whole = c0 == 0 && cw == width;
  for (int32_t k = 0; k < ch; ++k, row += step) {
    uint16_t* drow = dest + row;
    uint16_t* mrow = WithMask ? destMask + row : nullptr;
    for (int32_t pos = 0; pos < width;) {
      if (m >= mEnd) return;
      const int32_t len = *m++;
      if (drawn) {
        if (px + len > pxEnd) return;
        if constexpr (!Mirror) {
          if (whole) {  // no columns cut: the run as it stands
            drawSpan<Lanes, false, WithMask>(drow, mrow, x + pos, px, len, op);
            px += len;
            pos += len;
            drawn = !drawn;
            continue;
          }
        }
        // Plain comparisons: library templates instantiated in the AVX2 unit
        // could stand in for the baseline ones at link time.
        const int32_t a = pos > c0 ? pos : c0, e = pos + len < cEnd ? pos + len : cEnd;
        if (a < e) {
          const int32_t destFirst = Mirror ? x + (cw - 1) - (a - c0) : x + (a - c0);
          drawSpan<Lanes, Mirror, WithMask>(drow, mrow, destFirst, px + (a - pos), e - a, op);
        }
        px += len;
      }
      pos += len;
      drawn = !drawn;
    }
  }
}

// Masked blobs with their span list: the drawn stretches of each window row
// straight from the list, cut to the window's columns.
template <int Lanes, bool Mirror, bool WithMask, class Op>
void walkSpans(const KVBlitWalk& w, const Op& opIn) {
  const Op op = opIn;  // see walkUnmasked
  const KVBlob& b = *w.blob;
  const uint32_t* rows = b.spanRows + w.r0;
  const KVBlobSpan* const spans = b.spans;
  const uint16_t* const px = b.pixels;
  ptrdiff_t row = ptrdiff_t(w.flip ? w.y + w.ch - 1 : w.y) * w.rowLength;
  const ptrdiff_t step = w.flip ? -w.rowLength : w.rowLength;
  uint16_t* const dest = w.dest;
  uint16_t* const destMask = w.destMask;
  const int32_t x = w.x, c0 = w.c0, cw = w.cw, ch = w.ch;
  const int32_t cEnd = c0 + cw;
  // Destination column of blob column c: base + c, or base - c when mirrored.
  const int32_t base = Mirror ? x + (cw - 1) + c0 : x - c0;
  if (c0 == 0 && cw == b.width) {  // no columns cut: every span as it stands
    for (int32_t k = 0; k < ch; ++k, row += step) {
      uint16_t* drow = dest + row;
      uint16_t* mrow = WithMask ? destMask + row : nullptr;
      for (uint32_t i = rows[k], e = rows[k + 1]; i < e; ++i) {
        const KVBlobSpan s = spans[i];
        drawSpan<Lanes, Mirror, WithMask>(drow, mrow, Mirror ? base - s.start : base + s.start, px + s.pixel,
                                          s.length, op);
      }
    }
    return;
  }
  for (int32_t k = 0; k < ch; ++k, row += step) {
    uint16_t* drow = dest + row;
    uint16_t* mrow = WithMask ? destMask + row : nullptr;
    for (uint32_t i = rows[k], e = rows[k + 1]; i < e; ++i) {
      const KVBlobSpan s = spans[i];
      const int32_t from = s.start > c0 ? s.start : c0;
      const int32_t to = s.start + s.length < cEnd ? s.start + s.length : cEnd;
      if (from < to)
        drawSpan<Lanes, Mirror, WithMask>(drow, mrow, Mirror ? base - from : base + from,
                                          px + s.pixel + (from - s.start), to - from, op);
    }
  }
}

#if defined(KV_BLIT_AVX2_UNIT)
// Small masked blobs from their dense rows: each row one or two whole
// registers of the destination, the operation kept where the row's bits are
// set and the other pixels written back as they were read. Only for windows
// of whole rows, not mirrored, with the registers' room in the destination
// row and no destination mask.
template <class Op>
void walkDense(const KVBlitWalk& w, const Op& opIn) {
  const Op op = opIn;  // see walkUnmasked
  const KVBlob& b = *w.blob;
  const int32_t width = b.denseWidth;
  const uint16_t* src = b.denseRows + size_t(w.r0) * size_t(width);
  const uint32_t* bits = b.denseBits + w.r0;
  uint16_t* d = w.dest + ptrdiff_t(w.flip ? w.y + w.ch - 1 : w.y) * w.rowLength + w.x;
  const ptrdiff_t step = w.flip ? -w.rowLength : w.rowLength;
  const W column =
      _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, int16_t(0x8000));
  auto sixteen = [&](uint16_t* at, const uint16_t* s, uint32_t m) {
    const W keep = _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(int16_t(m)), column), column);
    const W dv = load16(at);
    store16(at, _mm256_blendv_epi8(dv, op.vec(dv, load16(s)), keep));
  };
  // In locals: the stores may alias anything the walk points at.
  const int32_t ch = w.ch;
  for (int32_t k = 0; k < ch; ++k, src += width, d += step) {
    const uint32_t m = bits[k];
    if (m & 0xFFFF) sixteen(d, src, m & 0xFFFF);
    if (m >> 16) sixteen(d + 16, src + 16, m >> 16);
  }
}
#endif

template <int Lanes, class Op>
void dispatchWalk(const KVBlitWalk& w, bool mirror, const Op& op) {
  const bool masked = w.blob->hasMask && w.blob->mask;
  const bool withMask = w.destMask != nullptr;
#if defined(KV_BLIT_AVX2_UNIT)
  // Dense rows pay for a whole register of each row; the 4444 blends from
  // their planes cost less over the spans alone.
  if constexpr (!requires { op.planes; }) {
    if (Lanes >= 16 && masked && w.blob->denseRows && !mirror && !withMask && w.c0 == 0 &&
        w.cw == w.blob->width && w.x >= 0 && w.x + w.blob->denseWidth <= w.rowLength) {
      walkDense(w, op);
      return;
    }
  }
#endif
  if (masked && w.blob->spans && w.blob->spanRows) {
    if (mirror) {
      withMask ? walkSpans<Lanes, true, true>(w, op) : walkSpans<Lanes, true, false>(w, op);
    } else {
      withMask ? walkSpans<Lanes, false, true>(w, op) : walkSpans<Lanes, false, false>(w, op);
    }
  } else if (masked) {
    if (mirror) {
      withMask ? walkMasked<Lanes, true, true>(w, op) : walkMasked<Lanes, true, false>(w, op);
    } else {
      withMask ? walkMasked<Lanes, false, true>(w, op) : walkMasked<Lanes, false, false>(w, op);
    }
  } else {
    // Unmasked blobs leave the destination mask alone.
    mirror ? walkUnmasked<Lanes, true, false>(w, op) : walkUnmasked<Lanes, false, false>(w, op);
  }
}

#if KV_BLIT_SSE2
BlendPlanes planesOf(const KVBlob& b) { return {b.pixels, b.blendPlanes, b.pixelByteCount / 2}; }
#endif

template <int Lanes>
void walkWith(const KVBlitWalk& w, bool mirror, KVBlitOp op, uint32_t alpha) {
  switch (op) {
    case KVBlitOp::kCopy565: dispatchWalk<Lanes>(w, mirror, Copy565{}); break;
    case KVBlitOp::kBlend565:
      // Below 8 every pixel stays; only a destination mask has its drawn
      // pixels to clear.
      if ((alpha >> 3) == 0) {
        if (w.destMask) dispatchWalk<Lanes>(w, mirror, Keep565{});
      } else {
        dispatchWalk<Lanes>(w, mirror, Blend565{alpha});
      }
      break;
    case KVBlitOp::kAdd565:
      if ((alpha >> 4) == 16) {
        dispatchWalk<Lanes>(w, mirror, AddWhole565{});
      } else {
        dispatchWalk<Lanes>(w, mirror, Add565{alpha});
      }
      break;
    case KVBlitOp::kOver4444:
#if KV_BLIT_SSE2
      if (Lanes > 1 && w.blob->blendPlanes) {
        dispatchWalk<Lanes>(w, mirror, Over4444Planes{planesOf(*w.blob)});
        break;
      }
#endif
      dispatchWalk<Lanes>(w, mirror, Over4444{});
      break;
    case KVBlitOp::kOver4444Alpha:
#if KV_BLIT_SSE2
      if (Lanes > 1 && w.blob->blendPlanes) {
        if (alpha >= 255) {
          dispatchWalk<Lanes>(w, mirror, Over4444AlphaPlanes<true>{alpha, planesOf(*w.blob)});
        } else {
          dispatchWalk<Lanes>(w, mirror, Over4444AlphaPlanes<false>{alpha, planesOf(*w.blob)});
        }
        break;
      }
#endif
      if (alpha >= 255) {
        dispatchWalk<Lanes>(w, mirror, Over4444Alpha<true>{alpha});
      } else {
        dispatchWalk<Lanes>(w, mirror, Over4444Alpha<false>{alpha});
      }
      break;
  }
}

}  // namespace
