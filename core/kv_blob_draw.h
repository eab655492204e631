// Drawing blobs by id or record into the draw target, the blob clip, and the
// hit test against a blob's run-length mask.
#pragma once
#include <cstdint>
#include "core/kv_blob.h"
#include "core/kv_plane.h"
#include "core/kv_types.h"

// Blob clip modes.
enum : int32_t { kKVBlobClipNone = 0, kKVBlobClipTarget = 1, kKVBlobClipRect = 2 };

void KVClearBlobClip();
void KVClipBlobsToScreen();
void KVClipBlobsToRectangle(const KVRect& rect);
void KVClipBlobsToBounds(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t KVGetBlobClipMode();
// 0 nothing visible, 1 clipped, 2 wholly inside (or mode 0). Whatever the mode,
// the result never reaches outside drawPlane.
int32_t _ClipBlob(const KVPlane* drawPlane, KVRect* sourceRect, int32_t* xRef, int32_t* yRef);

// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawBlob(int32_t id, int32_t x, int32_t y, uint32_t flags, uint32_t alpha);
KVStatus KVDrawBlobPointer(const KVBlob* blob, int32_t x, int32_t y, uint32_t flags, uint32_t alpha);
// Entries of three 16-bit values: id with drawing flags in its high bits, x, y.
struct KVBlobEntry {
  int16_t id;
  int16_t x;
  int16_t y;
};
[[nodiscard]] KVStatus KVDrawBlobs(int32_t count, const KVBlobEntry* entries);
// Blobs by record, each drawn as KVDrawBlobPointer draws it, in order, with
// one set of flags and alpha; missing or inactive blobs are stepped over.
struct KVBlobAt {
  const KVBlob* blob;
  int16_t x;
  int16_t y;
};
KVStatus KVDrawBlobPointers(int32_t count, const KVBlobAt* items, uint32_t flags, uint32_t alpha);

// Hit test: a point hits where the blob drawn at blobX, blobY (unflipped)
// puts a pixel: blobX <= x < blobX + width, blobY <= y < blobY + height and
// the mask draws that pixel.
int32_t KVCheckForPointInBlob(int32_t id, int32_t blobX, int32_t blobY, int32_t x, int32_t y);
int32_t KVCheckForPointInBlobPointer(const KVBlob* blob, int32_t blobX, int32_t blobY, int32_t x, int32_t y);
// x, y inside the blob (0-based, the columns and rows the blitter draws).
int32_t KVIsPointInBlobMask(const KVBlob* blob, int32_t x, int32_t y);
