/*
 * Renders a mixer's output into a WAV file in blocks of at most 32768 frames. The header goes out
 * first with the final byte count, worked out from the frame count, so there is no seek back; each
 * block is then rendered, put into little-endian order if needed, and written until a write fails.
 */
#include "tools/kvrender/wav_render.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "audio/au_mixer.h"
#include "platform/pf_wave_header.h"

namespace kvrender {
namespace {

bool writeHeader(std::FILE* f, uint32_t bytes, int channels, uint32_t rate) {
  uint8_t h[pf::kWaveHeaderSize];
  pf::writeWaveHeader(h, uint16_t(channels), rate, 16, bytes);
  return std::fwrite(h, 1, sizeof h, f) == sizeof h;
}

}  // namespace

// Block by block, so memory stays small whatever the length.
bool renderWav(const std::string& path, AuMixer& mixer, uint64_t frames, int channels, uint32_t rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  constexpr uint32_t kBlock = 32768;
  std::vector<int16_t> pcm(size_t(kBlock) * size_t(channels));
  // Stays empty on a little-endian machine, where pcm is written as it is.
  std::vector<uint8_t> bytes(std::endian::native == std::endian::little ? 0 : pcm.size() * 2);
  bool ok = writeHeader(f, uint32_t(frames * uint64_t(channels) * 2), channels, rate);
  for (uint64_t done = 0; ok && done < frames;) {
    // The last block takes what is left: 1,323,000 frames make 40 full blocks and one of 12,280.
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
  // The close runs even after a failure, and its result counts because buffered samples may reach
  // the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace kvrender
