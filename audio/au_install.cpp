/*
 * Fills a table with the audio module's entry points and registers it as the core's sound backend.
 */
#include "audio/au_sound_api.h"
#include "core/kv_sound.h"

void KVInstallAudio() {
  KVSoundBackend b;
  b.start = &AuStartSound;
  b.stop = &AuStopSound;
  b.activate = &AuActivateSound;
  b.service = &AuServiceSound;
  b.deviceType = &AuGetSoundDeviceType;
  b.loadSamples = &AuLoadSampleResources;
  b.unloadSamples = &AuUnloadSampleResources;
  KVSetSoundBackend(b);
}
