#include <gtest/gtest.h>

#include <vector>

#include "audio/au_mixer.h"

namespace {

struct MixerFixture : ::testing::Test {
  AuMixer mixer;
  std::vector<uint8_t> data;
  void SetUp() override {
    mixer.setOutputRate(22050);
    mixer.setVoiceCount(4);
  }
  // A voice at exactly one input sample per output frame.
  AuVoice& playAtOwnRate(int i, const uint8_t* s, size_t n, const uint8_t* loop, uint8_t type, int volume) {
    AuVoice& v = mixer.voice(i);
    v.setSample(s, s + n, loop, kAuEffectFactorNumerator / 22050, type);
    v.setVolume(volume);
    v.trigger(1712);
    v.step = 0x10000;
    return v;
  }
};

TEST_F(MixerFixture, GoldenFullScaleMonoAndPanSplit) {
  data.assign(64, 255);  // unsigned 8-bit full scale: +127
  playAtOwnRate(0, data.data(), data.size(), data.data(), kAuSampleU8, 64);
  int16_t out[8];
  mixer.render(out, 8);
  EXPECT_EQ(out[0], (192 * (127 * 64)) >> 6);  // 24384 with 4 voices
  EXPECT_EQ(out[0], 24384);

  mixer.setStereo(true);
  mixer.voice(0).setPan(8);
  int16_t st[4];
  mixer.render(st, 2);
  EXPECT_EQ(st[0], int16_t((192 * ((7 * 127 * 64) / 16)) >> 5));
  EXPECT_EQ(st[1], int16_t((192 * ((8 * 127 * 64) / 16)) >> 5));
  mixer.voice(0).setPan(99);
  EXPECT_EQ(mixer.voice(0).pan, 15);
  mixer.voice(0).setPan(-3);
  EXPECT_EQ(mixer.voice(0).pan, 0);
}

TEST_F(MixerFixture, SixteenBitSoundsAlikeInMonoAndStereo) {
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 32; ++i) {
    int16_t s = int16_t(i * 1000 - 16000);
    pcm.push_back(uint8_t(s));
    pcm.push_back(uint8_t(s >> 8));
  }
  playAtOwnRate(0, pcm.data(), pcm.size(), nullptr, kAuSampleS16, 64);
  int16_t mono[16];
  mixer.render(mono, 16);
  playAtOwnRate(0, pcm.data(), pcm.size(), nullptr, kAuSampleS16, 64);
  mixer.setStereo(true);
  mixer.voice(0).setPan(8);
  int16_t st[32];
  mixer.render(st, 16);
  // Centre pan: the right side carries 8/16 at twice the gain, the left 7/16.
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(st[2 * i + 1], mono[i], 8) << i;
    EXPECT_NEAR(st[2 * i], mono[i] * 7 / 8, 8) << i;
  }
}

TEST_F(MixerFixture, OneShotEndsMidChunkAndLoopReturns) {
  data.assign(100, 200);
  AuVoice& v = playAtOwnRate(0, data.data(), data.size(), nullptr, kAuSampleU8, 64);
  std::vector<int16_t> out(256);
  mixer.render(out.data(), 256);
  EXPECT_NE(out[99], 0);
  EXPECT_EQ(out[100], 0);
  EXPECT_TRUE(v.idle());

  std::vector<uint8_t> loop(10);
  for (int i = 0; i < 10; ++i) loop[i] = uint8_t(128 + i * 10);
  playAtOwnRate(1, loop.data(), loop.size(), loop.data() + 5, kAuSampleU8, 64);
  mixer.render(out.data(), 20);
  // 0..9, then 5..9 over and over
  for (int i = 0; i < 20; ++i) {
    int idx = i < 10 ? i : 5 + (i - 10) % 5;
    EXPECT_EQ(out[i], int16_t((192 * (idx * 10 * 64)) >> 6)) << i;
  }
}

TEST_F(MixerFixture, PitchRulesAndGuards) {
  data.assign(16, 128);
  AuVoice& v = mixer.voice(0);
  v.setSample(data.data(), data.data() + 16, nullptr, 0, kAuSampleU8);
  v.trigger(1712);
  EXPECT_TRUE(v.idle());  // factor 0 cannot sound

  v.setSample(data.data(), data.data() + 16, nullptr, 4281, kAuSampleU8);
  v.setPeriod(1712);
  const uint32_t step = v.step;
  const int32_t half = v.halfPeriod;
  v.setPeriod(1);  // d == 0: nothing changes
  EXPECT_EQ(v.step, step);
  EXPECT_EQ(v.halfPeriod, half);
  v.setPeriod(-400);  // negative (a deep vibrato): ignored too
  EXPECT_EQ(v.step, step);

  // A slow sample of a large factor: the product needs 64 bits.
  v.setSample(data.data(), data.data() + 16, nullptr, 400000, kAuSampleU8);
  v.setPeriod(2 * 27392);
  EXPECT_EQ(v.halfPeriod, 27392);
  EXPECT_GT(v.step, 0u);

  v.setSample(data.data(), data.data() + 16, nullptr, 4055, kAuSampleU8);
  v.setNote(5, 0);  // a tracker C-4
  EXPECT_EQ(v.halfPeriod, 856);
  v.setNote(40, 0);  // octave 32 or more gives period 0: pitch kept
  EXPECT_EQ(v.halfPeriod, 856);
}

TEST_F(MixerFixture, NeverReadsPastTheSample) {
  // Odd 16-bit size: the last lone byte is never read as half a sample.
  std::vector<uint8_t> odd(7, 0x40);
  AuVoice& v = playAtOwnRate(0, odd.data(), odd.size(), nullptr, kAuSampleS16, 256);
  EXPECT_EQ(v.end - v.start, 6);
  int16_t out[8];
  mixer.render(out, 8);
  EXPECT_TRUE(v.idle());

  data.assign(50, 200);
  playAtOwnRate(1, data.data(), data.size(), nullptr, kAuSampleU8, 64);
  mixer.voice(1).setOffset(50);
  EXPECT_TRUE(mixer.voice(1).idle());
  playAtOwnRate(1, data.data(), data.size(), data.data() + 10, kAuSampleU8, 64);
  mixer.voice(1).setOffset(5000);
  EXPECT_EQ(mixer.voice(1).position, data.data() + 10);

  // A huge step jumps past the end at once and stops cleanly.
  AuVoice& fast = playAtOwnRate(2, data.data(), data.size(), nullptr, kAuSampleU8, 64);
  fast.step = 0xFFFFFFFFu;
  mixer.render(out, 4);
  EXPECT_TRUE(fast.idle());
}

struct Spacing {
  std::vector<int32_t> elapsed;
  int32_t answer = 441;
};

int32_t recordTick(AuMixer*, void* arg, int32_t elapsed) {
  auto* s = static_cast<Spacing*>(arg);
  s->elapsed.push_back(elapsed);
  return s->answer;
}

TEST_F(MixerFixture, CallbackSpacingIsIndependentOfBlockSize) {
  for (int block : {1, 37, 128, 256, 441, 1000, 2560}) {
    Spacing s;
    mixer.setTickCallback(&recordTick, &s);
    std::vector<int16_t> out(size_t(block) * 2);
    int total = 0;
    while (total < 441 * 10 + 1) {
      mixer.render(out.data(), block);
      total += block;
    }
    ASSERT_GE(s.elapsed.size(), 11u) << block;
    EXPECT_EQ(s.elapsed[0], 0) << "first call before the first frame";
    for (size_t i = 1; i < s.elapsed.size(); ++i) EXPECT_EQ(s.elapsed[i], 441) << block;
  }
}

TEST_F(MixerFixture, CallbackAskingForNothingCannotSpin) {
  Spacing s;
  s.answer = 0;
  mixer.setTickCallback(&recordTick, &s);
  int16_t out[64];
  mixer.render(out, 64);
  EXPECT_EQ(s.elapsed.size(), 64u);  // one call per frame at most
  s.answer = -5;
  s.elapsed.clear();
  mixer.render(out, 10);
  EXPECT_EQ(s.elapsed.size(), 10u);
}

}  // namespace
