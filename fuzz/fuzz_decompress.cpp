// The packed-stream decompressor on arbitrary bytes: it must answer -1 or the
// unpacked size without touching memory outside its buffers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/kv_decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t unpacked = KVPackedStreamUnpackedSize(data, size);
  size_t capacity = unpacked >= 0 && unpacked <= (1 << 20) ? size_t(unpacked) : 4096;
  std::vector<uint8_t> out(capacity);
  int32_t n = decompress(data, size, out.data(), out.size());
  if (n >= 0 && size_t(n) > capacity) std::abort();
  return 0;
}
