// The delivered sound content: every effect 4000..4063 loads from the built
// Sounds database through the resource manager and plays, and every track of
// the music module sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/au_sound_api.h"
#include "core/kv_preferences.h"
#include "core/kv_resource.h"
#include "platform/pf_folders.h"
#include "tests/audio/song_fixture.h"

namespace {

TEST(Content, EveryEffectLoadsAndPlays) {
  pf::setFolderOverride("InstallDir", KV_BUILD_DIR "/data");
  pf::setFolderOverride("SaveDir", "");
  KVGetResourceManager().reset();
  ASSERT_EQ(KVGetResourceManager().addSourceDatabases(KV_FOURCC('K', 'v', 'M', '2'), KV_FOURCC('K', 'R', 'E', 'S')), 0);
  ASSERT_EQ(AuStartSound(), 0);
  KVSample** table = KVGetSampleTable();
  ASSERT_TRUE(table);
  int adpcm = 0;
  for (uint32_t i = 0; i < kKVSoundCount; ++i) {
    ASSERT_TRUE(table[i]) << "sound " << 4000 + i;
    KVWaveData* w = table[i]->waveData;
    adpcm += w->kind == kKVSampleAdpcm;
    int32_t channel = -1;
    EXPECT_EQ(KVGetSoundDevice()->playSample(w, 1712, 30, &channel, 0), 0) << 4000 + i;
    EXPECT_GE(channel, 0) << 4000 + i;
    EXPECT_GT(w->byteCount, 100u) << 4000 + i;
    EXPECT_LE(double(w->byteCount) / (w->bitsPerSample / 8) / w->rate, 4.0) << 4000 + i;
    KVGetSoundDevice()->stopAll();
  }
  EXPECT_GT(adpcm, 0) << "some effects are kPCM";
  AuStopSound();
  KVGetResourceManager().reset();
  pf::clearFolderOverrides();
}

TEST(Content, EveryTrackOfTheMusicSounds) {
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.load(KV_BUILD_DIR "/data/maralto2-music.it"), 0);
  EXPECT_LE(song.countChannels(), 28);
  for (int track = 0; track <= 9; ++track) {
    AuMixer mixer;
    mixer.setOutputRate(22050);
    std::unique_ptr<AuSongPlayer> player(song.createPlayer());
    player->setMixer(&mixer);
    player->setSong(&song);
    player->setOrderPosition(track);
    std::vector<int16_t> out(22050 * 3);
    mixer.render(out.data(), int32_t(out.size()));
    double sum = 0;
    int clipped = 0;
    for (int16_t s : out) {
      sum += double(s) * s;
      clipped += std::abs(s) >= 32767;
    }
    EXPECT_GT(std::sqrt(sum / double(out.size())), 500) << "track " << track;
    EXPECT_LT(clipped, 20) << "track " << track;
    player->setSong(nullptr);
  }
}

}  // namespace
