/*
 * Draws blobs onto the current draw plane under one shared clip state, and tests whether a point
 * hits a blob's drawn pixels. The clip setters change file-level state that later draws read, so
 * clipping must be set before the draws it should affect. Draws by id look up the blob map, then
 * join the pointer draws in one path that works out bounds, cuts the source rectangle and blits.
 * The hit test uses neither the clip state nor the plane.
 */
#include "core/kv_blob_draw.h"

#include <algorithm>

#include "core/kv_blit.h"
#include "core/kv_clip.h"

namespace {
int32_t gClipMode = kKVBlobClipTarget;
// Read only in rectangle mode; the other modes leave the last rectangle here unused.
KVRect gClipRect;
}  // namespace

// Gives the same drawing area as clipping to the target, since both modes end at the plane's
// bounds; only the reported mode differs.
void KVClearBlobClip() { gClipMode = kKVBlobClipNone; }
void KVClipBlobsToScreen() { gClipMode = kKVBlobClipTarget; }
void KVClipBlobsToRectangle(const KVRect& rect) {
  gClipRect = rect;
  gClipMode = kKVBlobClipRect;
}
// The values are narrowed to 16 bits, so each must lie within -32768 to 32767.
void KVClipBlobsToBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  KVClipBlobsToRectangle(KVRect{int16_t(x), int16_t(y), int16_t(width), int16_t(height)});
}
int32_t KVGetBlobClipMode() { return gClipMode; }

namespace {
// Where blobs may draw: [left, right) x [top, bottom).
struct ClipBounds {
  int32_t left, top, right, bottom;
  bool none;  // nothing can be drawn
};

// No clipping still keeps to the target plane: only the clip rectangle is
// dropped, never the plane's own bounds.
ClipBounds clipBounds(const KVPlane* plane, bool noClip) {
  const int32_t pw = plane ? plane->width : 0, ph = plane ? plane->height : 0;
  if (noClip || gClipMode != kKVBlobClipRect) return ClipBounds{0, 0, pw, ph, false};
  // Intersects the rectangle with the plane. A rectangle at x -20 with width 100 on a 640 wide
  // plane gives columns 0 up to 80.
  const int32_t left = std::max<int32_t>(gClipRect.x, 0), top = std::max<int32_t>(gClipRect.y, 0);
  const int32_t right = std::min<int32_t>(gClipRect.x + gClipRect.width, pw);
  const int32_t bottom = std::min<int32_t>(gClipRect.y + gClipRect.height, ph);
  return ClipBounds{left, top, right, bottom, right <= left || bottom <= top};
}

// Clips the source rectangle and position to the bounds: 0 nothing left, 1
// cut, 2 whole.
int32_t clipTo(const ClipBounds& b, KVRect* src, int32_t* xRef, int32_t* yRef) {
  if (b.none) return 0;
  int32_t x = *xRef, y = *yRef;
  int32_t sx = src->x, sy = src->y, w = src->width, h = src->height;
  // A blob that ends exactly on the left or top bound is kept, clipped to 0.
  if (x + w < b.left || y + h < b.top || x >= b.right || y >= b.bottom) return 0;
  bool cut = KVClipSpan(x, sx, w, b.left, b.right);
  // The compound assignment does not short-circuit, so the vertical cut is made even when the
  // horizontal one already set the flag.
  cut |= KVClipSpan(y, sy, h, b.top, b.bottom);
  *src = KVRect{int16_t(sx), int16_t(sy), int16_t(w), int16_t(h)};
  *xRef = x;
  *yRef = y;
  return cut ? 1 : 2;
}

int32_t clipBlob(const KVPlane* plane, bool noClip, KVRect* src, int32_t* x, int32_t* y) {
  return clipTo(clipBounds(plane, noClip), src, x, y);
}

bool noClipFor(uint32_t flags) { return (flags & kKVBlobNoClip) || gClipMode == kKVBlobClipNone; }

// A blob wholly outside the bounds counts as success with nothing drawn. A null source rectangle
// stands for the whole blob.
KVStatus drawWithin(const KVPlane* target, const ClipBounds& bounds, const KVBlob* blob, int32_t x, int32_t y,
                    uint32_t flags, uint32_t alpha) {
  // Wholly inside (most sprites): no cut to work out.
  if (x >= bounds.left && y >= bounds.top && x + blob->width <= bounds.right && y + blob->height <= bounds.bottom &&
      !bounds.none)
    return KVBlitBlob(target->pixels, target->mask, target->rowLength, blob, x, y, nullptr, flags, alpha);
  KVRect src{0, 0, int16_t(blob->width), int16_t(blob->height)};
  const int32_t r = clipTo(bounds, &src, &x, &y);
  if (r == 0) return kKVOk;
  return KVBlitBlob(target->pixels, target->mask, target->rowLength, blob, x, y, r == 2 ? nullptr : &src,
                    flags, alpha);
}

KVStatus drawClipped(const KVPlane* target, const KVBlob* blob, int32_t x, int32_t y, uint32_t flags, uint32_t alpha) {
  return drawWithin(target, clipBounds(target, noClipFor(flags)), blob, x, y, flags, alpha);
}
}  // namespace

int32_t _ClipBlob(const KVPlane* drawPlane, KVRect* sourceRect, int32_t* xRef, int32_t* yRef) {
  // Mode 0 leaves the blob whole only while it stays on the plane.
  return clipBlob(drawPlane, gClipMode == kKVBlobClipNone, sourceRect, xRef, yRef);
}

// Flag bits inside id are dropped here; only the flags argument affects the drawing. Without a map
// the size is 0, so every id fails.
KVStatus KVDrawBlob(int32_t id, int32_t x, int32_t y, uint32_t flags, uint32_t alpha) {
  if ((id & kKVBlobIdMask) >= KVGetBlobMapSize()) return kKVErrGeneral;
  return KVDrawBlobPointer(KVGetBlob(id), x, y, flags, alpha);
}

KVStatus KVDrawBlobPointer(const KVBlob* blob, int32_t x, int32_t y, uint32_t flags, uint32_t alpha) {
  const KVPlane* target = KVGetDrawPlane();
  if (!blob || !blob->active || !target || !target->pixels) return kKVErrGeneral;
  return drawClipped(target, blob, x, y, flags, alpha);
}

// Null or inactive items are skipped and failed blits ignored, so one bad item does not stop the
// batch.
KVStatus KVDrawBlobPointers(int32_t count, const KVBlobAt* items, uint32_t flags, uint32_t alpha) {
  const KVPlane* target = KVGetDrawPlane();
  if (!target || !target->pixels) return kKVErrGeneral;
  // One set of flags: the bounds are the same for every item, and so is the
  // blitter of the small sprites drawn whole (most of a batch), called
  // straight as KVBlitBlob would call it.
  const ClipBounds bounds = clipBounds(target, noClipFor(flags));
  // The dense blitter takes no plane mask, so a masked target goes through the general path for
  // every item.
  const KVBlitDenseFn dense = target->mask || bounds.none ? nullptr : KVBlitDenseWhole(flags, alpha);
  const bool flip = (flags & kKVBlobFlipVertical) != 0;
  for (int32_t i = 0; i < count; ++i) {
    const KVBlob* blob = items[i].blob;
    if (!blob || !blob->active) continue;
    const int32_t x = items[i].x, y = items[i].y;
    if (dense && x >= bounds.left && y >= bounds.top && x + blob->width <= bounds.right &&
        y + blob->height <= bounds.bottom &&
        blob->pixelFormat != kKVBlobFormat4444 && KVBlitDenseFits(*blob, kKVBlobFormat565, x, target->rowLength)) {
      dense(target->pixels, target->rowLength, *blob, x, y, flip);
      continue;
    }
    (void)drawWithin(target, bounds, blob, x, y, flags, alpha);
  }
  return kKVOk;
}

// Unlike the pointer batch, this stops with an error at the first bad id or inactive blob; entries
// before it stay drawn.
KVStatus KVDrawBlobs(int32_t count, const KVBlobEntry* entries) {
  const KVPlane* target = KVGetDrawPlane();
  if (!target || !target->pixels) return kKVErrGeneral;
  if (count < 1 || !entries) return kKVOk;
  for (int32_t i = 0; i < count; ++i) {
    // Going through 16 unsigned bits keeps a negative id from spreading its sign into the flags.
    // Id 0x1005 draws map entry 5 with flag 0x1000, mirrored.
    const int32_t id = uint16_t(entries[i].id);
    if ((id & kKVBlobIdMask) >= KVGetBlobMapSize()) return kKVErrGeneral;
    const KVBlob* blob = KVGetBlob(id);
    if (!blob || !blob->active) return kKVErrGeneral;
    drawClipped(target, blob, entries[i].x, entries[i].y, uint32_t(id) & ~uint32_t(kKVBlobIdMask), kKVAlphaOpaque);
  }
  return kKVOk;
}

// Flags in the id are ignored, so the point is tested against the blob as stored, neither mirrored
// nor flipped.
int32_t KVCheckForPointInBlob(int32_t id, int32_t blobX, int32_t blobY, int32_t x, int32_t y) {
  if ((id & kKVBlobIdMask) >= KVGetBlobMapSize()) return 0;
  return KVCheckForPointInBlobPointer(KVGetBlob(id), blobX, blobY, x, y);
}

int32_t KVCheckForPointInBlobPointer(const KVBlob* blob, int32_t blobX, int32_t blobY, int32_t x, int32_t y) {
  if (!blob || !blob->active) return 0;
  if (x < blobX || x >= blobX + blob->width || y < blobY || y >= blobY + blob->height) return 0;
  return KVIsPointInBlobMask(blob, x - blobX, y - blobY);
}

int32_t KVIsPointInBlobMask(const KVBlob* blob, int32_t x, int32_t y) {
  // Without a mask every point counts as drawn, even one outside the blob, so callers do the box
  // test first.
  if (!blob || !blob->hasMask || !blob->mask) return blob ? 1 : 0;
  if (blob->height < 1 || x < 0 || y < 0 || x >= blob->width || y >= blob->height) return 0;
  const uint8_t* m = blob->mask;
  const uint8_t* end = m + blob->maskByteCount;
  // Runs alternate between transparent and drawn, and the state carries over from row to row, so
  // all earlier rows must be walked. With width 8 and first-row runs 2, 3, 3, columns 2 to 4 are
  // drawn, and the next row's first run counts as drawn.
  bool drawn = false;
  for (int32_t row = 0; row <= y; ++row) {
    for (int32_t pos = 0; pos < blob->width;) {
      if (m >= end) return 0;
      const int32_t len = *m++;
      // Column x lies in the run [pos, pos + len).
      if (row == y && x < pos + len) return drawn ? 1 : 0;
      // A zero-length run moves no column and only switches the state.
      pos += len;
      drawn = !drawn;
    }
  }
  return 0;
}
