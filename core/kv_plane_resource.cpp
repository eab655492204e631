// kPLN plane resources: raw, palette + packed stream, JPEG-coded and zlib.
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "core/kv_bytes.h"
#include "core/kv_decompress.h"
#include "core/kv_inflate_ahead.h"
#include "core/kv_jpeg.h"
#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"

// Turns a kPLN resource in memory into a plane's pixel and mask bitmaps. One header parser checks
// the sizes and finds the palette and picture data; the loader then creates the bitmaps, sets the
// plane's size and hands over to the fill step, which decodes by encoding. The fill step relies on
// that order, since it takes the buffer size from the plane's row length. A separate lookup uses
// the same parser to describe a zlib picture's stream, so it can be inflated before the plane is
// loaded.
KVStatus _Load16BPPPlaneFromPLNMemPtr(KVPlane* plane, int32_t hasMask, uint16_t transparentIndex,
                                      int32_t encoding, uint16_t width, uint16_t height,
                                      uint32_t dataLength, const uint8_t* data, uint32_t paletteCount,
                                      const uint8_t* palette) {
  uint16_t* pixels = plane->pixels;
  const size_t pictureBytes = size_t(plane->rowLength) * height * 2;
  if (encoding == kKVPlaneEncodingPalette) {
    const size_t n = size_t(width) * height;
    uint8_t* indexes = reinterpret_cast<uint8_t*>(pixels);
    // The packed stream must yield exactly one index byte per pixel; they are unpacked into the
    // pixel memory itself, so no second buffer is needed.
    if (decompress(data, dataLength, indexes, pictureBytes) != int32_t(n)) return kKVErrGeneral;
    // All indexes are checked before the first lookup, as one at or above paletteCount would read
    // past the palette.
    for (size_t k = 0; k < n; ++k)
      if (indexes[k] >= paletteCount) return kKVErrGeneral;
    // Backwards, so no index is overwritten before it is read.
    for (size_t k = n; k-- > 0;) {
      // Copied out first: at k = 0 the colour is written over this very byte.
      uint8_t index = indexes[k];
      // Palette colours are stored low byte first, unlike the big-endian header: bytes 1F 00 give
      // 0x001F.
      uint16_t colour = uint16_t(palette[2 * index] | (palette[2 * index + 1] << 8));
      if (hasMask && plane->mask) {
        bool transparent = index == transparentIndex;
        pixels[k] = transparent ? 0 : colour;
        plane->mask[k] = transparent ? 0xFFFF : 0;
      } else {
        pixels[k] = colour;
      }
    }
    return kKVOk;
  }
  if (encoding == kKVPlaneEncodingJpeg) {
    KVJpegDecoder decoder;
    uint16_t jpegWidth = 0, jpegHeight = 0;
    uint32_t headerSize = 0;
    if (!decoder.readHeader(data, dataLength, &jpegWidth, &jpegHeight, &headerSize)) return kKVErrGeneral;
    // The pixel memory was sized from the plane header, so a picture of another size is refused
    // before decoding.
    if (jpegWidth != width || jpegHeight != height) return kKVErrGeneral;
    decoder.decode(data + headerSize, pixels);
    return kKVOk;
  }
  if (encoding == kKVPlaneEncodingZlib) {
    uint8_t* ahead = nullptr;
    size_t filled = 0;
    // A block taken here becomes the plane's pixel memory, replacing the bitmap the loader
    // created.
    if (KVTakeInflated(data, dataLength, pictureBytes, &ahead, &filled)) {
      // Inflated ahead into a zeroed block of the same size, as below.
      std::free(plane->pixels);
      plane->pixels = reinterpret_cast<uint16_t*>(ahead);
      return kKVOk;
    }
    // Goes in as the room available and comes back as the bytes written; a stream needing more
    // room fails, a shorter one is accepted.
    uLongf length = uLongf(pictureBytes);
    return uncompress(reinterpret_cast<Bytef*>(pixels), &length, data, dataLength) == Z_OK ? kKVOk
                                                                                         : kKVErrGeneral;
  }
  // Longer data would overrun the bitmap; shorter data fill only its start.
  if (dataLength > pictureBytes) return kKVErrGeneral;
  std::memcpy(pixels, data, dataLength);
  return kKVOk;
}

namespace {
// A plane resource's header and where its picture data start.
struct PlaneHeader {
  uint32_t dataLength = 0;
  uint16_t width = 0, height = 0;
  int32_t hasMask = 0, encoding = 0;
  uint16_t transparentIndex = 0;
  uint32_t paletteCount = 0;
  const uint8_t* palette = nullptr;
  uint64_t dataOffset = 0;
};

bool readPlaneHeader(const uint8_t* data, size_t size, PlaneHeader& h) {
  if (!data || size < 16) return false;
  const uint32_t headerLength = KVReadBE16(data);
  h.dataLength = KVReadBE32(data + 6);
  h.width = KVReadBE16(data + 10);
  h.height = KVReadBE16(data + 12);
  const uint8_t flags = data[14];
  h.hasMask = flags & 1;
  // Flags 0x09, for example, mean a mask and encoding 8, zlib.
  h.encoding = flags & 14;
  h.transparentIndex = h.hasMask ? data[15] : 0;
  if (h.width > kKVMaxPlaneSide || h.height > kKVMaxPlaneSide) return false;
  h.dataOffset = headerLength;
  if (h.encoding == kKVPlaneEncodingPalette) {
    if (size < 17) return false;
    // A count byte of 0 stands for 256, which one byte cannot hold.
    h.paletteCount = data[16] ? data[16] : 256;
    h.palette = data + headerLength;
    // The picture data follow the two-byte palette entries: a header of 20 bytes and 16 colours
    // put them at 52.
    h.dataOffset += 2ull * h.paletteCount;
  }
  // Summed in 64 bits, so a huge dataLength cannot wrap round and pass.
  return h.dataOffset + h.dataLength <= size;
}
}  // namespace

bool KVFindPlaneZlibStream(const uint8_t* data, size_t size, KVZlibStream* stream) {
  PlaneHeader h;
  if (!readPlaneHeader(data, size, h) || h.encoding != kKVPlaneEncodingZlib) return false;
  KVPlane sized;
  // Only the row length is wanted here, to give the same byte count the fill step later asks for.
  KVSetPlaneSize(&sized, h.width, h.height);
  *stream = KVZlibStream{data + h.dataOffset, h.dataLength, size_t(sized.rowLength) * h.height * 2};
  return true;
}

KVStatus KVLoadPlaneFromPLNMemPtr(KVPlane* plane, const uint8_t* data, size_t size, int32_t, int32_t) {
  if (!plane) return kKVErrNoPlane;
  // The old picture goes first, so it is lost even when the new data are refused.
  KVFreePlane(plane);
  PlaneHeader h;
  if (!readPlaneHeader(data, size, h)) return kKVErrGeneral;
  const uint16_t width = h.width, height = h.height;
  const int32_t hasMask = h.hasMask, encoding = h.encoding;
  const uint16_t transparentIndex = h.transparentIndex;
  const uint32_t dataLength = h.dataLength, paletteCount = h.paletteCount;
  const uint8_t* palette = h.palette;
  const uint64_t dataOffset = h.dataOffset;

  KVStatus status = KVCreatePlaneBitmap(&plane->pixels, width, height);
  if (status < 0) return status;
  if (hasMask) {
    // The mask has one row more than the picture, and maskRows records that.
    status = KVCreatePlaneBitmap(&plane->mask, width, uint32_t(height) + 1);
    if (status < 0) {
      KVDeleteBitmap(&plane->pixels);
      return status;
    }
    plane->maskRows = uint16_t(height + 1);
  }
  plane->active = 1;
  KVSetPlaneSize(plane, width, height);
  plane->transparentIndex = transparentIndex;
  status = _Load16BPPPlaneFromPLNMemPtr(plane, hasMask, transparentIndex, encoding, width, height, dataLength,
                                        data + dataOffset, paletteCount, palette);
  // A plane that failed to fill is not left looking loaded, except one whose
  // zlib data failed: that one stays created (its pixels as far as they came)
  // and goes with the plane's own delete.
  if (status < 0 && encoding != kKVPlaneEncodingZlib) KVFreePlane(plane);
  return status;
}
