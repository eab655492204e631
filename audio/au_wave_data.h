// The playable data of one sound effect: a RIFF WAVE file played in place,
// or 4-bit ADPCM decoded once into unsigned 8-bit PCM at 8000 Hz.
#pragma once
#include <cstdint>
#include <memory>
#include "core/kv_types.h"

enum KVSampleKind : uint32_t { kKVSampleEmpty = 0, kKVSamplePcm = 1, kKVSampleAdpcm = 2 };

class KVWaveData {
 public:
  KVWaveData() = default;
  KVWaveData(const KVWaveData&) = delete;
  KVWaveData& operator=(const KVWaveData&) = delete;

  [[nodiscard]] KVStatus attach(const uint8_t* bytes, uint32_t size, uint32_t kind);
  [[nodiscard]] KVStatus requireKind(uint32_t kind);
  [[nodiscard]] KVStatus convertToPcm();
  static void decodeAdpcm(const uint8_t* input, uint32_t size, uint8_t* output);
  void clear();

  uint8_t inUse = 0;
  uint32_t kind = kKVSampleEmpty;
  const uint8_t* source = nullptr;
  uint32_t sourceSize = 0;
  const uint8_t* samples = nullptr;
  uint32_t byteCount = 0;
  uint16_t rate = 0;
  uint16_t bitsPerSample = 0;

 private:
  bool parseWav();
  std::unique_ptr<uint8_t[]> decoded_;  // owned PCM of a converted ADPCM sound
};
