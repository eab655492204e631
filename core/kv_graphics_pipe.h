// The graphics pipe: a display list of drawing requests in one byte buffer,
// executed in order when flushed. A request that does not fit makes the pipe
// execute what it holds first, so nothing queued is lost.
#pragma once
#include <cstdint>
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_types.h"

// Operation records, back to back in the buffer in the machine's byte order.
// Every record starts with its type and its size. Records keep their fixed
// sizes on every machine: what would be a pointer is stored as a 32-bit
// handle (a blob record's slot in the pipe's record table, a plane id).
enum : uint32_t {
  kKVPipeDrawBlob = 1,
  kKVPipeFillRectangle = 2,
  kKVPipePlaneTransform = 3,
  kKVPipePlane = 4,
  kKVPipeGradient = 5,
  kKVPipeDrawBlobs = 6,
};

// Flag bit 0 of a draw-blob record: field blob holds a record handle.
constexpr uint16_t kKVPipeBlobRecord = 0x0001;

struct KVDrawBlobOperation {
  uint32_t type;
  uint32_t size;
  uint32_t blob;  // blob id (low 16 bits), or a record handle
  uint16_t flags;
  int16_t x;
  int16_t y;
  uint16_t alpha;
};
// Several blobs by record with one set of flags and alpha: the header, then
// count entries.
struct KVDrawBlobsOperation {
  uint32_t type;
  uint32_t size;
  uint16_t flags;
  uint16_t alpha;
  uint32_t count;
};
struct KVDrawBlobsEntry {
  uint32_t record;  // a record handle
  int16_t x;
  int16_t y;
};
struct KVFillRectangleOperation {
  uint32_t type;
  uint32_t size;
  uint32_t colour;  // RGB565
  int16_t x;
  int16_t y;
  uint16_t width;
  uint16_t height;
  uint16_t flags;
  uint16_t alpha;
};
struct KVPlaneTransformOperation {
  uint32_t type;
  uint32_t size;
  uint32_t plane;  // plane id
  int16_t centreX;
  int16_t centreY;
  uint16_t flags;
  uint16_t alpha;
  int16_t sine;    // x 256
  int16_t cosine;  // x 256
  uint16_t angle;  // 0..255 for a full turn
  uint16_t unused;
};
struct KVPlaneOperation {
  uint32_t type;
  uint32_t size;
  uint32_t plane;  // plane id
  int16_t sourceX;
  int16_t sourceY;
  int16_t destX;
  int16_t destY;
  uint16_t width;
  uint16_t height;
  uint16_t value;  // queued with the record, not used when it runs
  uint16_t unused;
};
struct KVGradientOperation {
  uint32_t type;
  uint32_t size;
  uint32_t topColour;
  uint32_t bottomColour;
  int16_t x;
  int16_t y;
  uint16_t width;
  uint16_t height;
  uint16_t flags;
  uint16_t alpha;
};
static_assert(sizeof(KVDrawBlobOperation) == 20);
static_assert(sizeof(KVDrawBlobsOperation) == 16);
static_assert(sizeof(KVDrawBlobsEntry) == 8);
static_assert(sizeof(KVFillRectangleOperation) == 24);
static_assert(sizeof(KVPlaneTransformOperation) == 28);
static_assert(sizeof(KVPlaneOperation) == 28);
static_assert(sizeof(KVGradientOperation) == 28);

class KVGraphicsPipe {
 public:
  explicit KVGraphicsPipe(uint32_t capacity);
  ~KVGraphicsPipe();
  KVGraphicsPipe(const KVGraphicsPipe&) = delete;
  KVGraphicsPipe& operator=(const KVGraphicsPipe&) = delete;

  [[nodiscard]] KVStatus reset();
  [[nodiscard]] KVStatus flush();
  // size bytes at the write position, flushing first when they do not fit;
  // none when they cannot be had.
  uint8_t* allocate(uint32_t size);

  // A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
  KVStatus addBlob(int16_t id, int16_t x, int16_t y, uint16_t flags, uint16_t alpha);
  // The record must outlive the next flush (owners flush before unloading).
  KVStatus addBlobRecord(const KVBlob* record, int16_t x, int16_t y, uint16_t flags, uint16_t alpha);
  // The records drawn in order as addBlobRecord would draw each, queued as
  // few records as the pipe's size allows (the same rules for the records'
  // lives).
  KVStatus addBlobRecords(const KVBlobAt* items, uint32_t count, uint16_t flags, uint16_t alpha);
  KVStatus addFillRectangle(uint16_t colour, int16_t x, int16_t y, uint16_t width, uint16_t height, uint16_t flags,
                            uint16_t alpha);
  KVStatus addFillRectangleRect(uint16_t colour, const KVRect& rect, uint16_t flags, uint16_t alpha);
  KVStatus addGradient(uint16_t topColour, uint16_t bottomColour, int16_t x, int16_t y, uint16_t width,
                       uint16_t height, uint16_t flags, uint16_t alpha);
  KVStatus addGradientRect(uint16_t topColour, uint16_t bottomColour, const KVRect& rect, uint16_t flags,
                           uint16_t alpha);
  KVStatus addPlaneTransform(int32_t planeId, int16_t centreX, int16_t centreY, uint16_t flags, uint16_t alpha,
                             int32_t angle);
  KVStatus addPlane(int32_t planeId, int16_t sourceX, int16_t sourceY, int16_t destX, int16_t destY,
                    uint16_t width, uint16_t height, uint16_t value);
  KVStatus addPlaneRect(int32_t planeId, const KVRect& sourceRect, int16_t destX, int16_t destY, uint16_t value);

  void setAutomaticFlush(bool on) { mAutomaticFlush = on; }
  uint32_t getCapacity() const { return mCapacity; }
  uint32_t getFree() const { return mFree; }
  uint32_t getUsed() const { return mCapacity - mFree; }
  bool isValid() const { return mBuffer != nullptr; }

 private:
  template <class Record>
  [[nodiscard]] KVStatus queue(const Record& record);
  void execute(const uint8_t* record, uint32_t type, uint32_t size);

  uint8_t* mBuffer = nullptr;
  uint32_t mWrite = 0;
  uint32_t mCapacity = 0;
  uint32_t mFree = 0;
  bool mAutomaticFlush = true;
  // Blob records queued by pointer, addressed by the handle in their record.
  const KVBlob** mRecords = nullptr;
  uint32_t mRecordCount = 0;
  uint32_t mRecordCapacity = 0;
  bool mFlushing = false;
};
