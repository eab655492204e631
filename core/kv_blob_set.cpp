// kBST blob sets: parsing (validated once, so drawing can trust the runs),
// copies, tinting, and the list of loaded sets.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/kv_blob.h"
#include "core/kv_blit.h"
#include "core/kv_bytes.h"
#include "core/kv_decompress.h"
#include "core/kv_inflate_ahead.h"

namespace {

// Turns a stored sprite set into blob records that point into one shared pixel block, and keeps
// the loaded sets in a list that owns them. Parsing reads the header, unpacks the data if needed
// and validates every entry before it allocates, fills and registers the records. Spans, dense
// rows and blend planes come last, because they are derived from the finished pixels and masks.
// Copying derives them afresh in its own memory, and tinting refreshes those that hold pixels.
constexpr int32_t kDefaultListSize = 32;
// Far above any sprite sheet the game ships; refuses absurd headers before
// allocating.
constexpr uint32_t kMaxUnpackedSize = 32u << 20;

int32_t gDefaultListSize = kDefaultListSize;
// Owns the sets it lists, with null for a free slot. gListSize is 0 whenever gList is null, so
// loops over the list need no null test.
KVBlobSet** gList = nullptr;
int32_t gListSize = 0;

// The set header: header length, unpacked and packed sizes of the blob data,
// blob count, pixel format, compression and palette count. The palette
// (little-endian pixels) starts at the header length; one entry per blob
// follows it, then the blob data (runs, then pixels or palette indexes).
constexpr size_t kHeaderLengthAt = 0;  // u16
constexpr size_t kUnpackedSizeAt = 2;  // u32
constexpr size_t kPackedSizeAt = 6;    // u32
constexpr size_t kCountAt = 10;        // u16
constexpr size_t kFormatAt = 12;
constexpr size_t kCompressionAt = 13;  // 0 none, 8 zlib, else the packed stream
constexpr size_t kPaletteCountAt = 14;  // 0: none for zlib, else 256
constexpr uint8_t kCompressionZlib = 8;

// An entry: blob id, width, height (u16 each), mask flag, a pad byte, mask
// byte count and pixel field (u16 each; the field counts bytes for raw sets,
// palette indexes otherwise).
constexpr size_t kEntrySize = 12;
constexpr size_t kEntryIdAt = 0;
constexpr size_t kEntryWidthAt = 2;
constexpr size_t kEntryHeightAt = 4;
constexpr size_t kEntryMaskFlagAt = 6;
constexpr size_t kEntryMaskBytesAt = 8;
constexpr size_t kEntryPixelsAt = 10;

uint32_t roundEven(uint32_t n) { return (n + 1) & ~1u; }

// Walks a blob's runs: every row's runs must add up to exactly the width.
// Returns the drawn pixel count, or -1.
int64_t drawnPixels(const uint8_t* runs, uint32_t runCount, uint16_t width, uint16_t height) {
  uint32_t pos = 0;
  // Runs alternate between transparent and drawn, and the phase carries over from one row to the
  // next. With width 4 and height 2, runs 4, 4 skip the first row and draw the whole second one,
  // giving 4; runs 1, 3, 2, 2 give 3 + 2 = 5.
  bool drawn = false;
  int64_t total = 0;
  for (uint32_t row = 0; row < height; ++row) {
    uint32_t sum = 0;
    while (sum < width) {
      if (pos >= runCount) return -1;
      uint8_t run = runs[pos++];
      sum += run;
      if (drawn) total += run;
      drawn = !drawn;
    }
    if (sum != width) return -1;
  }
  return total;
}

// The spans of a masked blob with at least one column, written to rows
// (height + 1 entries) and spans when given; every row consumes at least one
// run byte, so there are never more rows or spans than run bytes. The span
// count, or -1 when the runs do not fit the width or the pixels.
int64_t walkSpans(const KVBlob& blob, uint32_t* rows, KVBlobSpan* spans) {
  const uint8_t* m = blob.mask;
  const uint8_t* const end = blob.mask + blob.maskByteCount;
  const uint32_t width = blob.width, pixelCount = blob.pixelByteCount / 2;
  uint32_t count = 0, pixel = 0;
  bool drawn = false;
  for (uint32_t r = 0; r < blob.height; ++r) {
    if (rows) rows[r] = count;
    uint32_t pos = 0;
    // A run is one byte, so a wide drawn stretch is stored in pieces with empty transparent runs
    // between. For width 300, runs 0, 255, 0, 45 become one span of start 0 and length 300. The
    // starting value can never equal pos, so spans are not joined across rows.
    uint32_t spanEnd = UINT32_MAX;  // where this row's last span ends
    while (pos < width) {
      if (m >= end) return -1;
      const uint32_t len = *m++;
      if (drawn && len) {
        // pixel never exceeds pixelCount, so the subtraction cannot wrap.
        if (len > pixelCount - pixel || pos + len > width) return -1;
        if (spanEnd == pos) {  // only empty transparent runs since the last span
          if (spans) spans[count - 1].length = uint16_t(spans[count - 1].length + len);
        } else {
          if (spans) spans[count] = KVBlobSpan{uint16_t(pos), uint16_t(len), pixel};
          ++count;
        }
        pixel += len;
        spanEnd = pos + len;
      }
      pos += len;
      drawn = !drawn;
    }
    // Transparent runs are not bounded in the loop; one that overshoots the row is caught here.
    if (pos != width) return -1;
  }
  if (rows) rows[blob.height] = count;
  return count;
}

}  // namespace

// Runs the walk without output just to count the spans, so KVBuildBlobSpans can write without
// bounds checks. Returns 0 when there is nothing to build and -1 when the runs are invalid;
// callers have to tell these apart.
int64_t KVBlobSpanBytes(const KVBlob& blob) {
  if (!blob.hasMask || !blob.mask || blob.width == 0 || blob.height == 0) return 0;
  const int64_t count = walkSpans(blob, nullptr, nullptr);
  if (count < 0) return -1;
  return int64_t(sizeof(uint32_t)) * (int64_t(blob.height) + 1) + int64_t(sizeof(KVBlobSpan)) * count;
}

// The blob only borrows the memory, which must outlive it. The pointers are cleared first and set
// only after a complete walk, so a failed build leaves none. The spans of row r run from rows[r]
// up to rows[r + 1], which is why the table has one entry more than the height.
KVStatus KVBuildBlobSpans(KVBlob* blob, void* memory, size_t bytes) {
  if (!blob) return kKVErrGeneral;
  blob->spanRows = nullptr;
  blob->spans = nullptr;
  const int64_t need = KVBlobSpanBytes(*blob);
  if (need <= 0) return need == 0 ? kKVOk : kKVErrGeneral;
  if (!memory || bytes < uint64_t(need) || reinterpret_cast<uintptr_t>(memory) % alignof(KVBlobSpan) != 0)
    return kKVErrGeneral;
  uint32_t* rows = static_cast<uint32_t*>(memory);
  KVBlobSpan* spans = reinterpret_cast<KVBlobSpan*>(rows + blob->height + 1);
  if (walkSpans(*blob, rows, spans) < 0) return kKVErrGeneral;
  blob->spanRows = rows;
  blob->spans = spans;
  return kKVOk;
}

int64_t KVBlobDenseBytes(const KVBlob& blob) {
  if (!blob.hasMask || !blob.mask || blob.width == 0 || blob.width > 32 || blob.height == 0) return 0;
  // Rows are padded to 16 or 32 columns. A 20 by 10 blob gets 32 columns: 10 * (4 + 32 * 2) = 680
  // bytes.
  const int64_t width = blob.width <= 16 ? 16 : 32;
  return int64_t(blob.height) * int64_t(sizeof(uint32_t) + width * sizeof(uint16_t));
}

KVStatus KVBuildBlobDense(KVBlob* blob, void* memory, size_t bytes) {
  if (!blob) return kKVErrGeneral;
  blob->denseWidth = 0;
  blob->denseBits = nullptr;
  blob->denseRows = nullptr;
  const int64_t need = KVBlobDenseBytes(*blob);
  if (need == 0 || !blob->spans || !blob->spanRows) return kKVOk;
  if (!memory || bytes < uint64_t(need) || reinterpret_cast<uintptr_t>(memory) % alignof(uint32_t) != 0)
    return kKVErrGeneral;
  const uint32_t width = blob->width <= 16 ? 16 : 32;
  uint32_t* bits = static_cast<uint32_t*>(memory);
  uint16_t* rows = reinterpret_cast<uint16_t*>(bits + blob->height);
  // Columns outside the spans must read as 0, and the row bits below are only ever added to; a
  // rebuild over old contents depends on this too.
  std::memset(memory, 0, size_t(need));
  // The spans were checked against the width and the pixels when built.
  for (uint32_t r = 0; r < blob->height; ++r)
    for (uint32_t i = blob->spanRows[r]; i < blob->spanRows[r + 1]; ++i) {
      const KVBlobSpan& s = blob->spans[i];
      std::memcpy(rows + r * width + s.start, blob->pixels + s.pixel, size_t(s.length) * 2);
      // Sets one bit per drawn column: start 3, length 2 gives 32 - 8 = 24, bits 3 and 4. The
      // 64-bit shift is needed for a span that ends at column 32, where a 32-bit shift would be
      // undefined.
      bits[r] |= uint32_t((uint64_t(1) << (s.start + s.length)) - (uint64_t(1) << s.start));
    }
  blob->denseWidth = uint8_t(width);
  blob->denseBits = bits;
  blob->denseRows = rows;
  return kKVOk;
}

int64_t KVBlobBlendPlaneBytes(const KVBlob& blob) {
  if (blob.pixelFormat != kKVBlobFormat4444 || !blob.pixels) return 0;
  return 3 * int64_t(blob.pixelByteCount / 2) * int64_t(sizeof(uint16_t));
}

KVStatus KVBuildBlobBlendPlanes(KVBlob* blob, void* memory, size_t bytes) {
  if (!blob) return kKVErrGeneral;
  blob->blendPlanes = nullptr;
  const int64_t need = KVBlobBlendPlaneBytes(*blob);
  if (need == 0) return kKVOk;
  if (!memory || bytes < uint64_t(need) || reinterpret_cast<uintptr_t>(memory) % alignof(uint16_t) != 0)
    return kKVErrGeneral;
  const uint32_t count = blob->pixelByteCount / 2;
  // Three arrays of count entries lie back to back, so the single blendPlanes pointer reaches them
  // all: pixel k has its colour at k, its weight at count + k and its step at 2 * count + k.
  uint16_t* colour = static_cast<uint16_t*>(memory);
  uint16_t* weight = colour + count;
  uint16_t* step = weight + count;
  for (uint32_t k = 0; k < count; ++k) {
    const uint16_t c = blob->pixels[k];
    colour[k] = KVOpaque4444(c);
    // The low four bits 0 to 14 are kept as the weight, while 15 becomes 16: 0x1237 gives 7 and
    // 0x123F gives 16.
    weight[k] = (c & 15) == 15 ? 16 : uint16_t(c & 15);
    step[k] = (c & 15) == 15 ? 0xFFE0 : 0x07E0;
  }
  blob->blendPlanes = colour;
  return kKVOk;
}

KVBlobSet::~KVBlobSet() { unload(); }

namespace {
// What one blob adds to the set's span memory: its spans, its dense rows and
// its blend planes, each part a whole number of 32-bit words.
struct BlobExtras {
  // Members are initialised in declaration order, so spans has to stay ahead of dense, which reads
  // it. The planes are rounded up to keep the next blob's tables aligned: three pixels need 18
  // bytes and take 20.
  int64_t spans = 0, dense = 0, planes = 0;
  explicit BlobExtras(const KVBlob& blob)
      : spans(KVBlobSpanBytes(blob)),
        dense(spans > 0 ? KVBlobDenseBytes(blob) : 0),
        planes((KVBlobBlendPlaneBytes(blob) + 3) & ~int64_t(3)) {}
};
}  // namespace

// One allocation for every blob's spans, dense rows and blend planes.
KVStatus KVBlobSet::buildSpans() {
  // Sizes are added up first and the same BlobExtras are computed again while filling, so the two
  // passes agree as long as the blobs do not change in between. After a failure spanMemory stays
  // with the set, and unload() frees it.
  uint64_t total = 0;
  for (uint32_t i = 0; i < blobCount; ++i) {
    const BlobExtras extras(blobs[i]);
    if (extras.spans < 0) return kKVErrGeneral;
    total += uint64_t(extras.spans + extras.dense + extras.planes);
  }
  if (total == 0) return kKVOk;
  spanMemory = std::malloc(size_t(total));
  if (!spanMemory) return kKVErrNoMemory;
  uint8_t* at = static_cast<uint8_t*>(spanMemory);
  for (uint32_t i = 0; i < blobCount; ++i) {
    const BlobExtras extras(blobs[i]);
    if (KVBuildBlobSpans(&blobs[i], at, size_t(extras.spans)) < 0) return kKVErrGeneral;
    at += extras.spans;
    if (KVBuildBlobDense(&blobs[i], at, size_t(extras.dense)) < 0) return kKVErrGeneral;
    at += extras.dense;
    if (KVBuildBlobBlendPlanes(&blobs[i], at, size_t(extras.planes)) < 0) return kKVErrGeneral;
    at += extras.planes;
  }
  return kKVOk;
}

namespace {
// A set's header and where its parts start.
struct SetHeader {
  uint32_t unpackedSize = 0, packedSize = 0;
  uint16_t count = 0;
  uint8_t format = 0, compression = 0;
  uint32_t paletteCount = 0;
  uint64_t paletteOffset = 0, entryOffset = 0, blobOffset = 0;
};

bool readSetHeader(const uint8_t* data, size_t size, SetHeader& h) {
  KVByteReader header(data, size);
  const uint32_t headerLength = header.be16(kHeaderLengthAt);
  h.unpackedSize = header.be32(kUnpackedSizeAt);
  h.packedSize = header.be32(kPackedSizeAt);
  h.count = header.be16(kCountAt);
  h.format = header.u8(kFormatAt);
  h.compression = header.u8(kCompressionAt);
  h.paletteCount = header.u8(kPaletteCountAt);
  if (!header.ok()) return false;
  if (h.paletteCount == 0) h.paletteCount = h.compression == kCompressionZlib ? 0 : 256;
  h.paletteOffset = headerLength;
  // Offsets are 64-bit so that counts from the file cannot wrap them. A header length of 16 with 4
  // palette entries and 2 blobs puts the entries at 24 and the blob data at 48.
  h.entryOffset = h.paletteOffset + 2ull * h.paletteCount;
  h.blobOffset = h.entryOffset + uint64_t(kEntrySize) * h.count;
  // Callers subtract blobOffset from size, which relies on this check.
  return h.blobOffset <= size;
}
}  // namespace

// Yields the same pointer and sizes that parse() later hands to KVTakeInflated, under the same
// size limits. The stream points into data, and is left untouched when the result is false.
bool KVFindBlobSetZlibStream(const uint8_t* data, size_t size, KVZlibStream* stream) {
  SetHeader h;
  if (!readSetHeader(data, size, h) || h.compression != kCompressionZlib) return false;
  if (h.packedSize > size - size_t(h.blobOffset) || h.unpackedSize > kMaxUnpackedSize) return false;
  *stream = KVZlibStream{data + h.blobOffset, h.packedSize, h.unpackedSize};
  return true;
}

KVStatus KVBlobSet::parse(const uint8_t* data, size_t size, int32_t checkArgument) {
  unload();
  SetHeader h;
  if (!readSetHeader(data, size, h)) return kKVErrGeneral;
  const uint32_t unpackedSize = h.unpackedSize, packedSize = h.packedSize, paletteCount = h.paletteCount;
  const uint16_t count = h.count;
  const uint8_t format = h.format, compression = h.compression;
  // Raw sets store 16-bit pixels directly; all others store one palette index byte per pixel.
  const bool raw =
      compression == kCompressionZlib && (format == kKVBlobFormat565 || format == kKVBlobFormat4444);
  const uint64_t paletteOffset = h.paletteOffset, entryOffset = h.entryOffset, blobOffset = h.blobOffset;
  uint16_t palette[256] = {};
  for (uint32_t i = 0; i < paletteCount; ++i)
    palette[i] = KVReadLE16(data + paletteOffset + 2 * i);

  // The blob data, unpacked when needed.
  const uint8_t* blobData = data + blobOffset;
  size_t blobSize = size - size_t(blobOffset);
  uint8_t* unpacked = nullptr;
  if (compression != 0) {
    if (packedSize > blobSize || unpackedSize > kMaxUnpackedSize) return kKVErrGeneral;
    size_t length = 0;
    bool ok;
    // Data inflated ahead is taken over here and freed like a local buffer; otherwise it is
    // unpacked now. An empty result still allocates one byte, because malloc(0) may return null
    // and would look like lack of memory.
    if (compression == kCompressionZlib && KVTakeInflated(blobData, packedSize, unpackedSize, &unpacked, &length)) {
      ok = length == unpackedSize;  // inflated ahead, as below
    } else if (!(unpacked = static_cast<uint8_t*>(std::malloc(unpackedSize ? unpackedSize : 1)))) {
      return kKVErrNoMemory;
    } else if (compression == kCompressionZlib) {
      uLongf length = unpackedSize;
      ok = uncompress(unpacked, &length, blobData, packedSize) == Z_OK && length == unpackedSize;
    } else {
      ok = decompress(blobData, packedSize, unpacked, unpackedSize) == int32_t(unpackedSize);
    }
    if (!ok) {
      std::free(unpacked);
      return kKVErrGeneral;
    }
    blobData = unpacked;
    blobSize = unpackedSize;
  }
  // Also undoes the map registrations of the second pass, through unload(). For uncompressed data
  // unpacked is null, which free() accepts.
  auto fail = [&](KVStatus status) {
    std::free(unpacked);
    unload();
    return status;
  };

  // First pass: validate every entry against the data and size the memory.
  const uint8_t* entries = data + entryOffset;
  // Nothing is registered until every entry has passed, so the second pass can repeat these reads
  // without checks.
  uint64_t memory = 0;
  uint64_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + kEntrySize * i;
    const uint16_t width = KVReadBE16(e + kEntryWidthAt), height = KVReadBE16(e + kEntryHeightAt);
    const bool hasMask = e[kEntryMaskFlagAt] != 0;
    const uint32_t maskBytes = hasMask ? KVReadBE16(e + kEntryMaskBytesAt) : 0;
    const uint32_t pixelField = KVReadBE16(e + kEntryPixelsAt);
    // Five palette pixels occupy 5 bytes in the data but 10 once expanded.
    const uint32_t pixelBytes = raw ? pixelField : 2 * pixelField;
    const uint32_t dataBytes = pixelField;  // raw: bytes; palette: one index byte per pixel
    if (position + maskBytes + dataBytes > blobSize) return fail(kKVErrGeneral);
    int64_t drawn = hasMask ? drawnPixels(blobData + position, maskBytes, width, height)
                            : int64_t(width) * height;
    // The stored pixels must match the drawn ones exactly. An unmasked 10 by 10 blob needs a field
    // of 200 when raw and 100 with a palette; an odd raw byte count always fails.
    if (drawn < 0 || uint64_t(drawn) * 2 != pixelBytes) return fail(kKVErrGeneral);
    if (!raw) {
      const uint8_t* indexes = blobData + position + maskBytes;
      for (uint32_t k = 0; k < dataBytes; ++k)
        if (indexes[k] >= paletteCount) return fail(kKVErrGeneral);
    }
    position += maskBytes + dataBytes;
    // Even sizes keep the next blob's 16-bit pixels aligned: 10 pixel bytes and 3 mask bytes take
    // 14.
    memory += roundEven(pixelBytes) + roundEven(maskBytes);
  }

  blobs = new (std::nothrow) KVBlob[count ? count : 1];
  if (!blobs) return fail(kKVErrNoMemory);
  pixelMemory = static_cast<uint8_t*>(std::calloc(memory ? size_t(memory) : 1, 1));
  if (!pixelMemory) return fail(kKVErrNoMemory);
  memorySize = uint32_t(memory);
  blobCount = count;

  // Second pass: fill the records and the pixel memory.
  uint8_t* block = pixelMemory;
  position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + kEntrySize * i;
    KVBlob& blob = blobs[i];
    blob = KVBlob{};
    blob.blobId = int16_t(KVReadBE16(e + kEntryIdAt));
    blob.pixelFormat = format;
    blob.width = KVReadBE16(e + kEntryWidthAt);
    blob.height = KVReadBE16(e + kEntryHeightAt);
    blob.hasMask = e[kEntryMaskFlagAt] != 0;
    const uint32_t maskBytes = blob.hasMask ? KVReadBE16(e + kEntryMaskBytesAt) : 0;
    const uint32_t pixelField = KVReadBE16(e + kEntryPixelsAt);
    blob.pixelByteCount = raw ? pixelField : 2 * pixelField;
    // If an id occurs twice, the later blob stays in the map. An id outside the map is ignored
    // there, though the set still holds the blob.
    KVSetBlobMapEntry(blob.blobId, &blob);
    // The data stores the mask before the pixels; memory has the pixels first, at the aligned
    // start of the block.
    uint8_t* maskAt = block + roundEven(blob.pixelByteCount);
    if (blob.hasMask) {
      std::memcpy(maskAt, blobData + position, maskBytes);
      position += maskBytes;
      blob.mask = maskAt;
      blob.maskByteCount = uint16_t(maskBytes);
    }
    uint16_t* pixels = reinterpret_cast<uint16_t*>(block);
    if (raw) {
      std::memcpy(block, blobData + position, pixelField);
    } else {
      for (uint32_t k = 0; k < pixelField; ++k) pixels[k] = palette[blobData[position + k]];
    }
    position += pixelField;
    blob.pixels = pixels;
    blob.active = 1;
    block = maskAt + roundEven(maskBytes);
  }
  const KVStatus spanStatus = buildSpans();
  if (spanStatus < 0) return fail(spanStatus);

  // From here on fail() must not be used, as it would free unpacked a second time.
  std::free(unpacked);
  if (checkArgument) {
    KVStatus status = check(checkArgument);
    if (status < 0) {
      unload();
      return status;
    }
  }
  return kKVOk;
}

// The map entries go first, since the ids are read from the records about to be deleted.
// Everything is reset, so repeated calls do no harm; parse() and the destructor both rely on it.
KVStatus KVBlobSet::unload() {
  for (uint32_t i = 0; blobs && i < blobCount; ++i) KVClearBlobMapEntry(blobs[i].blobId);
  delete[] blobs;
  blobs = nullptr;
  std::free(pixelMemory);
  pixelMemory = nullptr;
  std::free(spanMemory);
  spanMemory = nullptr;
  memorySize = 0;
  blobCount = 0;
  return kKVOk;
}

// Blobs are renumbered by position from firstBlobId, whatever their ids were in the source. The
// caller owns the result and has to give it a set id.
KVBlobSet* KVBlobSet::copy(int16_t firstBlobId) const {
  KVBlobSet* set = new (std::nothrow) KVBlobSet;
  if (!set) return nullptr;
  set->blobs = new (std::nothrow) KVBlob[blobCount ? blobCount : 1];
  set->pixelMemory = static_cast<uint8_t*>(std::malloc(memorySize ? memorySize : 1));
  if (!set->blobs || !set->pixelMemory) {
    delete set;
    return nullptr;
  }
  if (memorySize) std::memcpy(set->pixelMemory, pixelMemory, memorySize);
  set->memorySize = memorySize;
  set->blobCount = blobCount;
  for (uint32_t i = 0; i < blobCount; ++i) {
    const KVBlob& from = blobs[i];
    KVBlob& to = set->blobs[i];
    to = KVBlob{};
    to.active = 1;
    to.width = from.width;
    to.height = from.height;
    to.pixelFormat = from.pixelFormat;
    to.hasMask = from.hasMask;
    to.blobId = int16_t(firstBlobId + int32_t(i));
    to.pixelByteCount = from.pixelByteCount;
    to.maskByteCount = from.maskByteCount;
    // Rebased by offset: pixels 40 bytes into the source block land 40 bytes into the copy's.
    to.pixels = reinterpret_cast<uint16_t*>(set->pixelMemory +
                                            (reinterpret_cast<const uint8_t*>(from.pixels) - pixelMemory));
    to.mask = from.mask ? set->pixelMemory + (from.mask - pixelMemory) : nullptr;
    KVSetBlobMapEntry(to.blobId, &to);
  }
  if (set->buildSpans() < 0) {
    delete set;
    return nullptr;
  }
  return set;
}

KVStatus KVBlobSet::tint(int8_t red, int8_t green, int8_t blue, const KVBlobSet* maskSet, uint16_t keyColour) {
  if (maskSet && maskSet->blobCount != blobCount) return kKVErrGeneral;
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  auto tinted = [&](uint16_t p) {
    // Channels are widened to 8 bits, shifted, clamped and cut back, which rounds down. Red 16 is
    // 128: adding 7 gives 135, still 16, but adding -1 gives 127, which is 15.
    int32_t r = clamp(((p >> 8) & 0xF8) + red);
    int32_t g = clamp(((p >> 3) & 0xFC) + green);
    int32_t b = clamp(((p << 3) & 0xF8) + blue);
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  };
  for (uint32_t i = 0; i < blobCount; ++i) {
    KVBlob& blob = blobs[i];
    const uint32_t count = blob.pixelByteCount / 2;
    if (!maskSet) {
      for (uint32_t k = 0; k < count; ++k) blob.pixels[k] = tinted(blob.pixels[k]);
      continue;
    }
    const KVBlob& key = maskSet->blobs[i];
    // Pixels are compared by their index in storage, so a key blob with a different pixel count
    // cannot be paired and its blob stays untinted.
    if (key.pixelByteCount != blob.pixelByteCount) continue;
    for (uint32_t k = 0; k < count; ++k)
      if (key.pixels[k] == keyColour) blob.pixels[k] = tinted(blob.pixels[k]);
  }
  // The dense rows and the blend planes follow the pixels: again from the
  // tinted ones, in the set's own memory where they stand.
  for (uint32_t i = 0; i < blobCount; ++i) {
    // Spans depend only on the mask and stay valid. Each builder nulls the blob's pointer, but the
    // old one has already been passed as the memory, and its size is unchanged.
    KVBlob& blob = blobs[i];
    if (blob.denseBits &&
        KVBuildBlobDense(&blob, const_cast<uint32_t*>(blob.denseBits), size_t(KVBlobDenseBytes(blob))) < 0)
      return kKVErrGeneral;
    if (blob.blendPlanes && KVBuildBlobBlendPlanes(&blob, const_cast<uint16_t*>(blob.blendPlanes),
                                                   size_t(KVBlobBlendPlaneBytes(blob))) < 0)
      return kKVErrGeneral;
  }
  return kKVOk;
}

KVStatus KVBlobSet::check(int32_t) { return kKVOk; }

// The list of loaded sets.

KVStatus KVStartBlobSetList(int32_t size) {
  KVStopBlobSetList();
  if (size > 0) gDefaultListSize = size;
  gList = new (std::nothrow) KVBlobSet*[gDefaultListSize]();
  if (!gList) return kKVErrGeneral;
  gListSize = gDefaultListSize;
  return kKVOk;
}

// Deleting a set also unloads it, which clears its map entries.
void KVStopBlobSetList() {
  for (int32_t i = 0; i < gListSize; ++i) delete gList[i];
  delete[] gList;
  gList = nullptr;
  gListSize = 0;
}

int32_t KVGetBlobSetListSize() { return gListSize; }

KVBlobSet* KVGetBlobSetAt(int32_t slot) {
  if (!gList || slot < 0 || slot >= gListSize) return nullptr;
  return gList[slot];
}

KVBlobSet* KVGetBlobSet(int16_t setId) {
  for (int32_t i = 0; i < gListSize; ++i)
    if (gList[i] && gList[i]->setId == setId) return gList[i];
  return nullptr;
}

// Takes ownership only on success; with no free slot the caller still has to delete the set. Ids
// are not compared, and KVGetBlobSet finds the lowest slot among equal ones.
KVStatus KVAddBlobSet(KVBlobSet* set) {
  for (int32_t i = 0; i < gListSize; ++i) {
    if (!gList[i]) {
      gList[i] = set;
      return kKVOk;
    }
  }
  return kKVErrListFull;
}

// Frees the slot without deleting the set, so ownership returns to the caller.
KVStatus KVRemoveBlobSet(KVBlobSet* set) {
  for (int32_t i = 0; i < gListSize; ++i) {
    if (gList[i] == set) {
      gList[i] = nullptr;
      return kKVOk;
    }
  }
  return kKVErrListFull;
}

KVStatus KVUnloadBlobSet(int16_t setId) {
  KVBlobSet* set = KVGetBlobSet(setId);
  if (!set) return kKVErrGeneral;
  (void)KVRemoveBlobSet(set);  // teardown: nothing is left to undo
  delete set;
  return kKVOk;
}

KVStatus KVCopyBlobSet(int16_t sourceSetId, int16_t newSetId, int16_t firstBlobId) {
  KVBlobSet* source = KVGetBlobSet(sourceSetId);
  if (!source) return kKVErrResourceNotFound;
  // A set already listed under the new id counts as done, even if its blobs are numbered
  // differently.
  if (KVGetBlobSet(newSetId)) return kKVOk;
  KVBlobSet* set = source->copy(firstBlobId);
  if (!set) return kKVErrListFull;
  set->setId = newSetId;
  KVStatus status = KVAddBlobSet(set);
  if (status < 0) delete set;  // not listed: nothing may stay registered
  return status;
}

KVStatus KVTintBlobSet(int16_t setId, int8_t red, int8_t green, int8_t blue, uint16_t maskSetId,
                       uint16_t keyColour) {
  KVBlobSet* set = KVGetBlobSet(setId);
  if (!set) return kKVErrResourceNotFound;
  KVBlobSet* maskSet = nullptr;
  // Without a mask set every pixel is tinted. The test comes before the cast to the signed type
  // used for set ids.
  if (maskSetId != kKVNoId) {
    maskSet = KVGetBlobSet(int16_t(maskSetId));
    if (!maskSet) return kKVErrResourceNotFound;
  }
  return set->tint(red, green, blue, maskSet, keyColour);
}

KVStatus KVQueryBlobSet(int16_t setId, int32_t argument) {
  KVBlobSet* set = KVGetBlobSet(setId);
  if (!set) return kKVErrGeneral;
  return set->check(argument);
}
