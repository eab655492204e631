// The audio manager over the real device (headless output) and the game's
// own music module.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/au_audio_device.h"
#include "audio/au_song_player.h"
#include "audio/au_sound_api.h"
#include "core/kv_preferences.h"
#include "core/kv_resource.h"
#include "core/kv_sound.h"
#include "framework/kvf_audio_manager.h"
#include "platform/pf_audio.h"
#include "platform/pf_folders.h"
#include "platform/pf_resources.h"

namespace {

// Builds an 8-bit mono PCM WAV in memory: a 44-byte header, then n samples. The rate bytes 22 56
// are little-endian 0x5622, or 22050 Hz. The data length goes in at offset 40, low byte first, so
// 20000 (0x4E20) is stored as 20 4E 00 00. The samples are a square wave around the 8-bit silence
// level of 128: ten at 200, then ten at 56.
std::vector<uint8_t> wav8(size_t n) {
  std::vector<uint8_t> b(44 + n, 128);
  const char* h = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0data";
  for (int i = 0; i < 40; ++i) b[i] = uint8_t(h[i]);
  for (int i = 0; i < 4; ++i) b[40 + i] = uint8_t(n >> (8 * i));
  for (size_t i = 0; i < n; ++i) b[44 + i] = uint8_t(i % 20 < 10 ? 200 : 56);
  return b;
}

struct AudioManagerTest : ::testing::Test {
  std::vector<uint8_t> sound = wav8(20000);
  pf::LinkedResource table[1] = {{"WAVE", 4002, nullptr, 0}};
  pf::LinkedResourceTable linked;
  CKVFAudioManager manager{nullptr};

  void SetUp() override {
    // The table points into the vector, so sound must not be resized while the table is linked.
    table[0].data = sound.data();
    table[0].size = uint32_t(sound.size());
    linked.resources = table;
    linked.resourceCount = 1;
    pf::setLinkedResources(&linked);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    // The preferences are set through free functions rather than on the manager, so each test puts
    // them at known values before init.
    KVSetSoundInitialisedPref(0);
    KVSetMusicMutedPref(0);
    KVSetEffectsMutedPref(0);
    pf::setFolderOverride("InstallDir", KV_BUILD_DIR "/data");
    ASSERT_EQ(manager.init(), 0);
  }
  void TearDown() override {
    manager.shutdown();
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
    pf::clearFolderOverrides();
  }
  // The cast is unchecked: it holds only while the device in use is the multichannel one.
  AuMixer* mixer() { return static_cast<AuMultichannelAudioDevice*>(KVGetSoundDevice())->getMixer(); }
};

TEST_F(AudioManagerTest, VolumesAndMutes) {
  EXPECT_EQ(manager.getDeviceState(), 3);
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 64);
  manager.setSoundVolume(128);
  // 128 * 64 / 256 = 32. Muting below takes the device to 0 but keeps the manager's 128, from
  // which unmuting gets 32 again.
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 32);
  manager.setSoundOff(1);
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 0);
  EXPECT_EQ(manager.getSoundVolume(), 128);
  manager.setSoundOff(0);
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 32);
  manager.setMusicVolume(200);  // no module yet: only stored
  EXPECT_EQ(KVGetMusicVolumePref(), 200);
}

TEST_F(AudioManagerTest, EffectsNotesAndChannels) {
  int32_t ch = 7;
  EXPECT_EQ(manager.playSound(3999, 30, &ch, 0), kKVErrGeneral);
  EXPECT_EQ(manager.playSound(4064, 30, &ch, 0), kKVErrGeneral);
  EXPECT_EQ(manager.playSound(4003, 30, &ch, 0), kKVErrGeneral) << "no sample";
  EXPECT_TRUE(manager.hasSound(4002));
  EXPECT_FALSE(manager.hasSound(4003));
  ASSERT_EQ(manager.playNote(4002, 20, -1, 32, 30), 0);
  AuVoice& v = mixer()->voice(0);
  EXPECT_EQ(v.pan, 8);
  // The voice keeps half the period: 1814 / 2 = 907.
  EXPECT_EQ(v.halfPeriod, 907) << "note -1 plays period 1814";
  EXPECT_EQ(v.volume, 32 * 64 / 256);
  EXPECT_EQ(manager.setChannelVolume(-1, 10), kKVErrFormatRefused);
  KVFSetSoundSuppressed(1);
  EXPECT_EQ(manager.playNote(4002, 8, 0, 32, 30), 1);
  KVFSetSoundSuppressed(0);
}

// Root mean square of the samples, a measure of loudness. The sum is a double because the squares
// of a loud buffer would overflow 32 bits, and an empty buffer gives 0 instead of a division by
// zero.
double rms(const std::vector<int16_t>& v) {
  double s = 0;
  for (int16_t x : v) s += double(x) * x;
  return v.empty() ? 0 : std::sqrt(s / double(v.size()));
}

TEST_F(AudioManagerTest, GameMusicPlaysItsTracks) {
  manager.setMusicVolume(256);
  ASSERT_EQ(manager.loadMusicIT(u"maralto2-music.it"), 0);
  ASSERT_TRUE(manager.getPlayer());
  EXPECT_EQ(manager.getPlayer()->playerVolume, 64) << "the volume stored before the load";
  for (int16_t track : {2, 0, 9}) {
    SCOPED_TRACE(testing::Message() << "track " << int(track));
    manager.playMusic(track);
    EXPECT_EQ(manager.getTrack(), track);
    // Two samples per frame, so the buffer is twice the frame count given to render.
    std::vector<int16_t> out(22050 * 2);
    mixer()->render(out.data(), 22050);
    EXPECT_GT(rms(out), 200) << "track " << track;
    EXPECT_LE(mixer()->voiceCount(), 32);
  }
  manager.playMusic(-1);
  EXPECT_EQ(manager.getTrack(), -1);
  std::vector<int16_t> out(4410 * 2);
  mixer()->render(out.data(), 4410);
  EXPECT_EQ(rms(out), 0) << "a negative track stops the music";
  // A failed load does not keep the earlier module: the player is gone afterwards.
  EXPECT_NE(manager.loadMusicIT(u"no-such-music.it"), 0);
  EXPECT_FALSE(manager.getPlayer());
}

}  // namespace
