/*
 * Draws blobs of 565 or 4444 pixels into a 16-bit pixel plane, and blends single pixels and rows
 * of one colour. The public blit calls fix the pixel format and meet in blit, which sends small
 * opaque sprites to a dense row routine and the rest to walk; that cuts the source window, picks
 * the pixel operation and runs it at the current span width. The width and the masked-store switch
 * are process-wide and hold for every later blit, while the row fills do not look at them.
 */
#include "core/kv_blit.h"

#include <algorithm>

#include "core/kv_blit_walk.h"

namespace {

// The widest span steps the processor runs, or the ones a test asked for.
int32_t bestLanes() {
#if KV_BLIT_SSE2
  // This runs while the file's globals are being initialised, so the processor data is filled in
  // explicitly before it is asked for.
  __builtin_cpu_init();
  // Lanes are 16-bit pixels: 16 fill a 256-bit AVX2 register, 8 a 128-bit SSE2 one.
  return __builtin_cpu_supports("avx2") ? 16 : 8;
#else
  return 1;
#endif
}
// Has to stay above gLanes and kMaskedStores: globals of one file are initialised in the order
// they are defined, and both read this value.
const int32_t kBestLanes = bestLanes();
int32_t gLanes = kBestLanes;

// AVX-512's masked stores of 16-bit lanes, for the dense rows' copies.
bool maskedStoresExist() {
#if KV_BLIT_SSE2
  return kBestLanes == 16 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}
const bool kMaskedStores = maskedStoresExist();
bool gMaskedStores = kMaskedStores;

// Everything but the shortcut below, out of line so that the shortcut's
// callers do not pay for its frame.
[[gnu::noinline]] KVStatus walk(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                                int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha,
                                uint8_t format) {
  alpha = std::min(alpha, kKVAlphaOpaque);
  const int32_t bw = blob->width, bh = blob->height;
  int32_t sx = 0, sy = 0, cw = bw, ch = bh;
  // Columns cut off on the left move the target by as many: sx -3, width 8 and x 20 become sx 0,
  // width 5 and x 23. Rows work the same way.
  if (sourceRect) {
    sx = sourceRect->x;
    sy = sourceRect->y;
    cw = sourceRect->width;
    ch = sourceRect->height;
    // Keep the window inside the blob.
    if (sx < 0) { x -= sx; cw += sx; sx = 0; }
    if (sy < 0) { y -= sy; ch += sy; sy = 0; }
    // A window that starts beyond the blob's edge gets a negative size here, which the check below
    // turns into drawing nothing.
    cw = std::min(cw, bw - sx);
    ch = std::min(ch, bh - sy);
  }
  if (cw <= 0 || ch <= 0) return kKVOk;
  const bool flip = (flags & kKVBlobFlipVertical) != 0;
  // In a mirrored blob 10 wide, a window at column 2, 3 wide, shows the blob's own columns 5 to 7,
  // hence the start 10 - 2 - 3 = 5.
  const bool mirror = (flags & kKVBlobMirror) != 0;
  // The window is where the turned picture is seen; in the blob's own
  // columns and rows it is the mirrored window.
  KVBlitWalk w{destPixels, destMask, rowLength, blob, x, y,
         mirror ? bw - sx - cw : sx, flip ? bh - sy - ch : sy, cw, ch, flip};
  const bool additive = (flags & kKVBlobAdditive) != 0;
  KVBlitOp op = KVBlitOp::kCopy565;
  if (format == kKVBlobFormat4444) {
    // Additive 4444 drawing has no operation of its own: it takes the opaque one, whatever the
    // alpha. KVBlendPixel chooses alike.
    op = (alpha >= kKVAlphaOpaque || additive) ? KVBlitOp::kOver4444 : KVBlitOp::kOver4444Alpha;
  } else if (additive) {
    // Tested before alpha, so a translucent additive blob still adds; alpha is handed on to the
    // operation.
    op = KVBlitOp::kAdd565;
  } else if (alpha < kKVAlphaOpaque) {
    op = KVBlitOp::kBlend565;
  }
#if KV_BLIT_SSE2
  if (gLanes == 16) {
    KVBlitWalkAvx2(w, mirror, op, alpha);
  } else if (gLanes == 8) {
    walkWith<8>(w, mirror, op, alpha);
  } else
#endif
  {
    walkWith<1>(w, mirror, op, alpha);
  }
  return kKVOk;
}

KVStatus blit(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob, int32_t x, int32_t y,
              const KVRect* sourceRect, uint32_t flags, uint32_t alpha, uint8_t format) {
  // A missing target is an error even when there is nothing to draw; a missing blob, missing
  // pixels or alpha 0 count as success.
  if (!destPixels) return kKVErrGeneral;
  if (alpha == 0 || !blob || !blob->pixels) return kKVOk;
  // Small opaque sprites drawn whole (the battle's smoke puffs, thousands a
  // frame): straight to their dense rows.
  if (!sourceRect && !destMask && KVBlitDenseFits(*blob, format, x, rowLength))
    if (const KVBlitDenseFn dense = KVBlitDenseWhole(flags, alpha)) {
      dense(destPixels, rowLength, *blob, x, y, (flags & kKVBlobFlipVertical) != 0);
      return kKVOk;
    }
  return walk(destPixels, destMask, rowLength, blob, x, y, sourceRect, flags, alpha, format);
}

}  // namespace

// A null answer sends the caller to the general walk. A vertical flip does not rule out the dense
// routines, since they take it as an argument.
KVBlitDenseFn KVBlitDenseWhole(uint32_t flags, uint32_t alpha) {
#if KV_BLIT_SSE2
  if (gLanes == 16 && alpha >= kKVAlphaOpaque && !(flags & (kKVBlobMirror | kKVBlobAdditive)))
    return gMaskedStores ? KVBlitDenseStoreAvx512 : KVBlitDenseCopyAvx2;
#else
  (void)flags;
  (void)alpha;
#endif
  return nullptr;
}

KVStatus KVBlitBlob(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                    int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha) {
  // A null blob takes the 565 way, where blit deals with it.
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

// 0 restores the widest steps. On a processor whose best is 8, 16 is refused and the current width
// stays, while 1 and 8 are accepted.
KVStatus KVBlitSetLanes(int32_t lanes) {
  if (lanes == 0) lanes = kBestLanes;
  if ((lanes != 1 && lanes != 8 && lanes != 16) || lanes > kBestLanes) return kKVErrGeneral;
  gLanes = lanes;
  return kKVOk;
}

int32_t KVBlitLanes() { return gLanes; }

// Switching off always succeeds. The setting matters only at 16 lanes, where KVBlitDenseWhole
// reads it.
KVStatus KVBlitSetMaskedStores(int32_t on) {
  if (on && !kMaskedStores) return kKVErrGeneral;
  gMaskedStores = on != 0;
  return kKVOk;
}

void KVBlend4444(uint16_t* dest, uint16_t colour) { *dest = blend4444(*dest, colour); }

void KVBlend4444Alpha(uint16_t* dest, uint16_t colour, uint32_t alpha) {
  *dest = blend4444Alpha(*dest, colour, alpha);
}

void KVBlendFill565(uint16_t* row, int32_t count, uint16_t colour, uint32_t alpha) {
#if KV_BLIT_SSE2
  if (alpha < kKVAlphaOpaque) {
    // Below 8 the weight is 0: the row stays as it is.
    if ((alpha >> 3) != 0) vecSpan<8>(row, ColourSource{_mm_set1_epi16(int16_t(colour))}, count, Blend565{alpha});
    return;
  }
#endif
  // The source spread once; all arithmetic wraps in unsigned 32 bits.
  const uint32_t sc = KVSpread565(colour), a = alpha >> 3;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t sd = KVSpread565(row[i]);
    // The weight is in 32nds: alpha 128 gives 16, so a blue of 10 under a source of 30 becomes 10
    // + (20 * 16 >> 5) = 20. The mask clears what spills into the gaps between the channels.
    row[i] = KVFold565((sd + (((sc - sd) * a) >> 5)) & 0x07E0F81Fu);
  }
}

void KVAddFill565(uint16_t* row, int32_t count, uint16_t colour, uint32_t alpha) {
#if KV_BLIT_SSE2
  // Full alpha takes the vector path too, unlike in KVBlendFill565, which leaves it to its plain
  // loop.
  if (alpha <= kKVAlphaOpaque) {
    vecSpan<8>(row, ColourSource{_mm_set1_epi16(int16_t(colour))}, count, Add565{alpha});
    return;
  }
#endif
  for (int32_t i = 0; i < count; ++i) row[i] = KVAdd565(row[i], colour, alpha);
}
