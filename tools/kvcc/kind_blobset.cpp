// Blob sets (kBST) delivered as binary resources: checked by the program's
// own reader, so a set the build accepts is one the program can load.
#include <sstream>

#include "core/kv_blob.h"
#include "tools/kvcc/kinds.h"

namespace kvcc {

bool validateBlobSet(const Resource& r, std::string& error) {
  KVBlobSet set;
  const KVStatus st = set.parse(r.data.data(), r.data.size(), 0);
  if (st < 0) {
    error = r.origin + ": kBST " + std::to_string(r.id) + " does not load (status " + std::to_string(st) + ")";
    return false;
  }
  if (set.blobCount == 0) {
    error = r.origin + ": kBST " + std::to_string(r.id) + " holds no blobs";
    return false;
  }
  return true;
}

std::string dumpBlobSet(const uint8_t* data, size_t size) {
  KVBlobSet set;
  std::ostringstream out;
  if (set.parse(data, size, 0) < 0) return "kBST: unreadable\n";
  out << "kBST: " << set.blobCount << " blobs, " << set.memorySize << " bytes of pixels\n";
  for (uint16_t i = 0; i < set.blobCount; ++i) {
    const KVBlob& b = set.blobs[i];
    out << "  blob " << b.blobId << ": " << b.width << " x " << b.height
        << (b.pixelFormat == kKVBlobFormat4444 ? " RGBA4444" : " RGB565") << (b.hasMask ? " masked" : "")
        << "\n";
  }
  return out.str();
}

}  // namespace kvcc
