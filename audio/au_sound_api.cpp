#include "audio/au_sound_api.h"

#include <new>

#include "platform/pf_resources.h"

namespace {

bool findLinked(uint32_t type, uint16_t id, const uint8_t** data, uint32_t* size, void** handle) {
  const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  const pf::LinkedResource* r = pf::findLinkedResource(name, id);
  if (!r) return false;
  *data = r->data;
  *size = r->size;
  *handle = nullptr;
  return true;
}

struct SoundState {
  AuAudioDevice* device = nullptr;
  KVSample** samples = nullptr;
  uint32_t count = kKVSoundCount;
  uint16_t volumeFactor = 64;
  KVSoundResourceSource source{&findLinked, nullptr};
  KVSoundSettings ownSettings;
  KVSoundSettings* settings = &ownSettings;
};

SoundState& state() {
  static SoundState s;
  return s;
}

}  // namespace

void KVSetSoundResourceSource(const KVSoundResourceSource& source) { state().source = source; }
KVSoundSettings& KVGetSoundSettings() { return *state().settings; }
void KVUseSoundSettings(KVSoundSettings* settings) { state().settings = settings ? settings : &state().ownSettings; }
AuAudioDevice* KVGetSoundDevice() { return state().device; }
KVSample** KVGetSampleTable() { return state().samples; }
uint32_t KVGetSampleCount() { return state().count; }
uint16_t KVGetVolumeFactor() { return state().volumeFactor; }
uint32_t KVGetSoundMode() { return KVGetSoundSettings().soundMode; }
void KVSetSoundMode(uint32_t mode) { KVGetSoundSettings().soundMode = mode; }

void KVSetSoundEffectVolume(uint16_t v) {
  KVGetSoundSettings().effectsVolume = v;
  if (state().device) state().device->setVolume((state().volumeFactor * v) >> 8);
}

void KVSetMusicVolume(uint16_t v) { KVGetSoundSettings().musicVolume = v; }

KVSample::~KVSample() {
  if (waveData) {
    waveData->clear();
    delete waveData;
  }
  if (resource && state().source.release) state().source.release(resource);
}

KVStatus KVSample::load(uint16_t id) {
  const KVSoundResourceSource& src = state().source;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  void* handle = nullptr;
  uint32_t kind = kKVSamplePcm;
  if (!src.find || !src.find(KV_FOURCC('W', 'A', 'V', 'E'), id, &data, &size, &handle)) {
    kind = kKVSampleAdpcm;
    if (!src.find || !src.find(KV_FOURCC('k', 'P', 'C', 'M'), id, &data, &size, &handle)) return kKVErrResourceNotFound;
  }
  resource = handle;
  if (!data || size == 0) return kKVErrGeneral;
  waveData = new (std::nothrow) KVWaveData();
  if (!waveData) return kKVErrNoMemory;
  return waveData->attach(data, size, kind);
}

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
  // A desktop is never a SmartPhone: always stereo.
  if (auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(device)) multi->setStereo(true);
  s.samples = new (std::nothrow) KVSample*[s.count]();
  AuLoadSampleResources();
  KVSoundSettings& st = KVGetSoundSettings();
  if (!st.audioInitialised) {
    st.musicVolume = 256;
    st.effectsVolume = 256;
    st.audioInitialised = 1;
  }
  KVSetSoundEffectVolume(st.effectsVolume);
  KVSetMusicVolume(st.musicVolume);
  return device->setActive(true);
}

KVStatus AuStopSound() {
  SoundState& s = state();
  if (s.device) {
    s.device->setActive(false);
    delete s.device;
    s.device = nullptr;
  }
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

