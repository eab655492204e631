// The JPEG-coded plane decoder on arbitrary bytes (sizes kept small so each
// run stays quick); it must never read past the data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/kv_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint16_t w = uint16_t(data[0] | (data[1] << 8)) % 97, h = uint16_t(data[2] | (data[3] << 8)) % 97;
  std::vector<uint8_t> copy(data, data + size);
  copy[0] = uint8_t(w);
  copy[1] = 0;
  copy[2] = uint8_t(h);
  copy[3] = 0;
  KVJpegDecoder decoder;
  uint16_t width = 0, height = 0;
  uint32_t header = 0;
  if (!decoder.readHeader(copy.data(), copy.size(), &width, &height, &header)) return 0;
  std::vector<uint16_t> pixels(size_t(width) * height);
  if (decoder.decode(copy.data() + header, pixels.data()) != 1) std::abort();
  return 0;
}
