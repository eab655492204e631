/*
 * Keeps one sound effect's bytes and makes them playable as PCM. attach() parses a WAV at once,
 * but only records ADPCM, which is decoded when requireKind() first asks for PCM. The attached
 * bytes are borrowed and must outlive their use here; after a conversion, source and samples point
 * into decoded_ instead.
 */
#include "audio/au_wave_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/kv_bytes.h"

void KVWaveData::clear() {
  source = nullptr;
  sourceSize = 0;
  kind = kKVSampleEmpty;
  inUse = 0;
  samples = nullptr;
  byteCount = 0;
  rate = 0;
  bitsPerSample = 0;
  decoded_.reset();
}

KVStatus KVWaveData::attach(const uint8_t* bytes, uint32_t size, uint32_t k) {
  clear();
  if (!bytes || size == 0) return kKVErrGeneral;
  source = bytes;
  sourceSize = size;
  if (k == kKVSamplePcm) {
    if (!parseWav()) {
      clear();
      return kKVErrGeneral;
    }
  } else if (k != kKVSampleAdpcm) {
    clear();
    return kKVErrGeneral;
  }
  // Set last, so a failed attach leaves the sound empty.
  kind = k;
  return kKVOk;
}

// Chunks are walked from the RIFF header: "fmt " must describe 8- or 16-bit
// PCM, "data" is clamped to the bytes present; odd chunk sizes carry a pad byte.
bool KVWaveData::parseWav() {
  const uint8_t* p = source;
  const uint32_t size = sourceSize;
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  uint32_t offset = 12;
  // offset starts at 12 and only moves to positions below size, so the subtraction cannot wrap.
  while (size - offset >= 8) {
    const uint8_t* chunk = p + offset;
    uint32_t chunkSize = KVReadLE32(chunk + 4);
    uint32_t body = offset + 8;
    uint32_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return false;
      uint16_t tag = KVReadLE16(chunk + 8);
      uint32_t samplesPerSecond = KVReadLE32(chunk + 12);
      uint16_t bits = KVReadLE16(chunk + 22);
      if (tag != 1 || (bits != 8 && bits != 16)) return false;
      rate = uint16_t(samplesPerSecond);
      if (rate == 0) return false;
      bitsPerSample = bits;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      uint32_t n = std::min(chunkSize, available);
      // 16-bit sound needs whole samples: 1001 bytes become 1000.
      if (bitsPerSample == 16) n &= ~1u;
      samples = chunk + 8;
      byteCount = n;
      return true;
    }
    if (chunkSize > available) break;
    // Summed in 64 bits so that a huge chunk size cannot wrap. A 5-byte chunk with its body at 20
    // leads to 26.
    uint64_t next = uint64_t(body) + chunkSize + (chunkSize & 1);
    if (next >= size) break;
    offset = uint32_t(next);
  }
  return false;
}

// ADPCM to PCM is the one conversion offered; repeating the request finds kind already PCM. An
// empty sound is refused whatever is asked.
KVStatus KVWaveData::requireKind(uint32_t k) {
  if (kind == k && k != kKVSampleEmpty) return kKVOk;
  if (kind == kKVSampleAdpcm && k == kKVSamplePcm) return convertToPcm();
  return kKVErrFormatRefused;
}

KVStatus KVWaveData::convertToPcm() {
  // The size limit keeps the doubled outSize within 32 bits.
  if (kind != kKVSampleAdpcm || !source || sourceSize == 0 || sourceSize > 0x7FFFFFFFu) {
    clear();
    return kKVErrGeneral;
  }
  uint32_t outSize = sourceSize * 2;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[outSize]);
  if (!buffer) {
    clear();
    return kKVErrGeneral;
  }
  decodeAdpcm(source, sourceSize, buffer.get());
  decoded_ = std::move(buffer);
  source = decoded_.get();
  samples = source;
  sourceSize = outSize;
  byteCount = outSize;
  rate = 8000;
  bitsPerSample = 8;
  kind = kKVSamplePcm;
  return kKVOk;
}

// Each byte gives two samples, low nibble first, so output needs room for 2 * size bytes. Bits 0
// to 2 set the size of the change and bit 3 its sign. From the starting state, nibble 7 gives d =
// 63 + 127 + 254 + 508 = 952, predictor 238 and a next step of 127 * 614 >> 8 = 304.
void KVWaveData::decodeAdpcm(const uint8_t* input, uint32_t size, uint8_t* output) {
  static const int32_t kStepScale[8] = {230, 230, 230, 230, 307, 409, 512, 614};
  int32_t step = 127;
  int32_t predictor = 0;
  for (uint32_t i = 0; i < size; ++i) {
    for (int half = 0; half < 2; ++half) {
      int32_t n = half == 0 ? (input[i] & 15) : (input[i] >> 4);
      int32_t d = step / 2;
      if (n & 1) d += step;
      if (n & 2) d += 2 * step;
      if (n & 4) d += 4 * step;
      if (n & 8) predictor = std::max(predictor - d / 4, -32768);
      else predictor = std::min(predictor + d / 4, 32767);
      step = std::clamp((step * kStepScale[n & 7]) >> 8, 127, 24576);
      int32_t held = std::clamp(predictor, -32767, 32767);
      *output++ = uint8_t((held >> 8) + 128);
    }
  }
}
