#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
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

// Output and end state of a set of voices, reduced to one number, so that any
// change to the mixing arithmetic shows. Each sample lives in its own buffer
// of exactly its size, so the sanitizers see any read past its end.
struct VoiceSetup {
  uint8_t type;
  uint32_t bytes;
  int32_t loop;  // byte offset of the loop start, -1: none
  uint32_t step;
  int32_t volume;
  int32_t pan;
  uint32_t offset;
  uint32_t fraction;
};

struct MixCase {
  const char* name;
  bool stereo;
  int16_t voiceCount;
  std::vector<VoiceSetup> voices;
  int32_t frames;
  int32_t block;  // frames per render call
  uint32_t golden;
};

struct Lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  uint32_t below(uint32_t n) { return (next() >> 8) % n; }
};

void hashInto(uint32_t& h, uint32_t v) {
  for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
}

uint32_t mixHash(const MixCase& c, uint32_t h = 2166136261u) {
  AuMixer mixer;
  mixer.setOutputRate(22050);
  mixer.setStereo(c.stereo);
  mixer.setVoiceCount(c.voiceCount);
  std::vector<std::vector<uint8_t>> samples;
  Lcg rng{uint32_t(c.voices.size()) * 7919u + uint32_t(c.frames)};
  for (size_t i = 0; i < c.voices.size(); ++i) {
    const VoiceSetup& s = c.voices[i];
    samples.emplace_back(s.bytes);
    for (uint8_t& b : samples.back()) b = uint8_t(rng.next() >> 24);
    const uint8_t* p = samples.back().data();
    AuVoice& v = mixer.voice(int(i));
    v.setSample(p, p + s.bytes, s.loop < 0 ? nullptr : p + s.loop, 4096, s.type);
    v.trigger(1712);
    v.setOffset(s.offset);
    v.step = s.step;
    v.fraction = s.fraction;
    v.setVolume(s.volume);
    v.setPan(s.pan);
  }
  const int channels = c.stereo ? 2 : 1;
  std::vector<int16_t> out(size_t(c.block) * size_t(channels));
  for (int32_t done = 0; done < c.frames; done += c.block) {
    const int32_t k = std::min(c.block, c.frames - done);
    mixer.render(out.data(), k);
    for (int32_t i = 0; i < k * channels; ++i) hashInto(h, uint16_t(out[size_t(i)]));
  }
  for (size_t i = 0; i < c.voices.size(); ++i) {
    const AuVoice& v = mixer.voice(int(i));
    hashInto(h, v.position ? uint32_t(v.position - v.start) : 0xFFFFFFFFu);
    hashInto(h, v.fraction);
  }
  return h;
}

// Many voices of every kind: types, lengths, loops, steps (still, slow, fast,
// past the whole sample), volumes, pans, offsets and fractions.
std::vector<VoiceSetup> randomVoices(Lcg& rng, size_t n) {
  static const uint8_t kTypes[3] = {kAuSampleU8, kAuSampleS8, kAuSampleS16};
  std::vector<VoiceSetup> voices;
  for (size_t i = 0; i < n; ++i) {
    VoiceSetup s{};
    s.type = kTypes[rng.below(3)];
    s.bytes = 1 + rng.below(rng.below(4) == 0 ? 8 : 1500);
    s.loop = rng.below(2) ? -1 : int32_t(rng.below(s.bytes));
    switch (rng.below(6)) {
      case 0: s.step = rng.below(0x100); break;
      case 1: s.step = 0x10000; break;
      case 2: s.step = 0x20000 + rng.below(0x60000); break;
      case 3: s.step = rng.next(); break;
      default: s.step = rng.below(0x20000); break;
    }
    // Now and then a volume past the callers' 0..256, where the products need 32 bits.
    s.volume = rng.below(8) ? int32_t(rng.below(257)) : int32_t(rng.below(8001)) - 4000;
    s.pan = int32_t(rng.below(18)) - 1;
    s.offset = rng.below(4) ? 0 : rng.below(s.bytes + 4);
    s.fraction = rng.below(0x10000);
    voices.push_back(s);
  }
  return voices;
}

TEST(MixerOutput, TableOfVoiceSetupsMatchesItsChecksum) {
  const VoiceSetup loud16{kAuSampleS16, 64, 0, 0x10000, 256, 15, 0, 0};
  const std::vector<MixCase> cases = {
      {"u8 one-shot, one per frame", false, 1, {{kAuSampleU8, 100, -1, 0x10000, 64, 0, 0, 0}}, 300, 300, 125818086u},
      {"s8 loop at 1.5, stereo", true, 2, {{kAuSampleS8, 77, 10, 0x18000, 200, 3, 0, 0x8000}}, 500, 500, 1270438564u},
      {"s16 loop slow, stereo right", true, 4, {{kAuSampleS16, 300, 40, 0xC51F, 256, 15, 0, 0}}, 700, 700, 3701102894u},
      {"s16 one-shot ends mid-block", false, 4, {{kAuSampleS16, 211, -1, 0x24CCC, 90, 8, 6, 0}}, 300, 97, 300856297u},
      {"odd 16-bit length and loop", true, 3, {{kAuSampleS16, 99, 33, 0x13333, 128, 5, 0, 0}}, 400, 37, 1797124909u},
      {"one-sample loop, step 3.7", false, 1, {{kAuSampleU8, 40, 39, 0x3B333, 100, 0, 0, 0}}, 200, 200, 1269083619u},
      {"still voice and a sample jump", true, 2,
       {{kAuSampleS8, 50, -1, 0, 256, 10, 7, 0}, {kAuSampleU8, 50, 5, 0xFFFFFFFFu, 256, 2, 0, 0}}, 300, 300, 164640142u},
      {"clipping at both ends", true, 1, {loud16}, 64, 64, 3125574565u},
      {"clipping mono", false, 2, {loud16, loud16}, 64, 1, 3980189237u},
      {"fraction holding whole samples", true, 1, {{kAuSampleS16, 400, 100, 0x14000, 200, 6, 0, 0x3A000}}, 300, 300, 1164000023u},
      {"offset past the end", false, 2,
       {{kAuSampleU8, 30, -1, 0x10000, 64, 0, 30, 0}, {kAuSampleS16, 30, 8, 0x10000, 64, 0, 31, 0}}, 100, 100, 3200739868u},
      {"twenty voices, some idle", false, 20,
       {{kAuSampleU8, 500, 0, 0x8000, 40, 0, 0, 0}, {kAuSampleS16, 800, -1, 0x11000, 70, 0, 0, 0},
        {kAuSampleS8, 90, 30, 0x1F000, 20, 0, 0, 0}},
       2000, 441, 3249520283u},
  };
  for (const MixCase& c : cases) EXPECT_EQ(mixHash(c), c.golden) << c.name;
}

TEST(MixerOutput, RandomVoiceSetupsMatchTheirChecksum) {
  Lcg rng{12345};
  uint32_t h = 2166136261u;
  for (int round = 0; round < 120; ++round) {
    const size_t n = 1 + rng.below(32);
    MixCase c{"random", rng.below(2) != 0, int16_t(n + rng.below(uint32_t(33 - n))), randomVoices(rng, n),
              int32_t(1 + rng.below(1500)), 0, 0};
    static const int32_t kBlocks[5] = {1, 37, 128, 441, 4096};
    c.block = kBlocks[rng.below(5)];
    h = mixHash(c, h);
  }
  EXPECT_EQ(h, 3046986996u);
}

// Wide fetches (a gather reads four bytes per sample, or one load 32) are not
// seen by the sanitizers, so each sample here ends where an unreadable page
// begins: one byte too far stops the test.
TEST(MixerOutput, WideFetchesStayInsideASampleEndingAtAGuardPage) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  uint8_t* const data = static_cast<uint8_t*>(map);
  uint8_t* const guard = data + page;
  Lcg rng{4242};
  for (size_t i = 0; i < page; ++i) data[i] = uint8_t(rng.next() >> 24);
  ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
  // Steps from below one sample to far apart, at every fraction of a few.
  const uint32_t steps[] = {0x8000, 0x10000, 0x1C000, 0x24CCC, 0x3B333, 0x48000, 0x90000, 0x123456, 0x400000};
  int16_t out[2 * 300];
  for (uint8_t type : {kAuSampleU8, kAuSampleS8, kAuSampleS16}) {
    for (bool stereo : {false, true}) {
      for (uint32_t step : steps) {
        for (uint32_t bytes : {40u, 97u, 256u, 1001u}) {
          for (uint32_t fraction = 0; fraction < 0x10000; fraction += 0x1999) {
            AuMixer mixer;
            mixer.setOutputRate(22050);
            mixer.setStereo(stereo);
            // Two voices of one kind, which the mixer may take together.
            mixer.setVoiceCount(2);
            for (int i = 0; i < 2; ++i) {
              AuVoice& v = mixer.voice(i);
              v.setSample(guard - bytes, guard, nullptr, 4096, type);
              v.trigger(1712);
              v.step = step;
              v.fraction = (fraction + uint32_t(i) * 0x5000) & 0xFFFF;
              v.setVolume(100);
              v.setPan(4 + i);
            }
            for (int k = 0; k < 20 && !(mixer.voice(0).idle() && mixer.voice(1).idle()); ++k) mixer.render(out, 300);
            EXPECT_TRUE(mixer.voice(0).idle() && mixer.voice(1).idle()) << int(type) << " " << step << " " << bytes;
          }
        }
      }
    }
  }
  munmap(map, 2 * page);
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
