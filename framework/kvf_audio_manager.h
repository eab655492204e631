// The framework's front to the audio layer: sound effects 4000..4063 on the
// device's effect channels, per-channel pan, pitch and volume, the one music
// module and its tracks (order positions), and the stored volumes and mutes.
#pragma once
#include <cstdint>

#include "core/kv_types.h"
#include "framework/kvf_object.h"

class AuAudioDevice;
class AuSong;
class AuSongPlayer;
class KVSample;

struct KVFSoundEvent {
  int32_t soundId;
  int16_t priority;
};

void KVFSetSoundSuppressed(int32_t flag);
int32_t KVFIsSoundSuppressed();

class CKVFAudioManager : public CKVFObject {
 public:
  explicit CKVFAudioManager(CKVFObject* parent);

  [[nodiscard]] KVStatus init();
  // Teardown: nothing is left to undo when it fails; callers need not check.
  KVStatus shutdown();
  void update();

  // Reports its own failure; callers may go on without checking.
  KVStatus playSound(int32_t soundId, uint16_t priority, int32_t* channelOut, uint8_t flag);
  [[nodiscard]] KVStatus playSoundEvent(const KVFSoundEvent& event);
  [[nodiscard]] KVStatus playNote(int32_t soundId, int32_t pan, int32_t note, int32_t volume, uint16_t priority);
  [[nodiscard]] KVStatus setChannelPan(int32_t channel, int32_t pan);
  [[nodiscard]] KVStatus setChannelPeriod(int32_t channel, int32_t period);
  [[nodiscard]] KVStatus setChannelVolume(int32_t channel, int32_t volume);
  bool hasSound(int32_t soundId) const;
  int32_t getDeviceState() const;
  [[nodiscard]] KVStatus stopAllSounds();
  [[nodiscard]] KVStatus setActive(int32_t flag);
  bool supportsSamples() const;

  void setSoundVolume(uint16_t volume);
  uint16_t getSoundVolume() const;
  void setSoundOff(uint8_t flag);
  uint8_t isSoundOff() const;
  void setMusicVolume(uint16_t volume);
  uint16_t getMusicVolume() const;
  void setMusicOff(uint8_t flag);
  uint8_t isMusicOff() const;
  void applyVolumes();
  void silence();

  [[nodiscard]] KVStatus loadMusicIT(const KVChar* fileName);
  [[nodiscard]] KVStatus loadMusicS3M(const KVChar* fileName);
  void playMusic(int16_t track);
  void playMusicIfChanged(int16_t track, int32_t force);

  AuSongPlayer* getPlayer() const { return player_; }
  AuSong* getSong() const { return song_; }
  int16_t getTrack() const { return track_; }

 private:
  [[nodiscard]] KVStatus loadMusic(const KVChar* fileName, bool impulse);
  void detachSong();
  void startSong(AuSong* song);
  int32_t musicPlayerVolume() const;

  uint32_t soundCount_ = 64;
  AuAudioDevice* device_ = nullptr;
  KVSample** samples_ = nullptr;
  AuSongPlayer* player_ = nullptr;
  AuSong* song_ = nullptr;
  int16_t track_ = -1;
};
