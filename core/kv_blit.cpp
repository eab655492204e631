#include "core/kv_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

inline uint16_t opaque4444(uint16_t c) {
  return uint16_t((c & 0xF000) | (((c & 0x0F00) | ((c & 0x00F0) >> 2)) >> 1));
}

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
  if (a == 15) return opaque4444(c);
  return weighted4444(d, c, a);
}

inline uint16_t blend4444Alpha(uint16_t d, uint16_t c, uint32_t alpha) {
  if ((c & 15) == 15 && alpha >= 255) return opaque4444(c);
  return weighted4444(d, c, int16_t((alpha * (c & 15u)) >> 8));
}

// Pixel operations as functors so each traversal is compiled per operation.
struct Copy565 {
  static constexpr bool kPlainCopy = true;
  void operator()(uint16_t* d, uint16_t c) const { *d = c; }
};
struct Blend565 {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;
  void operator()(uint16_t* d, uint16_t c) const { *d = KVBlend565(*d, c, alpha); }
};
struct Add565 {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;
  void operator()(uint16_t* d, uint16_t c) const { *d = KVAdd565(*d, c, alpha); }
};
struct Over4444 {
  static constexpr bool kPlainCopy = false;
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444(*d, c); }
};
struct Over4444Alpha {
  static constexpr bool kPlainCopy = false;
  uint32_t alpha;
  void operator()(uint16_t* d, uint16_t c) const { *d = blend4444Alpha(*d, c, alpha); }
};

// What one traversal needs: the visible source window [c0, c0 + cw) x
// [r0, r0 + ch) of the blob (already turned for flip and mirror) and where
// its first destination row and column lie.
struct Walk {
  uint16_t* dest;
  uint16_t* destMask;
  ptrdiff_t rowLength;
  const KVBlob* blob;
  int32_t x, y;      // destination of the window's top-left corner
  int32_t c0, r0, cw, ch;
  bool flip;
};

// Sprite rows are short: fixed-size 16-byte moves (the last one overlapping)
// beat a general memcpy's start-up cost.
// The library's memcpy, called rather than expanded inline: the expansion
// (a string move) is slow to start and slower still on unaligned runs.
void* (*volatile gLibraryMemcpy)(void*, const void*, size_t) = std::memcpy;

inline void copyPixels(uint16_t* d, const uint16_t* src, int32_t n) {
  if (n >= 64) {
    gLibraryMemcpy(d, src, size_t(n) * 2);
    return;
  }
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
  for (int32_t i = 0; i < n; ++i) d[i] = src[i];
}

// Runs one destination row of cw pixels from src (source columns c0..), in
// the destination written rightwards, or leftwards from the right end.
template <bool Mirror, bool WithMask, class Op>
inline void drawSpan(uint16_t* drow, uint16_t* mrow, int32_t destFirst, const uint16_t* src, int32_t n,
                     const Op& op) {
  if constexpr (!Mirror) {
    uint16_t* d = drow + destFirst;
    if constexpr (Op::kPlainCopy) {
      copyPixels(d, src, n);
    } else {
      for (int32_t i = 0; i < n; ++i) op(d + i, src[i]);
    }
    if constexpr (WithMask) std::memset(mrow + destFirst, 0, size_t(n) * 2);
  } else {
    uint16_t* d = drow + destFirst;  // rightmost pixel of the span
    for (int32_t i = 0; i < n; ++i) op(d - i, src[i]);
    if constexpr (WithMask) std::memset(mrow + destFirst - (n - 1), 0, size_t(n) * 2);
  }
}

template <bool Mirror, bool WithMask, class Op>
void walkUnmasked(const Walk& w, const Op& op) {
  const KVBlob& b = *w.blob;
  const uint16_t* src = b.pixels + size_t(w.r0) * b.width + w.c0;
  ptrdiff_t row = ptrdiff_t(w.flip ? w.y + w.ch - 1 : w.y) * w.rowLength;
  const ptrdiff_t step = w.flip ? -w.rowLength : w.rowLength;
  const int32_t first = Mirror ? w.x + w.cw - 1 : w.x;
  for (int32_t k = 0; k < w.ch; ++k, src += b.width, row += step)
    drawSpan<Mirror, WithMask>(w.dest + row, WithMask ? w.destMask + row : nullptr, first, src, w.cw, op);
}

// Masked blobs: the runs alternate transparent, drawn, ... carrying over row
// ends, and the pixels hold only the drawn runs. Loaded sets are validated,
// but the walk still never reads past the run bytes or the pixels.
template <bool Mirror, bool WithMask, class Op>
void walkMasked(const Walk& w, const Op& op) {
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
  const int32_t cEnd = w.c0 + w.cw;
  const bool whole = w.c0 == 0 && w.cw == width;
  for (int32_t k = 0; k < w.ch; ++k, row += step) {
    uint16_t* drow = w.dest + row;
    uint16_t* mrow = WithMask ? w.destMask + row : nullptr;
    for (int32_t pos = 0; pos < width;) {
      if (m >= mEnd) return;
      const int32_t len = *m++;
      if (drawn) {
        if (px + len > pxEnd) return;
        if constexpr (!Mirror) {
          if (whole) {  // no columns cut: the run as it stands
            drawSpan<false, WithMask>(drow, mrow, w.x + pos, px, len, op);
            px += len;
            pos += len;
            drawn = !drawn;
            continue;
          }
        }
        const int32_t a = std::max(pos, w.c0), e = std::min(pos + len, cEnd);
        if (a < e) {
          const int32_t destFirst = Mirror ? w.x + (w.cw - 1) - (a - w.c0) : w.x + (a - w.c0);
          drawSpan<Mirror, WithMask>(drow, mrow, destFirst, px + (a - pos), e - a, op);
        }
        px += len;
      }
      pos += len;
      drawn = !drawn;
    }
  }
}

template <class Op>
void dispatch(const Walk& w, bool mirror, const Op& op) {
  const bool masked = w.blob->hasMask && w.blob->mask;
  const bool withMask = w.destMask != nullptr;
  if (masked) {
    if (mirror) {
      withMask ? walkMasked<true, true>(w, op) : walkMasked<true, false>(w, op);
    } else {
      withMask ? walkMasked<false, true>(w, op) : walkMasked<false, false>(w, op);
    }
  } else {
    // Unmasked blobs leave the destination mask alone.
    mirror ? walkUnmasked<true, false>(w, op) : walkUnmasked<false, false>(w, op);
  }
}

KVStatus blit(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob, int32_t x,
              int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha, uint8_t format) {
  if (!destPixels) return kKVErrGeneral;
  if (alpha == 0 || !blob || !blob->pixels) return kKVOk;
  alpha = std::min(alpha, kKVAlphaOpaque);
  const int32_t bw = blob->width, bh = blob->height;
  int32_t sx = 0, sy = 0, cw = bw, ch = bh;
  if (sourceRect) {
    sx = sourceRect->x;
    sy = sourceRect->y;
    cw = sourceRect->width;
    ch = sourceRect->height;
    // Keep the window inside the blob.
    if (sx < 0) { x -= sx; cw += sx; sx = 0; }
    if (sy < 0) { y -= sy; ch += sy; sy = 0; }
    cw = std::min(cw, bw - sx);
    ch = std::min(ch, bh - sy);
  }
  if (cw <= 0 || ch <= 0) return kKVOk;
  const bool flip = (flags & kKVBlobFlipVertical) != 0;
  const bool mirror = (flags & kKVBlobMirror) != 0;
  // The window is where the turned picture is seen; in the blob's own
  // columns and rows it is the mirrored window.
  Walk w{destPixels, destMask, rowLength, blob, x, y,
         mirror ? bw - sx - cw : sx, flip ? bh - sy - ch : sy, cw, ch, flip};
  const bool additive = (flags & kKVBlobAdditive) != 0;
  if (format == kKVBlobFormat4444) {
    if (alpha >= kKVAlphaOpaque || additive) {
      dispatch(w, mirror, Over4444{});
    } else {
      dispatch(w, mirror, Over4444Alpha{alpha});
    }
  } else if (additive) {
    dispatch(w, mirror, Add565{alpha});
  } else if (alpha >= kKVAlphaOpaque) {
    dispatch(w, mirror, Copy565{});
  } else {
    dispatch(w, mirror, Blend565{alpha});
  }
  return kKVOk;
}

}  // namespace

KVStatus KVBlitBlob(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                    int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha) {
  if (blob && blob->pixelFormat == kKVBlobFormat4444)
    return KVBlitBlob4444(destPixels, destMask, rowLength, blob, x, y, sourceRect, flags, alpha);
  return KVBlitBlob565(destPixels, destMask, rowLength, blob, x, y, sourceRect, flags, alpha);
}

KVStatus KVBlitBlob565(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                       int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha) {
  return blit(destPixels, destMask, rowLength, blob, x, y, sourceRect, flags, alpha, kKVBlobFormat565);
}

KVStatus KVBlitBlob4444(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                        int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha) {
  return blit(destPixels, destMask, rowLength, blob, x, y, sourceRect, flags, alpha, kKVBlobFormat4444);
}

void KVBlendPixel(uint16_t* dest, uint16_t colour, uint8_t format, uint32_t alpha, bool additive) {
  if (format == kKVBlobFormat4444) {
    *dest = (additive || alpha >= kKVAlphaOpaque) ? blend4444(*dest, colour) : blend4444Alpha(*dest, colour, alpha);
  } else if (additive) {
    *dest = KVAdd565(*dest, colour, alpha);
  } else if (alpha >= kKVAlphaOpaque) {
    *dest = colour;
  } else {
    *dest = KVBlend565(*dest, colour, alpha);
  }
}

void KVBlend4444(uint16_t* dest, uint16_t colour) { *dest = blend4444(*dest, colour); }

void KVBlend4444Alpha(uint16_t* dest, uint16_t colour, uint32_t alpha) {
  *dest = blend4444Alpha(*dest, colour, alpha);
}
