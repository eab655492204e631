/*
 * Queues drawing requests as records in a byte buffer and replays them in order into the draw
 * target. The add methods write into space taken by allocate; blob pointers go into a table beside
 * the buffer, and the records name them by slot. flush steps through the buffer by each record's
 * size, passes each to execute and ends with reset, which empties buffer and table together. Since
 * allocate flushes by itself when room runs out, an add call may draw everything queued before it.
 */
#include "core/kv_graphics_pipe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/kv_blob_draw.h"
#include "core/kv_draw.h"
#include "core/kv_plane.h"
#include "core/kv_plane_copy.h"
#include "core/kv_plane_transform.h"

KVGraphicsPipe::KVGraphicsPipe(uint32_t capacity) {
  mBuffer = new (std::nothrow) uint8_t[capacity ? capacity : 1];
  // At most one record handle per smallest record or list entry that fits.
  mRecordCapacity = capacity / sizeof(KVDrawBlobsEntry) + 1;
  // With 8-byte entries, 1000 bytes give 126 slots, while at most 123 entries fit behind one
  // 16-byte list header.
  mRecords = new (std::nothrow) const KVBlob*[mRecordCapacity];
  // Both allocations or neither: with one missing, the capacity drops to 0 and allocate returns
  // null, so the add methods report a full list instead of writing.
  if (!mBuffer || !mRecords) {
    delete[] mBuffer;
    delete[] mRecords;
    mBuffer = nullptr;
    mRecords = nullptr;
    mRecordCapacity = 0;
    capacity = 0;
  }
  mCapacity = capacity;
  mFree = capacity;
}

KVGraphicsPipe::~KVGraphicsPipe() {
  delete[] mBuffer;
  delete[] mRecords;
}

KVStatus KVGraphicsPipe::reset() {
  mWrite = 0;
  mFree = mCapacity;
  mRecordCount = 0;
  return kKVOk;
}

KVStatus KVGraphicsPipe::flush() {
  if (mFlushing) return kKVOk;  // a drawing call cannot restart the pass
  mFlushing = true;
  uint32_t at = 0;
  // Type and size take 8 bytes, so less than that is no record. mWrite is read anew each round: a
  // record that a drawing call appends during the pass still runs in it, before reset clears the
  // buffer.
  while (at + 8 <= mWrite) {
    uint32_t type, size;
    std::memcpy(&type, mBuffer + at, 4);
    std::memcpy(&size, mBuffer + at + 4, 4);
    // A size of 0 would also keep the loop on the same record for ever.
    if (size < 8 || size > mWrite - at) break;  // records are written here only, but never run past the end
    execute(mBuffer + at, type, size);
    at += size;
  }
  mFlushing = false;
  return reset();
}

uint8_t* KVGraphicsPipe::allocate(uint32_t size) {
  if (!mBuffer) return nullptr;
  if (mFree < size) {
    // During a pass the buffer is still being read, so it cannot be emptied to make room. The
    // second check below catches a request larger than the whole pipe, which fails even after the
    // flush has drawn everything.
    if (!mAutomaticFlush || mFlushing) return nullptr;
    (void)flush();  // a failed flush drops only this frame's queued drawing
    if (mFree < size) return nullptr;
  }
  uint8_t* at = mBuffer + mWrite;
  mWrite += size;
  mFree -= size;
  return at;
}

template <class Record>
KVStatus KVGraphicsPipe::queue(const Record& record) {
  uint8_t* at = allocate(sizeof(Record));
  if (!at) return kKVErrListFull;
  std::memcpy(at, &record, sizeof(Record));
  return kKVOk;
}

KVStatus KVGraphicsPipe::addBlob(int16_t id, int16_t x, int16_t y, uint16_t flags, uint16_t alpha) {
  if (alpha == 0) return kKVOk;
  // Bit 0 is cleared so that execute does not take the id for a record handle. The id is stored
  // without its sign, -1 as 65535, and execute casts it back to 16 signed bits.
  const KVDrawBlobOperation r{kKVPipeDrawBlob, sizeof(KVDrawBlobOperation), uint16_t(id),
                              uint16_t(flags & ~kKVPipeBlobRecord), x, y, alpha};
  return queue(r);
}

KVStatus KVGraphicsPipe::addBlobRecord(const KVBlob* record, int16_t x, int16_t y, uint16_t flags, uint16_t alpha) {
  if (alpha == 0) return kKVOk;
  // Room first: a flush empties the record table as well.
  uint8_t* at = allocate(sizeof(KVDrawBlobOperation));
  if (!at) return kKVErrListFull;
  const uint32_t handle = mRecordCount;
  if (handle >= mRecordCapacity) return kKVErrListFull;  // cannot happen: one slot per record
  mRecords[mRecordCount++] = record;
  const KVDrawBlobOperation r{kKVPipeDrawBlob, sizeof(KVDrawBlobOperation), handle,
                              uint16_t(flags | kKVPipeBlobRecord), x, y, alpha};
  std::memcpy(at, &r, sizeof r);
  return kKVOk;
}

KVStatus KVGraphicsPipe::addBlobRecords(const KVBlobAt* items, uint32_t count, uint16_t flags, uint16_t alpha) {
  if (alpha == 0 || count == 0) return kKVOk;
  constexpr uint32_t kHead = sizeof(KVDrawBlobsOperation), kEntry = sizeof(KVDrawBlobsEntry);
  // Keeps the subtraction below from wrapping, and most from being 0, which would leave the loop
  // without progress.
  if (!items || mCapacity < kHead + kEntry) return kKVErrListFull;
  // The entries that fit in an empty pipe. A capacity of 1016 gives (1016 - 16) / 8 = 125, so 300
  // items are queued as 125, 125 and 50, each full group needing the whole pipe.
  const uint32_t most = (mCapacity - kHead) / kEntry;
  while (count) {
    const uint32_t n = count < most ? count : most;
    // Room first: a flush empties the record table as well.
    uint8_t* at = allocate(kHead + n * kEntry);
    // Groups before this one stay queued or are already drawn, so a failure can leave part of the
    // items shown.
    if (!at) return kKVErrListFull;
    if (mRecordCount + n > mRecordCapacity) return kKVErrListFull;  // cannot happen: one slot per entry
    const KVDrawBlobsOperation head{kKVPipeDrawBlobs, kHead + n * kEntry, uint16_t(flags & ~kKVPipeBlobRecord), alpha,
                                    n};
    std::memcpy(at, &head, kHead);
    for (uint32_t i = 0; i < n; ++i) {
      mRecords[mRecordCount] = items[i].blob;
      const KVDrawBlobsEntry e{mRecordCount++, items[i].x, items[i].y};
      std::memcpy(at + kHead + i * kEntry, &e, kEntry);
    }
    items += n;
    count -= n;
  }
  return kKVOk;
}

KVStatus KVGraphicsPipe::addFillRectangle(uint16_t colour, int16_t x, int16_t y, uint16_t width, uint16_t height,
                                          uint16_t flags, uint16_t alpha) {
  if (alpha == 0) return kKVOk;
  const KVFillRectangleOperation r{kKVPipeFillRectangle, sizeof(KVFillRectangleOperation), colour, x, y, width,
                                   height, flags, alpha};
  return queue(r);
}

KVStatus KVGraphicsPipe::addFillRectangleRect(uint16_t colour, const KVRect& rect, uint16_t flags, uint16_t alpha) {
  return addFillRectangle(colour, rect.x, rect.y, uint16_t(rect.width), uint16_t(rect.height), flags, alpha);
}

KVStatus KVGraphicsPipe::addGradient(uint16_t topColour, uint16_t bottomColour, int16_t x, int16_t y, uint16_t width,
                                     uint16_t height, uint16_t flags, uint16_t alpha) {
  if (alpha == 0) return kKVOk;
  const KVGradientOperation r{kKVPipeGradient, sizeof(KVGradientOperation), topColour, bottomColour, x, y, width,
                              height, flags, alpha};
  return queue(r);
}

KVStatus KVGraphicsPipe::addGradientRect(uint16_t topColour, uint16_t bottomColour, const KVRect& rect, uint16_t flags,
                                         uint16_t alpha) {
  return addGradient(topColour, bottomColour, rect.x, rect.y, uint16_t(rect.width), uint16_t(rect.height), flags,
                     alpha);
}

KVStatus KVGraphicsPipe::addPlaneTransform(int32_t planeId, int16_t centreX, int16_t centreY, uint16_t flags,
                                           uint16_t alpha, int32_t angle) {
  // An unknown plane or an angle outside 0 to 255 is dropped and still reported as success, like
  // an alpha of 0.
  if (alpha == 0 || !KVGetPlane(planeId, 0) || angle < 0 || angle > 255) return kKVOk;
  const KVAngle a = KVGetAngle(angle);
  const KVPlaneTransformOperation r{kKVPipePlaneTransform, sizeof(KVPlaneTransformOperation), uint32_t(planeId),
                                    centreX, centreY, flags, alpha, a.sine, a.cosine, uint16_t(angle), 0};
  return queue(r);
}

KVStatus KVGraphicsPipe::addPlane(int32_t planeId, int16_t sourceX, int16_t sourceY, int16_t destX, int16_t destY,
                                  uint16_t width, uint16_t height, uint16_t value) {
  if (!KVGetPlane(planeId, 0)) return kKVOk;
  // Only the plane's id is stored and it is looked up again at the flush, so what appears is the
  // plane's content then, not at queueing.
  const KVPlaneOperation r{kKVPipePlane, sizeof(KVPlaneOperation), uint32_t(planeId), sourceX, sourceY, destX, destY,
                           width, height, value, 0};
  return queue(r);
}

KVStatus KVGraphicsPipe::addPlaneRect(int32_t planeId, const KVRect& sourceRect, int16_t destX, int16_t destY,
                                      uint16_t value) {
  return addPlane(planeId, sourceRect.x, sourceRect.y, destX, destY, uint16_t(sourceRect.width),
                  uint16_t(sourceRect.height), value);
}

namespace {
template <class Record>
Record read(const uint8_t* at) {
  Record r;
  // Copied out rather than cast, because the buffer is plain bytes and holds no typed object to
  // point at.
  std::memcpy(&r, at, sizeof r);
  return r;
}

// Fills and gradients are only kept inside the draw target; no clip applies.
bool clampToTarget(int32_t x, int32_t y, int32_t width, int32_t height, int32_t* l, int32_t* t, int32_t* r,
                   int32_t* b) {
  const KVPlane* target = KVGetDrawPlane();
  if (!target || !target->pixels) return false;
  *l = std::max(x, 0);
  *t = std::max(y, 0);
  *r = std::min<int32_t>(target->width, x + width);
  *b = std::min<int32_t>(target->height, y + height);
  // True even for a rectangle wholly off the target, whose edges then cross: x -20 with width 10
  // gives l 0 and r -10. Callers get edges, not a width and height.
  return true;
}
}  // namespace

void KVGraphicsPipe::execute(const uint8_t* at, uint32_t type, uint32_t size) {
  switch (type) {
    case kKVPipeDrawBlob: {
      // Each case checks the size before reading, so that read cannot run past the record into the
      // next one.
      if (size < sizeof(KVDrawBlobOperation)) return;
      const auto r = read<KVDrawBlobOperation>(at);
      // Bit 0 only tells how the blob field is to be read, so it is not passed on to the drawing.
      const uint32_t flags = r.flags & ~uint32_t(kKVPipeBlobRecord);
      if (r.flags & kKVPipeBlobRecord) {
        if (r.blob < mRecordCount) KVDrawBlobPointer(mRecords[r.blob], r.x, r.y, flags, r.alpha);
      } else {
        KVDrawBlob(int16_t(r.blob), r.x, r.y, flags, r.alpha);
      }
      return;
    }
    case kKVPipeDrawBlobs: {
      if (size < sizeof(KVDrawBlobsOperation)) return;
      const auto r = read<KVDrawBlobsOperation>(at);
      // The stored count is held to the entries that the size really covers: 40 bytes hold (40 -
      // 16) / 8 = 3.
      const uint32_t count = std::min<uint32_t>(r.count, (size - sizeof r) / sizeof(KVDrawBlobsEntry));
      // The handles resolved a few at a time, drawn with one target lookup.
      KVBlobAt items[64];
      int32_t n = 0;
      for (uint32_t i = 0; i < count; ++i) {
        const auto e = read<KVDrawBlobsEntry>(at + sizeof r + i * sizeof(KVDrawBlobsEntry));
        if (e.record >= mRecordCount) continue;
        items[n++] = KVBlobAt{mRecords[e.record], e.x, e.y};
        // A full batch is drawn at once, which keeps the order: 150 valid entries go out as 64, 64
        // and 22.
        if (n == 64) {
          (void)KVDrawBlobPointers(n, items, r.flags, r.alpha);  // no target: nothing to draw on
          n = 0;
        }
      }
      if (n) (void)KVDrawBlobPointers(n, items, r.flags, r.alpha);
      return;
    }
    case kKVPipeFillRectangle: {
      if (size < sizeof(KVFillRectangleOperation)) return;
      const auto r = read<KVFillRectangleOperation>(at);
      int32_t l, t, rt, b;
      if (clampToTarget(r.x, r.y, r.width, r.height, &l, &t, &rt, &b))
        (void)KVLLFill16BPP(l, t, rt, b, uint16_t(r.colour), r.flags, r.alpha);  // a clipped-away fill draws nothing
      return;
    }
    case kKVPipePlaneTransform: {
      if (size < sizeof(KVPlaneTransformOperation)) return;
      const auto r = read<KVPlaneTransformOperation>(at);
      KVPlane* plane = KVGetPlane(int32_t(r.plane), 0);  // gone since queueing: nothing to draw
      if (!plane) return;
      // With no turn (cosine 256 stands for 1), full alpha and no flags, a plain copy will do. It
      // wants the top left corner, so half the size is taken off the centre: centre 100 and width
      // 64 start at 68.
      if (r.sine == 0 && r.cosine == 256 && r.alpha >= 255 && r.flags == 0) {
        KVSpriteDraw(plane, 0, 0, r.centreX - plane->width / 2, r.centreY - plane->height / 2, plane->width,
                     plane->height);
      } else {
        KVDrawPlaneTransformed(plane, r.centreX, r.centreY, r.angle, r.sine, r.cosine, r.alpha, r.flags);
      }
      return;
    }
    case kKVPipePlane: {
      if (size < sizeof(KVPlaneOperation)) return;
      const auto r = read<KVPlaneOperation>(at);
      KVPlane* plane = KVGetPlane(int32_t(r.plane), 0);
      if (plane) KVSpriteDraw(plane, r.sourceX, r.sourceY, r.destX, r.destY, r.width, r.height);
      return;
    }
    case kKVPipeGradient: {
      if (size < sizeof(KVGradientOperation)) return;
      const auto r = read<KVGradientOperation>(at);
      int32_t l, t, rt, b;
      if (clampToTarget(r.x, r.y, r.width, r.height, &l, &t, &rt, &b))
        KVFillGradient(l, t, rt, b, uint16_t(r.topColour), uint16_t(r.bottomColour), r.flags, r.alpha);
      return;
    }
    default:
      return;  // stepped over by its size
  }
}
