// The core's sound state behind KVStartSound and friends: the one audio
// device, the table of the 64 sound-effect samples (ids 4000..4063) and the
// volumes kept in the library's settings. KVInstallAudio() makes the core's
// sound calls reach it.
#pragma once
#include <cstdint>

#include "audio/au_audio_device.h"
#include "audio/au_wave_data.h"
#include "core/kv_resource.h"
#include "core/kv_types.h"

constexpr uint16_t kKVFirstSoundId = 4000;
constexpr uint32_t kKVSoundCount = 64;

// One loaded sound effect: its data and the resource it was read from.
class KVSample {
 public:
  KVSample() = default;
  virtual ~KVSample();
  KVSample(const KVSample&) = delete;
  KVSample& operator=(const KVSample&) = delete;
  // 0, -5 when neither a WAVE nor a kPCM resource exists, -1 without data.
  [[nodiscard]] KVStatus load(uint16_t soundId);

  KVWaveData* waveData = nullptr;
  KVResourceHandle resource;  // given back when the sample is deleted
};

AuAudioDevice* KVGetSoundDevice();
KVSample** KVGetSampleTable();  // kKVSoundCount entries, or null
uint32_t KVGetSampleCount();
uint16_t KVGetVolumeFactor();
void KVSetSoundEffectVolume(uint16_t volume);
void KVSetMusicVolume(uint16_t volume);
uint32_t KVGetSoundMode();
void KVSetSoundMode(uint32_t mode);

// The backend operations (what the core's KVStartSound ... call).
[[nodiscard]] KVStatus AuStartSound();
[[nodiscard]] KVStatus AuStopSound();
[[nodiscard]] KVStatus AuActivateSound(int32_t on);
[[nodiscard]] KVStatus AuServiceSound();
int32_t AuGetSoundDeviceType();
[[nodiscard]] KVStatus AuLoadSampleResources();
void AuUnloadSampleResources();

// Installs the real device behind the core's sound calls.
void KVInstallAudio();
