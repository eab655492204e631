/*
 * Keeps one process-wide sound state: the output device, a table of sample slots and a volume
 * factor. Starting creates the device, fills the table from resources, applies the stored volumes
 * and then activates output; stopping takes this down. The getters hand out the raw pointers held
 * here, which are null before a start and after a stop. Volume setters also write preferences, so
 * a level set without a device is applied at the next start.
 */
#include "audio/au_sound_api.h"

#include <new>

#include "core/kv_preferences.h"
#include "core/kv_system.h"

namespace {

struct SoundState {
  AuAudioDevice* device = nullptr;
  KVSample** samples = nullptr;
  uint32_t count = kKVSoundCount;
  uint16_t volumeFactor = 64;
};

SoundState& state() {
  static SoundState s;
  return s;
}

}  // namespace

AuAudioDevice* KVGetSoundDevice() { return state().device; }
KVSample** KVGetSampleTable() { return state().samples; }
uint32_t KVGetSampleCount() { return state().count; }
uint16_t KVGetVolumeFactor() { return state().volumeFactor; }
uint32_t KVGetSoundMode() { return KVGetSoundModePref(); }
void KVSetSoundMode(uint32_t mode) { KVSetSoundModePref(mode); }

void KVSetSoundEffectVolume(uint16_t v) {
  KVSetEffectsVolumePref(v);
  // The factor scales the level in 1/256 steps: with factor 64, v = 256 gives 64 and v = 128 gives
  // 32.
  if (state().device) (void)state().device->setVolume((state().volumeFactor * v) >> 8);
}

void KVSetMusicVolume(uint16_t v) { KVSetMusicVolumePref(v); }

KVSample::~KVSample() {
  // The wave data was attached to the resource's bytes, so it goes before the resource is
  // released.
  if (waveData) {
    waveData->clear();
    delete waveData;
  }
  resource.reset();
}

KVStatus KVSample::load(uint16_t id) {
  CKVResourceManager& rm = KVGetResourceManager();
  uint32_t kind = kKVSamplePcm;
  resource = rm.getResource(KV_FOURCC('W', 'A', 'V', 'E'), id);
  if (!resource) {
    // The kind follows the resource type that was found, and tells attach how to read the bytes.
    kind = kKVSampleAdpcm;
    resource = rm.getResource(KV_FOURCC('k', 'P', 'C', 'M'), id);
    if (!resource) return kKVErrResourceNotFound;
  }
  const uint8_t* data = resource->getData();
  const uint32_t size = resource->getSize();
  if (!data || size == 0) return kKVErrGeneral;
  waveData = new (std::nothrow) KVWaveData();
  if (!waveData) return kKVErrNoMemory;
  return waveData->attach(data, size, kind);
}

// Overwrites each slot without freeing it, so a loaded table must be unloaded first. A sample that
// fails leaves a null slot; only a table with no sample at all is an error.
KVStatus AuLoadSampleResources() {
  SoundState& s = state();
  if (!s.device || !s.device->supportsSamples() || !s.samples) return kKVOk;
  bool any = false;
  for (uint32_t i = 0; i < s.count; ++i) {
    auto* sample = new (std::nothrow) KVSample();
    s.samples[i] = sample;
    if (sample && sample->load(uint16_t(kKVFirstSoundId + i)) != kKVOk) {
      delete sample;
      s.samples[i] = nullptr;
    }
    any = any || s.samples[i];
  }
  return any ? kKVOk : kKVErrFormatRefused;
}

void AuUnloadSampleResources() {
  SoundState& s = state();
  if (!s.samples) return;
  auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(s.device);
  for (uint32_t i = 0; i < s.count; ++i) {
    KVSample* sample = s.samples[i];
    if (!sample) continue;
    // No voice may keep playing data that is about to be freed.
    if (multi) multi->releaseSample(sample->waveData);
    delete sample;
    s.samples[i] = nullptr;
  }
}

KVStatus AuStartSound() {
  SoundState& s = state();
  if (s.device) return kKVOk;
  AuAudioDevice* device = KVNewWin32AudioDevice();
  if (!device) return kKVErrGeneral;
  if (device->init() != 0) {
    delete device;
    return kKVErrGeneral;
  }
  s.device = device;
  if ((KVGetPlatform() >> 8) != 4)
    if (auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(device)) multi->setStereo(true);
  // The trailing parentheses zero the slots, and null means not loaded.
  s.samples = new (std::nothrow) KVSample*[s.count]();
  (void)AuLoadSampleResources();  // a missing sample only leaves its sounds silent
  if (!KVGetSoundInitialisedPref()) {
    if (KVIsOEMDevice("MotoQ", 0)) s.volumeFactor = 32;
    KVSetMusicVolumePref(256);
    KVSetEffectsVolumePref(256);
    KVSetSoundInitialisedPref(1);
  }
  // Goes through the setter so that the stored level reaches the new device.
  KVSetSoundEffectVolume(KVGetEffectsVolumePref());
  KVSetMusicVolume(KVGetMusicVolumePref());
  return device->setActive(true);
}

KVStatus AuStopSound() {
  SoundState& s = state();
  if (s.device) {
    (void)s.device->setActive(false);
    delete s.device;
    s.device = nullptr;
  }
  // The device pointer is already null here, so unloading skips the voice release and just frees
  // the samples.
  AuUnloadSampleResources();
  delete[] s.samples;
  s.samples = nullptr;
  return kKVOk;
}

KVStatus AuActivateSound(int32_t on) {
  return state().device ? state().device->setActive(on != 0) : kKVErrGeneral;
}

KVStatus AuServiceSound() { return state().device ? state().device->flushPendingSounds() : kKVOk; }

int32_t AuGetSoundDeviceType() { return state().device ? state().device->getDeviceType() : 0; }

