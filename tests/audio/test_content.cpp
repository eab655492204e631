// The delivered sound content: every effect 4000..4063 loads from the built
// Sounds database through the resource manager and plays, and every track of
// the music module sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/au_sound_api.h"
#include "core/kv_preferences.h"
#include "core/kv_resource.h"
#include "platform/pf_folders.h"
#include "tests/audio/openmpt_fixture.h"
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

// Every track plays as openmpt plays the same track (its subsong n starts
// at order position n), for up to 16 seconds: the loudness follows the same
// rhythm in windows of 50 ms (a track that runs slow or fast drifts out of
// step) and the same level in windows of 250 ms, without clipping.
TEST(Content, EveryTrackOfTheMusicPlaysAsOpenmptPlaysIt) {
  const std::string path = KV_BUILD_DIR "/data/maralto2-music.it";
  AuImpulseTrackerSong song;
  ASSERT_EQ(song.load(path), 0);
  EXPECT_LE(song.countChannels(), 28);
  const bool reference = autest::haveOpenmpt();
  const std::vector<uint8_t> bytes(song.fileImage.get(), song.fileImage.get() + song.fileSize);
  constexpr size_t kFrames = 22050 * 16, kBeat = 22050 / 20, kPhrase = 22050 / 4;
  for (int track = 0; track <= 9; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    AuMixer mixer;
    mixer.setOutputRate(22050);
    std::unique_ptr<AuSongPlayer> player(song.createPlayer());
    player->effectVoiceCount = 0;
    player->setMixer(&mixer);
    player->setSong(&song);
    player->setOrderPosition(track);
    std::vector<int16_t> pcm(kFrames);
    mixer.render(pcm.data(), int32_t(pcm.size()));
    player->setSong(nullptr);
    int clipped = 0;
    double sum = 0;
    for (int16_t v : pcm) {
      clipped += std::abs(v) >= 32767;
      sum += double(v) * v;
    }
    EXPECT_LT(clipped, 20);
    EXPECT_GT(std::sqrt(sum / double(pcm.size())), 250) << "it sounds";
    if (!reference) continue;
    const std::vector<float> ours(pcm.begin(), pcm.end());
    // openmpt stops where the track would start again (or once it has ended).
    const auto ref = autest::renderOpenmpt(bytes, "it", "--subsong " + std::to_string(track) + " --end-time 16");
    ASSERT_GT(ref.size(), 22050u * 3);
    const size_t frames = std::min(ref.size(), kFrames);
    EXPECT_GT(autest::correlation(autest::loudness(ref, kBeat, frames / kBeat), autest::loudness(ours, kBeat, frames / kBeat)),
              0.75);
    const auto a = autest::loudness(ref, kPhrase, frames / kPhrase), b = autest::loudness(ours, kPhrase, frames / kPhrase);
    double mean = 0;
    for (size_t i = 0; i < a.size(); ++i) mean += std::abs(a[i] - b[i]) / double(a.size());
    EXPECT_LT(mean, 0.08);
  }
  if (!reference) GTEST_SKIP() << "openmpt123 missing: the tracks were not compared";
}

}  // namespace
