// Inflating ahead: a start names the pictures it is about to load (planes
// and blob sets); their zlib streams are inflated on threads of their own
// while the start goes on, and the loaders take the inflated bytes instead
// of inflating the stream themselves. A stream not inflated ahead (or that
// failed to inflate) is inflated by its loader as before, so what is loaded
// is the same either way.
#pragma once
#include <cstddef>
#include <cstdint>

struct KVAheadResource {
  uint32_t type;  // kKVTypePLN or kKVTypeBST
  uint16_t id;
};

// A resource's zlib stream: where its packed bytes are and what they unpack to.
struct KVZlibStream {
  const uint8_t* packed = nullptr;
  size_t packedSize = 0;
  size_t unpackedSize = 0;
};
// The stream of a kPLN plane or a kBST blob set, found as their loaders find
// it (beside them); false when the resource holds none or its header is bad.
bool KVFindPlaneZlibStream(const uint8_t* data, size_t size, KVZlibStream* stream);
bool KVFindBlobSetZlibStream(const uint8_t* data, size_t size, KVZlibStream* stream);

// Reads the resources (on the calling thread) and starts inflating the zlib
// streams among them. Resources missing, of another encoding or damaged are
// left to their loaders.
void KVInflateAhead(const KVAheadResource* resources, size_t count);

// For the loaders: when this stream (the same bytes at the same place) was
// named ahead, waits for it and hands over its bytes: *buffer, a block of
// unpackedSize bytes from calloc for the caller to free, and *length, the
// bytes the stream filled. false when it was not named or did not inflate.
bool KVTakeInflated(const uint8_t* packed, size_t packedSize, size_t unpackedSize, uint8_t** buffer, size_t* length);

// Waits for the threads and frees what no loader took (the start is over).
void KVFinishInflateAhead();
