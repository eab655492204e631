// The effect slots, the waveform output over the headless back end and the
// core's sound state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/au_audio_device.h"
#include "audio/au_sound_api.h"
#include "platform/pf_audio.h"
#include "core/kv_preferences.h"
#include "platform/pf_resources.h"

namespace {

// Builds a 44-byte RIFF header followed by 8-bit mono PCM, one byte per frame. That is why the
// byte rate at offset 28 equals the sample rate.
std::vector<uint8_t> pcmWav(size_t frames, uint32_t rate = 22050) {
  std::vector<uint8_t> b(44 + frames, 0);
  // Writes the value low byte first, as RIFF requires, whatever the host's byte order.
  auto p32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); };
  std::memcpy(&b[0], "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 44 + frames - 8.
  p32(4, uint32_t(36 + frames));
  std::memcpy(&b[8], "WAVEfmt ", 8);
  p32(16, 16);
  b[20] = 1;
  b[22] = 1;
  p32(24, rate);
  p32(28, rate);
  b[32] = 1;
  b[34] = 8;
  std::memcpy(&b[36], "data", 4);
  p32(40, uint32_t(frames));
  // Unsigned 8-bit silence is 128, so 28 and 228 swing 100 either way, a loud square wave that
  // silence can't be mistaken for.
  for (size_t i = 0; i < frames; ++i) b[44 + i] = uint8_t(i % 2 ? 228 : 28);
  return b;
}

struct DeviceFixture : ::testing::Test {
  AuWin32AudioDevice device;
  std::vector<uint8_t> bytes = pcmWav(4000);
  KVWaveData wave;
  void SetUp() override {
    ASSERT_EQ(device.init(), 0);
    ASSERT_EQ(wave.attach(bytes.data(), uint32_t(bytes.size()), kKVSamplePcm), 0);
  }
};

TEST_F(DeviceFixture, EffectSlotsByPriority) {
  // Starts at a value no slot has, so a call that leaves ch unwritten fails the check.
  int32_t ch = 9;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(device.playSample(&wave, 1712, 30, &ch, 0), 0);
    EXPECT_EQ(ch, i);
  }
  // A dropped effect still returns 0; only ch == -1 tells the caller that nothing plays.
  EXPECT_EQ(device.playSample(&wave, 1712, 10, &ch, 0), 0);
  EXPECT_EQ(ch, -1) << "lower than every sounding slot: dropped";
  EXPECT_EQ(device.playSample(&wave, 1712, 30, &ch, 0), 0);
  EXPECT_EQ(ch, 0) << "equal priority replaces the first (lowered) slot";
  // Stopping the voice in the mixer is enough to free its slot: even priority 1 then gets in
  // beside effects started at 30.
  device.getMixer()->voice(2).stop();
  EXPECT_EQ(device.playSample(&wave, 1712, 1, &ch, 0), 0);
  EXPECT_EQ(ch, 2) << "a finished slot is reused before priorities";
  EXPECT_EQ(device.playSample(nullptr, 1712, 1, &ch, 0), kKVErrResourceNotFound);
  EXPECT_EQ(ch, -1);
  KVWaveData empty;
  EXPECT_EQ(device.playSample(&empty, 1712, 99, &ch, 0), kKVErrFormatRefused);
}

// The voices' own volume depends on the voice count, while getVolume keeps the caller's figure:
// 256 becomes 640 per voice at 20 voices but still reads back as 256.
TEST_F(DeviceFixture, VolumeFollowsTheVoiceCount) {
  EXPECT_GE(device.setVolume(256), 0);
  EXPECT_EQ(device.getMixer()->voice(0).volume, 256);
  device.getMixer()->setVoiceCount(20);
  EXPECT_GE(device.setVolume(256), 0);
  EXPECT_EQ(device.getMixer()->voice(3).volume, 640);
  EXPECT_EQ(device.getVolume(), 256);
}

TEST_F(DeviceFixture, ReleasedSampleStopsItsVoices) {
  int32_t ch;
  EXPECT_GE(device.playSample(&wave, 1712, 30, &ch, 0), 0);
  ASSERT_FALSE(device.getMixer()->voice(ch).idle());
  device.releaseSample(&wave);
  EXPECT_TRUE(device.getMixer()->voice(ch).idle());
}

TEST_F(DeviceFixture, HeadlessOutputRendersOnlyWhenPumpedAndWritesWav) {
  const std::string path = ::testing::TempDir() + "/kv_audio_out.wav";
  ASSERT_TRUE(pf::setAudioOutFile(path));
  device.setStereo(true);
  ASSERT_EQ(device.setActive(true), 0);
  EXPECT_EQ(device.setActive(true), 0) << "opening twice opens nothing more";
  // Read after both setActive calls, so a count of 2 also shows that the second call refilled
  // nothing.
  const uint32_t refills = device.refillCount();
  EXPECT_EQ(refills, 2u);
  int32_t ch;
  EXPECT_GE(device.playSample(&wave, 1712, 30, &ch, 0), 0);
  pf::headlessAudioPumpFrames(2560);  // header 0 played: both refilled
  EXPECT_GE(device.refillCount(), refills + 2);
  pf::headlessAudioAdvance(1000);  // 22050 frames more
  ASSERT_EQ(device.setActive(false), 0);
  ASSERT_TRUE(pf::setAudioOutFile(""));
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Each frame takes 4 bytes, two 16-bit channels: 44 + 24610 * 4 = 98484.
  ASSERT_EQ(b.size(), 44u + (2560u + 22050u) * 4u);
  EXPECT_EQ(b[22], 2);
  // The effect is in there, not silence.
  int loud = 0;
  // The cast to int16_t restores the sign. Without it the bytes 18 FC (-1000) would count as
  // 64536, and quiet negative samples would pass as loud.
  for (size_t i = 44; i + 1 < b.size(); i += 2) loud += std::abs(int16_t(b[i] | (b[i + 1] << 8))) > 1000;
  EXPECT_GT(loud, 4000);
}

// The program's own resources stand in for the resource manager here.
struct SoundApiFixture : ::testing::Test {
  std::vector<uint8_t> wav = pcmWav(800, 11025);
  std::vector<uint8_t> adpcm = std::vector<uint8_t>(400, 0x17);
  std::vector<pf::LinkedResource> table;
  pf::LinkedResourceTable linked;
  void SetUp() override {
    table.push_back({"WAVE", 4000, wav.data(), uint32_t(wav.size())});
    table.push_back({"kPCM", 4005, adpcm.data(), uint32_t(adpcm.size())});
    // linked points into table's storage, and the entries point into wav and adpcm, so none of
    // these vectors may grow after this.
    linked.resources = table.data();
    linked.resourceCount = table.size();
    pf::setLinkedResources(&linked);
    KVGetResourceManager().reset();
    KVGetResourceManager().addSource(std::make_unique<CKVResourceSourceEXE>());
    // Makes the next AuStartSound count as the first one, which replaces the stored volumes with
    // 256.
    KVSetSoundInitialisedPref(0);
  }
  // Sound stops before the resources go, and the linked table is cleared last, before the members
  // it points to are destroyed.
  void TearDown() override {
    EXPECT_GE(AuStopSound(), 0);
    KVGetResourceManager().reset();
    pf::setLinkedResources(nullptr);
  }
};

TEST_F(SoundApiFixture, FirstStartThenStoredVolumes) {
  KVSetEffectsVolumePref(7);
  ASSERT_EQ(AuStartSound(), 0);
  EXPECT_EQ(AuGetSoundDeviceType(), 3);
  EXPECT_EQ(KVGetEffectsVolumePref(), 256);
  EXPECT_EQ(KVGetMusicVolumePref(), 256);
  // The device gets a quarter of the preference: 256 / 4 = 64.
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 64);
  auto* multi = static_cast<AuMultichannelAudioDevice*>(KVGetSoundDevice());
  EXPECT_TRUE(multi->getMixer()->stereo());
  EXPECT_GE(AuStopSound(), 0);
  EXPECT_EQ(KVGetSoundDevice(), nullptr);
  EXPECT_EQ(AuGetSoundDeviceType(), 0);
  EXPECT_EQ(AuStopSound(), 0) << "a second stop finds nothing";

  // The first start is over, so this value survives the restart and reaches the device as 128 / 4
  // = 32.
  KVSetEffectsVolumePref(128);
  ASSERT_EQ(AuStartSound(), 0);
  EXPECT_EQ(KVGetSoundDevice()->getVolume(), 32);
}

// The table index is the resource id less 4000: WAVE 4000 fills entry 0, kPCM 4005 fills entry 5,
// and ids without a resource leave null.
TEST_F(SoundApiFixture, SamplesLoadFromWaveOrAdpcmAndUnloadSafely) {
  ASSERT_EQ(AuStartSound(), 0);
  KVSample** t = KVGetSampleTable();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t[0]);
  EXPECT_EQ(t[0]->waveData->kind, kKVSamplePcm);
  EXPECT_EQ(t[0]->waveData->rate, 11025);
  ASSERT_TRUE(t[5]);
  EXPECT_EQ(t[5]->waveData->kind, kKVSampleAdpcm);
  EXPECT_EQ(t[1], nullptr);
  int32_t ch = -1;
  ASSERT_EQ(KVGetSoundDevice()->playSample(t[5]->waveData, 1712, 30, &ch, 0), 0);
  EXPECT_EQ(t[5]->waveData->kind, kKVSamplePcm) << "decoded on first play";
  auto* multi = static_cast<AuMultichannelAudioDevice*>(KVGetSoundDevice());
  ASSERT_GE(ch, 0);
  EXPECT_FALSE(multi->getMixer()->voice(ch).idle());
  AuUnloadSampleResources();
  EXPECT_TRUE(multi->getMixer()->voice(ch).idle()) << "no voice keeps freed data";
  EXPECT_EQ(AuLoadSampleResources(), 0);
  // With no linked resources left to find, the reload reports an error, yet deactivating and
  // servicing the sound must still return 0.
  pf::setLinkedResources(nullptr);
  AuUnloadSampleResources();
  EXPECT_EQ(AuLoadSampleResources(), kKVErrFormatRefused);
  EXPECT_EQ(AuActivateSound(0), 0);
  EXPECT_EQ(AuServiceSound(), 0);
}

}  // namespace
