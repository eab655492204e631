// Blobs (sprites) and blob sets.
//
// Who owns what:
//  - kv_blob_set.cpp (blob-set side): the kBST parser, KVBlobSet, the blob-set
//    list and its KV*BlobSet calls. Every set is validated once when parsed, so
//    the blitters and the hit test may trust a loaded blob: each mask row's runs
//    add up to the width, the drawn runs add up to the stored pixel count, and
//    pixels/mask lie inside the set's pixel memory.
//  - kv_blob_map.cpp (blob-map side): the blob map, KVStartGraphicsBlob /
//    KVStopGraphicsBlob, clipping, drawing and the hit test. The map side calls
//    KVStartBlobSetList / KVStopBlobSetList from graphics start and stop.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

// Pixel formats of a blob set.
enum : uint8_t {
  kKVBlobFormat565 = 17,   // RGB565
  kKVBlobFormat4444 = 19,  // RGBA4444, opacity in bits 3-0 (15 opaque)
};

// Blob ids carry drawing flags above the low 11 bits (the map index).
enum : uint16_t {
  kKVBlobIdMask = 0x07FF,
  kKVBlobFlipVertical = 0x0800,
  kKVBlobMirror = 0x1000,
  kKVBlobNoClip = 0x2000,
  kKVBlobAdditive = 0x4000,
};

// One drawn stretch of a masked blob's row: its first column, its length and
// the index of its first pixel. Drawn runs split only by zero-length
// transparent runs form one span.
struct KVBlobSpan {
  uint16_t start;
  uint16_t length;
  uint32_t pixel;
};

struct KVBlob {
  uint8_t active = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelFormat = 0;     // kKVBlobFormat565 or kKVBlobFormat4444
  uint8_t hasMask = 0;
  uint16_t* pixels = nullptr;  // inside the set's pixel memory
  uint8_t* mask = nullptr;     // run bytes inside the set's pixel memory, or none
  uint32_t pixelByteCount = 0; // bytes of pixels (2 per pixel)
  int16_t blobId = 0;
  uint16_t maskByteCount = 0;  // run bytes at mask
  // The mask's drawn runs as spans, built once from the runs (the runs never
  // change after loading), or none: row r's spans are spans[spanRows[r]] up to
  // spans[spanRows[r + 1]]. The blitters draw from them when present.
  const uint32_t* spanRows = nullptr;
  const KVBlobSpan* spans = nullptr;
  // Masked blobs at most 32 pixels wide also as rows of denseWidth (16 or 32)
  // pixels, the transparent ones 0, with a bit per drawn column, built from
  // the spans: a small sprite's row is then one blend of whole registers
  // instead of a loop over its spans. None for other blobs.
  uint8_t denseWidth = 0;
  const uint32_t* denseBits = nullptr;  // height words, bit c for column c
  const uint16_t* denseRows = nullptr;  // height x denseWidth pixels
  // A 4444 blob's pixels again as three planes of pixelByteCount / 2 words
  // each, built from the pixels: the colour as drawn opaque, its weight (the
  // opacity, 16 where opaque) and the mask of the green step (0xFFE0 where
  // opaque, else 0x07E0). The blend then reads its terms instead of
  // unpacking them from every pixel. None for other blobs.
  const uint16_t* blendPlanes = nullptr;
};

// Bytes the span list of a masked blob takes: height + 1 row entries and at
// most one span per run byte. 0 for a blob without a mask or without rows,
// -1 when the runs do not add up to the width in every row or the drawn runs
// need more pixels than the blob holds.
int64_t KVBlobSpanBytes(const KVBlob& blob);
// Builds the span list into memory (at least KVBlobSpanBytes bytes, aligned
// for 32-bit words) and points the blob at it; the blob keeps no spans when
// its runs do not add up (as above).
[[nodiscard]] KVStatus KVBuildBlobSpans(KVBlob* blob, void* memory, size_t bytes);
// Bytes the dense rows of a masked blob 1 to 32 pixels wide take (0 for any
// other), and their building from the blob's spans into memory (at least that
// many bytes, aligned for 32-bit words; again after the pixels change). A
// blob without spans keeps no dense rows.
int64_t KVBlobDenseBytes(const KVBlob& blob);
[[nodiscard]] KVStatus KVBuildBlobDense(KVBlob* blob, void* memory, size_t bytes);
// Bytes the blend planes of a 4444 blob take (0 for any other blob), and
// their building from its pixels into memory (at least that many bytes,
// aligned for 16-bit words; again after the pixels change).
int64_t KVBlobBlendPlaneBytes(const KVBlob& blob);
[[nodiscard]] KVStatus KVBuildBlobBlendPlanes(KVBlob* blob, void* memory, size_t bytes);

class KVBlobSet {
 public:
  KVBlobSet() = default;
  ~KVBlobSet();
  KVBlobSet(const KVBlobSet&) = delete;
  KVBlobSet& operator=(const KVBlobSet&) = delete;

  [[nodiscard]] KVStatus loadSet(int16_t setId, int32_t check);
  [[nodiscard]] KVStatus load(int16_t setId, int32_t check);
  // Builds the set from a kBST resource of size bytes; 0, -9 or -1.
  [[nodiscard]] KVStatus parse(const uint8_t* data, size_t size, int32_t check);
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus unload();
  KVBlobSet* copy(int16_t firstBlobId) const;
  [[nodiscard]] KVStatus tint(int8_t red, int8_t green, int8_t blue, const KVBlobSet* maskSet, uint16_t keyColour);
  [[nodiscard]] KVStatus check(int32_t argument);

  int16_t setId = 0;
  uint16_t blobCount = 0;
  KVBlob* blobs = nullptr;
  uint8_t* pixelMemory = nullptr;
  uint32_t memorySize = 0;
  void* spanMemory = nullptr;  // every blob's span list

 private:
  [[nodiscard]] KVStatus buildSpans();
};

// Blob-set list (blob-set side).
[[nodiscard]] KVStatus KVStartBlobSetList(int32_t size);  // size 0: the default 32
void KVStopBlobSetList();                   // unloads and deletes every listed set
[[nodiscard]] KVStatus KVLoadBlobSet(int16_t setId, int32_t check);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVUnloadBlobSet(int16_t setId);
[[nodiscard]] KVStatus KVCopyBlobSet(int16_t sourceSetId, int16_t newSetId, int16_t firstBlobId);
[[nodiscard]] KVStatus KVTintBlobSet(int16_t setId, int8_t red, int8_t green, int8_t blue, uint16_t maskSetId,
                       uint16_t keyColour);
[[nodiscard]] KVStatus KVQueryBlobSet(int16_t setId, int32_t argument);
KVBlobSet* KVGetBlobSet(int16_t setId);
[[nodiscard]] KVStatus KVAddBlobSet(KVBlobSet* set);
[[nodiscard]] KVStatus KVRemoveBlobSet(KVBlobSet* set);
int32_t KVGetBlobSetListSize();
KVBlobSet* KVGetBlobSetAt(int32_t slot);  // none for an empty slot or one outside the list

// Blob map (blob-map side).
[[nodiscard]] KVStatus KVStartGraphicsBlob();
// mapSize / listSize: the start-up record's sizes (0 keeps the default, a
// non-zero value becomes the new default).
[[nodiscard]] KVStatus KVStartGraphicsBlobSized(int32_t mapSize, int32_t listSize);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVStopGraphicsBlob();
KVBlob* KVGetBlob(int32_t id);   // entry at id AND 0x7FF
KVBlob* KVGetBlobSlot(int32_t index);  // entry at index itself (none outside the map)
int32_t _FindInactiveBlob();
int32_t KVGetBlobMapSize();      // 0 while there is no map
// Registers blob at map index (ignored outside the map). Used by the set side.
void KVSetBlobMapEntry(int32_t index, KVBlob* blob);
// Clears map index (ignored outside the map). A set's unload clears every id
// it holds, also one a later set took over: two sets never share an id
// unless the game reloads the other set itself.
void KVClearBlobMapEntry(int32_t index);
