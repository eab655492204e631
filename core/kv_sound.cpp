#include "core/kv_sound.h"

// Without an installed backend every call reaches the null device: it always
// succeeds, so a machine without any audio device still starts.
namespace {
KVSoundBackend gBackend;
}

void KVSetSoundBackend(const KVSoundBackend& backend) { gBackend = backend; }

KVStatus KVStartSound() {
  if (!gBackend.start) return kKVOk;
  // A machine without an audio device plays silently rather than refusing
  // to start; only a failed allocation stops the start.
  KVStatus status = gBackend.start();
  return (status < 0 && status != kKVErrNoMemory) ? kKVOk : status;
}
KVStatus KVStopSound() { return gBackend.stop ? gBackend.stop() : kKVOk; }
KVStatus KVActivateSound(int32_t flag) { return gBackend.activate ? gBackend.activate(flag) : kKVOk; }
KVStatus KVServiceSound() { return gBackend.service ? gBackend.service() : kKVOk; }
int32_t KVGetSoundDeviceType() { return gBackend.deviceType ? gBackend.deviceType() : 0; }
KVStatus _LoadSampleResources() { return gBackend.loadSamples ? gBackend.loadSamples() : kKVOk; }
void _UnloadSampleResources() {
  if (gBackend.unloadSamples) gBackend.unloadSamples();
}
