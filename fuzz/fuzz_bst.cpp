// The kBST parser on arbitrary bytes. A parsed set must satisfy what the
// blitters trust: each mask row's runs add up to the width and the drawn runs
// to the stored pixels.
#include <cstdint>
#include <cstdlib>

#include "core/kv_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = KVStartGraphicsBlob() == kKVOk;
  if (!started) std::abort();
  KVBlobSet set;
  if (set.parse(data, size, 0) != kKVOk) return 0;
  for (uint32_t i = 0; i < set.blobCount; ++i) {
    const KVBlob& b = set.blobs[i];
    if (!b.hasMask) {
      if (uint64_t(b.width) * b.height * 2 != b.pixelByteCount) std::abort();
      continue;
    }
    uint32_t pos = 0;
    uint64_t drawnTotal = 0;
    bool drawn = false;
    for (uint32_t row = 0; row < b.height; ++row) {
      uint32_t sum = 0;
      while (sum < b.width) {
        if (pos >= b.maskByteCount) std::abort();
        uint8_t run = b.mask[pos++];
        sum += run;
        if (drawn) drawnTotal += run;
        drawn = !drawn;
      }
      if (sum != b.width) std::abort();
    }
    if (drawnTotal * 2 != b.pixelByteCount) std::abort();
  }
  // Draw-side lookups of every id stay consistent while the set is loaded.
  for (uint32_t i = 0; i < set.blobCount; ++i) KVGetBlob(set.blobs[i].blobId);
  return 0;
}
