// The core's sound state behind KVStartSound and friends: the one audio
// device, the table of the 64 sound-effect samples (ids 4000..4063) and the
// stored volumes. KVInstallAudio() makes the core's sound calls reach it.
#pragma once
#include <cstdint>

#include "audio/au_audio_device.h"
#include "audio/au_wave_data.h"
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
  KVStatus load(uint16_t soundId);

  KVWaveData* waveData = nullptr;
  void* resource = nullptr;  // the resource handle, released with the sample
};

// Where the samples come from: the resource manager once it is linked in;
// until then the program's own linked resources.
struct KVSoundResourceSource {
  // True when (type, id) exists; fills its bytes and a handle to release.
  bool (*find)(uint32_t type, uint16_t id, const uint8_t** data, uint32_t* size, void** handle) = nullptr;
  void (*release)(void* handle) = nullptr;
};
void KVSetSoundResourceSource(const KVSoundResourceSource& source);

// Fields of the library's saved settings that sound uses.
struct KVSoundSettings {
  uint32_t soundMode = 0;  // 1: sound off
  uint8_t audioInitialised = 0;
  uint16_t musicVolume = 256, effectsVolume = 256;
  uint8_t musicOff = 0, effectsOff = 0;
};
// The settings block in use (the core's saved one once it points it here).
KVSoundSettings& KVGetSoundSettings();
void KVUseSoundSettings(KVSoundSettings* settings);

AuAudioDevice* KVGetSoundDevice();
KVSample** KVGetSampleTable();  // kKVSoundCount entries, or null
uint32_t KVGetSampleCount();
uint16_t KVGetVolumeFactor();
void KVSetSoundEffectVolume(uint16_t volume);
void KVSetMusicVolume(uint16_t volume);
uint32_t KVGetSoundMode();
void KVSetSoundMode(uint32_t mode);

// The backend operations (what the core's KVStartSound ... call).
KVStatus AuStartSound();
KVStatus AuStopSound();
KVStatus AuActivateSound(int32_t on);
KVStatus AuServiceSound();
int32_t AuGetSoundDeviceType();
KVStatus AuLoadSampleResources();
void AuUnloadSampleResources();

// Installs the real device behind the core's sound calls.
void KVInstallAudio();
