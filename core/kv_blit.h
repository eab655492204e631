// Pixel blitters: one blob into the pixel memory of a 16-bit plane, honouring
// its run-length mask, a source rectangle, flips and the three pixel
// operations (copy, alpha blend, additive blend).
#pragma once
#include <cstdint>
#include "core/kv_blob.h"
#include "core/kv_types.h"

constexpr uint32_t kKVAlphaOpaque = 256;

// Spread form of an RGB565 value: blue 0-4, red 11-15, green 21-26, with
// spare bits above each field, so one multiply blends all three.
constexpr uint32_t KVSpread565(uint32_t p) { return (p | (p << 16)) & 0x07E0F81Fu; }
constexpr uint16_t KVFold565(uint32_t r) { return uint16_t((r | (r >> 16)) & 0xFFFFu); }

// The blob at x, y of the destination (rowLength words per row). sourceRect
// (none for the whole blob) is the part of the blob to draw at x, y, as the
// blob clipping leaves it; flips and mirrors turn the picture first. The
// caller keeps the drawn area inside the destination.
[[nodiscard]] KVStatus KVBlitBlob(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                    int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha);
[[nodiscard]] KVStatus KVBlitBlob565(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                       int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha);
[[nodiscard]] KVStatus KVBlitBlob4444(uint16_t* destPixels, uint16_t* destMask, int32_t rowLength, const KVBlob* blob,
                        int32_t x, int32_t y, const KVRect* sourceRect, uint32_t flags, uint32_t alpha);

// What KVBlitBlob draws a whole masked 565 blob with dense rows with (not
// 4444, at x >= 0 with its dense row inside the destination's row, into a
// destination without a mask) at these flags and alpha, or none where it
// takes another path: batches of small sprites call it for each directly.
using KVBlitDenseFn = void (*)(uint16_t* dest, int32_t rowLength, const KVBlob& blob, int32_t x, int32_t y, bool flip);
KVBlitDenseFn KVBlitDenseWhole(uint32_t flags, uint32_t alpha);
// Whether that blitter can take blob, drawn as format at column x of rows of
// rowLength: its dense rows, 565, and their registers' room in the row.
inline bool KVBlitDenseFits(const KVBlob& blob, uint8_t format, int32_t x, int32_t rowLength) {
  return blob.denseRows && blob.pixels && format == kKVBlobFormat565 && x >= 0 && x + blob.denseWidth <= rowLength;
}

// The span steps of the blob blitters: 0 for the widest the processor has,
// or 1, 8 or 16 pixels to run that path (for the tests, which check each one
// against the same reference). Fails for a width the processor lacks.
KVStatus KVBlitSetLanes(int32_t lanes);
// The span steps in use: 1, 8 or 16. The turned drawings follow them too.
int32_t KVBlitLanes();
// With 16-pixel steps, whole small sprites are copied with AVX-512's masked
// stores where the processor has them (the default); 0 keeps to AVX2 (for
// the tests, which run both). Asking for them without them fails.
KVStatus KVBlitSetMaskedStores(int32_t on);

// One pixel operation: format 17 (RGB565) or 19 (RGBA4444).
void KVBlendPixel(uint16_t* dest, uint16_t colour, uint8_t format, uint32_t alpha, bool additive);
void KVBlend4444(uint16_t* dest, uint16_t colour);
void KVBlend4444Alpha(uint16_t* dest, uint16_t colour, uint32_t alpha);

// Runs of one colour blended into count pixels: KVBlend565 or KVAdd565 on
// each, for any alpha.
void KVBlendFill565(uint16_t* row, int32_t count, uint16_t colour, uint32_t alpha);
void KVAddFill565(uint16_t* row, int32_t count, uint16_t colour, uint32_t alpha);

// A 4444 colour drawn opaque: its channels widened to 565 (the low bit of
// red and blue and the two low bits of green clear).
constexpr uint16_t KVOpaque4444(uint16_t c) {
  return uint16_t((c & 0xF000) | (((c & 0x0F00) | ((c & 0x00F0) >> 2)) >> 1));
}

// The 565 operations on their own (also used by fills and transformed draws).
inline uint16_t KVBlend565(uint16_t d, uint16_t c, uint32_t alpha) {
  const uint32_t sd = KVSpread565(d), sc = KVSpread565(c);
  return KVFold565((sd + (((sc - sd) * (alpha >> 3)) >> 5)) & 0x07E0F81Fu);
}
inline uint16_t KVAdd565(uint16_t d, uint16_t c, uint32_t alpha) {
  uint32_t r = KVSpread565(d) + ((KVSpread565(c) * (alpha >> 4)) >> 4);
  if (r & (1u << 5)) r |= 0x1Fu;
  if (r & (1u << 16)) r |= 0xF800u;
  if (r & (1u << 27)) r |= 0x07E00000u;
  return KVFold565(r & 0x07E0F81Fu);
}
