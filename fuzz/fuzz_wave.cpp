// Sound-effect resources: WAVE parsing, ADPCM decoding and a mix of the result.
#include <cstdint>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_wave_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);  // exact bounds for ASan
  KVWaveData w;
  // Picks the sample kind from the input itself, so one target reaches both the WAVE parser and
  // the ADPCM path.
  const uint32_t kind = bytes[0] == 'R' ? kKVSamplePcm : kKVSampleAdpcm;
  if (w.attach(bytes.data(), uint32_t(bytes.size()), kind) != 0) return 0;
  if (w.requireKind(kKVSamplePcm) != 0) return 0;
  AuMixer mixer;
  mixer.setOutputRate(22050);
  mixer.setVoiceCount(4);
  AuVoice& v = mixer.voice(0);
  // The voice gets pointers into w's samples, so w must outlive the render. A header may give a
  // rate of zero, which would otherwise be a division by zero.
  v.setSample(w.samples, w.samples + w.byteCount, nullptr, w.rate ? kAuEffectFactorNumerator / w.rate : 0,
              w.bitsPerSample == 8 ? kAuSampleU8 : kAuSampleS16);
  v.setVolume(256);
  v.trigger(1712);
  static int16_t out[4096];
  mixer.render(out, 4096);
  return 0;
}
