/*
 * Keeps one composition string, with a flag that tells an empty text from no context, and passes
 * volume calls to the platform layer.
 */
#include "core/kv_input_extras.h"

#include <string>

#include "platform/pf_audio.h"

namespace {
bool gHasComposition = false;
std::u16string gComposition;
}  // namespace

void KVSetCompositionString(const KVChar* text) {
  gHasComposition = text != nullptr;
  gComposition = text ? text : u"";
}

int32_t KVGetCompositionLength() {
  return gHasComposition ? int32_t(gComposition.size() * 2) : -1;
}

int32_t KVGetCompositionString(KVChar* buffer, uint32_t capacity) {
  if (!gHasComposition) return -1;
  const size_t n = std::min<size_t>(capacity, gComposition.size());
  if (buffer) gComposition.copy(buffer, n);
  // Gives the full length even when the copy was cut: five characters with a capacity of 3 return
  // 10.
  return int32_t(gComposition.size() * 2);
}

uint32_t KVGetWaveOutVolume(uint32_t device) { return pf::waveOutGetVolume(device); }

KVStatus KVSetWaveOutVolume(uint32_t device, uint32_t volume) {
  return pf::waveOutSetVolume(device, volume) ? kKVOk : kKVErrGeneral;
}
