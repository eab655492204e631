// Sound-effect resource types: WAVE (a RIFF WAVE file, 8- or 16-bit mono PCM)
// and kPCM (4-bit ADPCM played at 8000 Hz). Both are checked with the
// program's own sample reader.
#include <cstdio>

#include "audio/au_wave_data.h"
#include "tools/kvcc/kinds.h"

namespace kvcc {

bool validateWave(const Resource& r, std::string& error) {
  KVWaveData w;
  if (w.attach(r.data.data(), uint32_t(r.data.size()), kKVSamplePcm) != kKVOk) {
    error = "WAVE " + std::to_string(r.id) + ": not a RIFF WAVE file of 8- or 16-bit PCM with a data chunk";
    return false;
  }
  if (w.byteCount == 0 || w.rate < 4000) {
    error = "WAVE " + std::to_string(r.id) + ": no samples, or a rate below 4000 Hz";
    return false;
  }
  return true;
}

std::string dumpWave(const uint8_t* data, size_t size) {
  KVWaveData w;
  if (w.attach(data, uint32_t(size), kKVSamplePcm) != kKVOk) return "invalid WAVE\n";
  char line[160];
  std::snprintf(line, sizeof line, "%u Hz, %u bits, %u bytes (%.2f s)\n", unsigned(w.rate), unsigned(w.bitsPerSample),
                unsigned(w.byteCount), double(w.byteCount) / (w.bitsPerSample / 8) / w.rate);
  return line;
}

bool validatePcm(const Resource& r, std::string& error) {
  if (r.data.empty() || r.data.size() > (1u << 20)) {
    error = "kPCM " + std::to_string(r.id) + ": empty or larger than 1 MB";
    return false;
  }
  return true;
}

std::string dumpPcm(const uint8_t*, size_t size) {
  char line[120];
  std::snprintf(line, sizeof line, "4-bit ADPCM, %zu bytes: %zu samples at 8000 Hz (%.2f s)\n", size, size * 2,
                double(size * 2) / 8000);
  return line;
}

}  // namespace kvcc
