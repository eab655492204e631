#include "tools/kvrender/wav_render.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/au_mixer.h"
#include "core/kv_bytes.h"

namespace kvrender {
namespace {

bool writeHeader(std::FILE* f, uint32_t bytes, int channels, uint32_t rate) {
  uint8_t h[44] = {};
  std::memcpy(h, "RIFF", 4);
  KVWriteLE32(h + 4, 36 + bytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  KVWriteLE32(h + 16, 16);
  h[20] = 1;
  h[22] = uint8_t(channels);
  KVWriteLE32(h + 24, rate);
  KVWriteLE32(h + 28, rate * uint32_t(channels) * 2);
  h[32] = uint8_t(channels * 2);
  h[34] = 16;
  std::memcpy(h + 36, "data", 4);
  KVWriteLE32(h + 40, bytes);
  return std::fwrite(h, 1, 44, f) == 44;
}

}  // namespace

// Block by block, so memory stays small whatever the length.
bool renderWav(const std::string& path, AuMixer& mixer, uint64_t frames, int channels, uint32_t rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  constexpr uint32_t kBlock = 32768;
  std::vector<int16_t> pcm(size_t(kBlock) * size_t(channels));
  std::vector<uint8_t> bytes(std::endian::native == std::endian::little ? 0 : pcm.size() * 2);
  bool ok = writeHeader(f, uint32_t(frames * uint64_t(channels) * 2), channels, rate);
  for (uint64_t done = 0; ok && done < frames;) {
    const uint32_t k = uint32_t(std::min<uint64_t>(kBlock, frames - done));
    mixer.render(pcm.data(), int32_t(k));
    const size_t n = size_t(k) * size_t(channels);
    const void* data = pcm.data();
    if constexpr (std::endian::native != std::endian::little) {  // WAV is little-endian
      for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = uint8_t(pcm[i]);
        bytes[2 * i + 1] = uint8_t(uint16_t(pcm[i]) >> 8);
      }
      data = bytes.data();
    }
    ok = std::fwrite(data, 2, n, f) == n;
    done += k;
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace kvrender
