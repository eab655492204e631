/*
 * Plays sound effects and tracker music through the core's sound device. init makes sure a device
 * exists and caches it with the sample table; effects then go to the device directly, while music
 * needs a song and a player, made by loadMusic and connected to the device by startSong. Volumes
 * and mute flags are kept in the preferences and scaled by a master factor each time they are
 * applied. Because the output may be mixing at the same time, songs are detached with a pause
 * before being deleted or swapped, and voices are changed under the device lock.
 */
#include "framework/kvf_audio_manager.h"

#include <new>
#include <string>

#include "audio/au_audio_device.h"
#include "audio/au_song.h"
#include "audio/au_song_player.h"
#include "audio/au_sound_api.h"
#include "core/kv_dbfolders.h"
#include "core/kv_preferences.h"
#include "core/kv_sound.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"

namespace {
constexpr const char* kSource = "kvf_audio";
// Read by playNote alone, and only the value 1 suppresses; playSound pays no attention to it.
int32_t gSoundSuppressed = 0;

// The players' voices change hands while the refill may be mixing; the
// detach, pause, attach sequence leaves it time to finish a buffer. Without
// an open output there is nothing to wait for.
void settle(uint32_t ticks) {
  // Any other kind of device, or none, makes the cast yield null and skips the wait.
  auto* device = dynamic_cast<AuWin32AudioDevice*>(KVGetSoundDevice());
  if (device && device->playing()) KVDelay(ticks);
}

// Encodes each unit as one to three bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. A null
// pointer gives an empty string.
std::string utf8(const KVChar* s) {
  std::string out;
  for (; s && *s; ++s) {
    uint32_t c = *s;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 63));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 63));
      out += char(0x80 | (c & 63));
    }
  }
  return out;
}

}  // namespace

void KVFSetSoundSuppressed(int32_t flag) { gSoundSuppressed = flag; }
int32_t KVFIsSoundSuppressed() { return gSoundSuppressed; }

CKVFAudioManager::CKVFAudioManager(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeAudioManager, this);
}

KVStatus CKVFAudioManager::init() {
  // A device that is already there is reused. Otherwise the audio must be installed before
  // KVStartSound, and the device is looked up again afterwards, since a successful start may still
  // leave none.
  if (!KVGetSoundDevice()) {
    KVInstallAudio();  // the real device behind the core's sound calls
    KVStatus status = KVStartSound();
    if (status < 0) return KVF_FAIL(kSource, status);
  }
  if (!KVGetSoundDevice()) return kKVErrMissingOwner;
  device_ = KVGetSoundDevice();
  samples_ = KVGetSampleTable();
  // Comes after device_ is set so the stored effects level reaches the device. No player exists
  // yet, so the music level waits for loadMusic to apply it.
  setSoundVolume(KVGetEffectsVolumePref());
  setMusicVolume(KVGetMusicVolumePref());
  return kKVOk;
}

void CKVFAudioManager::detachSong() {
  if (song_) {
    if (player_) {
      // The player must let go of the song before it is deleted; the pause lets a buffer still
      // being mixed from it run out.
      player_->setSong(nullptr);
      settle(10);  // 100 ms
    }
    delete song_;
    song_ = nullptr;
  }
  delete player_;
  player_ = nullptr;
}

KVStatus CKVFAudioManager::shutdown() {
  // Song and player go while the device still exists. The device and sample table are not owned,
  // so their pointers are only cleared; later effect calls then return an error.
  detachSong();
  device_ = nullptr;
  samples_ = nullptr;
  if (KVGetSoundDevice()) KVActivateSound(0);
  // Stopping closes the output and joins its threads, so no wait follows.
  KVStatus status = KVStopSound();
  if (status < 0) return KVF_FAIL(kSource, status);
  return kKVOk;
}

void CKVFAudioManager::update() {
  if (device_) (void)device_->flushPendingSounds();
}

KVStatus CKVFAudioManager::playSound(int32_t soundId, uint16_t priority, int32_t* channelOut, uint8_t flag) {
  // Ids start at kKVFirstSoundId, so that id is index 0. An id outside the table, an empty slot or
  // a missing device gives kKVErrGeneral and channelOut is left unwritten.
  const int32_t index = soundId - kKVFirstSoundId;
  if (index < 0 || uint32_t(index) >= soundCount_ || !samples_ || !samples_[index] || !device_) return kKVErrGeneral;
  return device_->playSample(samples_[index]->waveData, 1712, priority, channelOut, flag);
}

KVStatus CKVFAudioManager::playSoundEvent(const KVFSoundEvent& event) {
  // Bit 0x2000 is removed before the id is used, so 0x2005 plays sound 5. The result is dropped:
  // an event that cannot be played still answers kKVOk.
  playSound(event.soundId & ~0x2000, uint16_t(event.priority), nullptr, 0);
  return kKVOk;
}

KVStatus CKVFAudioManager::playNote(int32_t soundId, int32_t pan, int32_t note, int32_t volume, uint16_t priority) {
  if (gSoundSuppressed == 1) return 1;
  int32_t octave = 4;
  if (note < 0) {
    // Notes below zero are taken from the same twelve-entry table one octave down: -1 becomes note
    // 11 in octave 3.
    octave = 3;
    note += 12;
  }
  if (note < 0 || note > 11) return kKVErrGeneral;  // notes -12..11 only
  // Octave 4 gives the table value itself (times 16, shifted by 4) and octave 3 gives twice that;
  // a longer period sounds lower.
  const int32_t period = (kAuPeriodTable[note] * 16) >> octave;
  int32_t channel = 0;
  playSound(soundId, priority, &channel, 0);
  (void)setChannelPan(channel, pan >= 0 && pan <= 15 ? pan : 8);  // a channel that is not playing ignores it
  (void)setChannelPeriod(channel, period);  // a channel that is not playing ignores it
  // Pan and period are set before this, and only the status of the volume change is returned.
  return setChannelVolume(channel, volume);
}

namespace {
template <class F>
KVStatus withVoice(AuAudioDevice* device, int32_t channel, F change) {
  // Voice changes need a multichannel device that supports channel control; anything else, a null
  // device or channel -1 is refused before the lock is taken.
  auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(device);
  if (!device || !multi || !device->supportsChannelControl() || channel == -1) return kKVErrFormatRefused;
  multi->lock();
  AuMixer* mixer = multi->getMixer();
  // The low five bits pick the voice, so channel 37 means voice 5. An index past the mixer's
  // voices changes nothing yet still returns kKVOk.
  const int index = channel & 31;
  // change runs between lock and unlock, so it should be short and must not throw, or the device
  // stays locked.
  if (index < mixer->voiceCount()) change(mixer->voice(index), *multi);
  multi->unlock();
  return kKVOk;
}
}  // namespace

KVStatus CKVFAudioManager::setChannelPan(int32_t channel, int32_t pan) {
  return withVoice(device_, channel, [&](AuVoice& v, AuMultichannelAudioDevice&) { v.setPan(pan); });
}

KVStatus CKVFAudioManager::setChannelPeriod(int32_t channel, int32_t period) {
  return withVoice(device_, channel, [&](AuVoice& v, AuMultichannelAudioDevice&) { v.setPeriod(period); });
}

KVStatus CKVFAudioManager::setChannelVolume(int32_t channel, int32_t volume) {
  return withVoice(device_, channel,
                   [&](AuVoice& v, AuMultichannelAudioDevice& d) { v.setVolume(volume * d.getVolume() / 256); });
}

bool CKVFAudioManager::hasSound(int32_t soundId) const {
  const int32_t index = soundId - kKVFirstSoundId;
  // Stricter than playSound's own test: the device type and the kind of wave data must be nonzero
  // too. The bounds come first because later terms index the table.
  return index >= 0 && uint32_t(index) < soundCount_ && device_ && device_->getDeviceType() != 0 && samples_ &&
         samples_[index] && samples_[index]->waveData && samples_[index]->waveData->kind != 0;
}

int32_t CKVFAudioManager::getDeviceState() const { return device_ ? device_->getDeviceType() : 0; }
KVStatus CKVFAudioManager::stopAllSounds() { return device_ ? device_->stopAll() : kKVErrGeneral; }
KVStatus CKVFAudioManager::setActive(int32_t flag) { return device_ ? device_->setActive(flag != 0) : kKVErrGeneral; }
bool CKVFAudioManager::supportsSamples() const { return device_ && device_->supportsSamples(); }

void CKVFAudioManager::setSoundVolume(uint16_t v) {
  // The preference keeps the level even while muted; only the device is sent 0. Otherwise the
  // factor counts in 256ths: factor 128 and level 200 give 100.
  KVSetEffectsVolumePref(v);
  if (device_) (void)device_->setVolume(KVGetEffectsMutedPref() ? 0 : (KVGetVolumeFactor() * v) >> 8);
}
uint16_t CKVFAudioManager::getSoundVolume() const { return KVGetEffectsVolumePref(); }
void CKVFAudioManager::setSoundOff(uint8_t flag) {
  KVSetEffectsMutedPref(flag);
  // Reapplying the stored level makes the new flag take effect, so switching sound back on
  // restores the old volume. The flag has to be stored first.
  setSoundVolume(KVGetEffectsVolumePref());
}
uint8_t CKVFAudioManager::isSoundOff() const { return KVGetEffectsMutedPref(); }

int32_t CKVFAudioManager::musicPlayerVolume() const {
  return KVGetMusicMutedPref() ? 0 : (KVGetVolumeFactor() * KVGetMusicVolumePref()) >> 8;
}

void CKVFAudioManager::setMusicVolume(uint16_t v) {
  KVSetMusicVolumePref(v);
  // Without a player only the preference changes; loadMusic and startSong apply it when they
  // create one.
  if (player_) player_->setVolume(musicPlayerVolume());
}
uint16_t CKVFAudioManager::getMusicVolume() const { return KVGetMusicVolumePref(); }
void CKVFAudioManager::setMusicOff(uint8_t flag) {
  KVSetMusicMutedPref(flag);
  setMusicVolume(KVGetMusicVolumePref());
}
uint8_t CKVFAudioManager::isMusicOff() const { return KVGetMusicMutedPref(); }

// Pushes the stored levels out again, which also undoes silence and picks up a changed volume
// factor.
void CKVFAudioManager::applyVolumes() {
  setMusicVolume(KVGetMusicVolumePref());
  setSoundVolume(KVGetEffectsVolumePref());
}

void CKVFAudioManager::silence() {
  // Leaves the preferences untouched, so the levels can be brought back with applyVolumes.
  if (player_) player_->setVolume(0);
  if (device_) (void)device_->setVolume(0);
}

KVStatus CKVFAudioManager::loadMusicIT(const KVChar* fileName) { return loadMusic(fileName, true); }
KVStatus CKVFAudioManager::loadMusicS3M(const KVChar* fileName) { return loadMusic(fileName, false); }

KVStatus CKVFAudioManager::loadMusic(const KVChar* fileName, bool impulse) {
  // The old song goes first, so any failure below leaves no music loaded. track_ is kept, so
  // playMusicIfChanged needs force to start the same track number in the new song.
  detachSong();
  AuSong* song = impulse ? static_cast<AuSong*>(new (std::nothrow) AuImpulseTrackerSong())
                         : static_cast<AuSong*>(new (std::nothrow) AuScreamTrackerSong());
  if (!song) return KVF_FAIL(kSource, kKVErrNoMemory);
  if (KVGetOSVersionCode() == 0x300) {
    delete song;
    return kKVErrFormatRefused;
  }
  const std::string name = utf8(fileName);
  KVStatus status = kKVErrGeneral;
  const std::string folder = utf8(KVGetStartupRecord().musicFolder);
  // The start-up record's music folder is tried first, if one is given; any result but kKVOk falls
  // through to the database folder, whose status is the one returned.
  if (!folder.empty()) status = song->load(folder + "/" + name);
  if (status != kKVOk) status = song->load(KVDatabaseLocationFolder(1) + "/" + name);
  if (status != kKVOk) {
    delete song;
    return status;
  }
  song_ = song;
  // Loading succeeds even when no player can be made; startSong tries again.
  player_ = song->createPlayer();
  if (player_) player_->setVolume(musicPlayerVolume());
  return kKVOk;
}

void CKVFAudioManager::startSong(AuSong* song) {
  if (!player_ && song_) {
    player_ = song_->createPlayer();
    if (player_) player_->setVolume(musicPlayerVolume());
  }
  if (!player_) return;
  // The player is emptied and given time to finish before the new song goes in. A null song leaves
  // it empty, which is how playMusic stops the music.
  player_->setSong(nullptr);
  settle(10);  // 100 ms
  player_->setSong(song);
  if (player_->mixer) {
    auto* multi = dynamic_cast<AuMultichannelAudioDevice*>(device_);
    // Stopping the voices touches mixer state the output may be using, so a multichannel device is
    // locked around it.
    if (multi) multi->lock();
    player_->mixer->stopAllVoices();
    if (multi) multi->unlock();
  }
  player_->effectVoiceCount = 4;
  (void)player_->attachDevice(device_);
}

void CKVFAudioManager::playMusic(int16_t track) {
  // Recorded even when nothing can be played, so playMusicIfChanged compares against the last
  // request, not against what is sounding.
  track_ = track;
  if (!player_ || !song_) return;
  if (track >= 0) {
    startSong(song_);
    player_->reset();
    // The track number is a position in the song's order list, set after reset so that it is the
    // one that stands. A negative track takes the other branch and stops the music.
    player_->setOrderPosition(track);
  } else {
    startSong(nullptr);
    player_->reset();
  }
}

void CKVFAudioManager::playMusicIfChanged(int16_t track, int32_t force) {
  // A nonzero force restarts the track even when it is the current one.
  if (force == 0 && track == track_) return;
  playMusic(track);
}
