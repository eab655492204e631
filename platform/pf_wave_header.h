// The 44-byte header of a RIFF WAVE file of PCM samples, as the headless
// audio out, the sound-effect synthesiser and the module renderer write it.
// Header-only, so that the tools use it without linking a platform library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pf {

constexpr size_t kWaveHeaderSize = 44;

// dataBytes of samples follow the header; an odd data chunk is followed by a
// pad byte, which the RIFF size counts.
inline void writeWaveHeader(uint8_t* out, uint16_t channels, uint32_t rate, uint16_t bitsPerSample,
                            uint32_t dataBytes) {
  auto put32 = [out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  const uint32_t frameBytes = uint32_t(channels) * (bitsPerSample / 8u);
  std::memset(out, 0, kWaveHeaderSize);
  std::memcpy(out, "RIFF", 4);
  put32(4, 36 + dataBytes + (dataBytes & 1));
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(16, 16);
  out[20] = 1;  // PCM
  out[22] = uint8_t(channels);
  put32(24, rate);
  put32(28, rate * frameBytes);
  out[32] = uint8_t(frameBytes);
  out[34] = uint8_t(bitsPerSample);
  std::memcpy(out + 36, "data", 4);
  put32(40, dataBytes);
}

}  // namespace pf
