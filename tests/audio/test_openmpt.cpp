// Our players against Debian's openmpt123 (libopenmpt) on small modules that
// use only rules both agree on: held-note pitch and the loudness per row.
#include <cmath>
#include <string>

#include "tests/audio/openmpt_fixture.h"
#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;

constexpr int kRate = kOpenmptRate;

std::vector<float> renderOurs(std::unique_ptr<AuSong> song, size_t frames) {
  AuMixer mixer;
  mixer.setOutputRate(kRate);
  std::unique_ptr<AuSongPlayer> player(song->createPlayer());
  player->effectVoiceCount = 0;
  player->setMixer(&mixer);
  player->setSong(song.get());
  std::vector<int16_t> pcm(frames);
  for (size_t done = 0; done < frames; done += 2560)
    mixer.render(pcm.data() + done, int32_t(std::min<size_t>(2560, frames - done)));
  player->setSong(nullptr);
  return std::vector<float>(pcm.begin(), pcm.end());
}

kvmod::Sample sine() {
  kvmod::Sample s;
  s.c5speed = 8363 * 4;
  for (int i = 0; i < 4096; ++i) s.data.push_back(int16_t(8000 * std::sin(2 * M_PI * i / 64.0)));
  s.loop = true;
  s.loopEnd = 4096;
  return s;
}

// One voice of held notes, two voices of volume changes; speed 6, tempo 125.
kvmod::Module comparisonModule(bool it, bool pitchOnly) {
  kvmod::Module m;
  m.name = "cmp";
  m.pans = {32, 32};
  m.orders = {0};
  m.patterns.emplace_back(32, 2);
  m.samples.push_back(sine());
  const int base = it ? 60 : 48;  // the same pitch: IT C-5 is S3M C-4
  const int melody[] = {0, 7, 12, 4, 9, 2, 11, 5};
  for (int i = 0; i < 8; ++i) {
    kvmod::Cell& c = m.patterns[0].at(4 * i, 0);
    c.note = base + melody[i];
    c.instrument = 1;
    if (pitchOnly) continue;
    c.volume = 64 - 6 * i;
    m.patterns[0].at(4 * i + 2, 0).volume = 20 + 5 * i;
  }
  if (pitchOnly) return m;
  m.patterns[0].at(8, 1).note = base - 12;
  m.patterns[0].at(8, 1).instrument = 1;
  m.patterns[0].at(8, 1).volume = 40;
  m.patterns[0].at(20, 1).note = 254;
  return m;
}

void compare(const std::vector<uint8_t>& bytes, std::unique_ptr<AuSong> song, const char* ext, bool pitchOnly) {
  const size_t rowFrames = 441 * 6;
  auto ref = renderOpenmpt(bytes, ext);
  ASSERT_GE(ref.size(), rowFrames * 32);
  auto ours = renderOurs(std::move(song), rowFrames * 32);
  for (int i = 0; i < 8 && pitchOnly; ++i) {
    size_t a = size_t(4 * i) * rowFrames + 200, b = a + 4 * rowFrames - 400;
    double want = frequency(ref, a, b), got = frequency(ours, a, b);
    ASSERT_GT(want, 0);
    EXPECT_NEAR(got / want, 1.0, 0.01) << "note " << i << ": " << got << " Hz vs " << want << " Hz";
  }
  if (pitchOnly) return;
  auto r1 = loudness(ref, rowFrames, 32), r2 = loudness(ours, rowFrames, 32);
  for (int i = 0; i < 32; ++i) EXPECT_NEAR(r2[i], r1[i], 0.08) << "row " << i;
}

TEST(OpenmptComparison, ImpulseTracker) {
  if (!haveOpenmpt()) GTEST_SKIP() << "openmpt123 missing";
  for (bool pitchOnly : {true, false}) {
    auto bytes = kvmod::writeIT(comparisonModule(true, pitchOnly));
    compare(bytes, loadSong<AuImpulseTrackerSong>(bytes), "it", pitchOnly);
  }
}

TEST(OpenmptComparison, ScreamTracker3) {
  if (!haveOpenmpt()) GTEST_SKIP() << "openmpt123 missing";
  for (bool pitchOnly : {true, false}) {
    kvmod::Module m = comparisonModule(false, pitchOnly);
    m.globalVolume = 64;
    auto bytes = kvmod::writeS3M(m);
    compare(bytes, loadSong<AuScreamTrackerSong>(bytes), "s3m", pitchOnly);
  }
}

// ---- one module per sample or timing rule --------------------------------

// A sine of `period` samples, `frames` long.
std::vector<int16_t> sineWave(size_t frames, double period, double amplitude = 12000) {
  std::vector<int16_t> v;
  for (size_t i = 0; i < frames; ++i) v.push_back(int16_t(amplitude * std::sin(2 * M_PI * double(i) / period)));
  return v;
}

// One channel, 32 rows, a note every 8 rows (C, G, C', F); the sample and
// tempo come from the case.
kvmod::Module noteModule(bool it, const kvmod::Sample& sample, int tempo) {
  kvmod::Module m;
  m.name = "rule";
  m.tempo = tempo;
  m.pans = {32};
  m.orders = {0};
  m.globalVolume = it ? 128 : 64;
  m.patterns.emplace_back(32, 1);
  m.samples.push_back(sample);
  const int base = it ? 60 : 48;
  const int melody[] = {0, 7, 12, 5};
  for (int i = 0; i < 4; ++i) {
    kvmod::Cell& c = m.patterns[0].at(8 * i, 0);
    c.note = base + melody[i];
    c.instrument = 1;
  }
  return m;
}

struct RuleCase {
  const char* what;
  bool it;
  kvmod::Sample sample;
  int tempo = 125;
  bool s3mSigned = false;
  double pitchTolerance = 0.01;
};

std::vector<RuleCase> ruleCases() {
  std::vector<RuleCase> cases;
  auto add = [&](const char* what, bool it, kvmod::Sample s, int tempo = 125, bool s3mSigned = false,
                 double pitchTolerance = 0.01) {
    cases.push_back({what, it, std::move(s), tempo, s3mSigned, pitchTolerance});
  };
  kvmod::Sample held;  // a looped sine: the pitch and the time of each note
  held.c5speed = 8363 * 4;
  held.data = sineWave(4096, 64);
  held.loop = true;
  held.loopEnd = 4096;
  for (int tempo : {62, 99, 150}) {
    add("IT tempo", true, held, tempo);
    add("S3M tempo", false, held, tempo);
  }
  // A one-shot of 1.5 rows at C: its length and sign. It ends on a zero
  // crossing, as openmpt smooths a sample that stops short of zero.
  kvmod::Sample shot = held;
  shot.data = sineWave(6016, 64);
  shot.loop = false;
  shot.wide = true;
  add("S3M 16-bit unsigned", false, shot);
  add("S3M 16-bit signed", false, shot, 125, true);
  kvmod::Sample narrow = shot;
  narrow.wide = false;
  add("S3M 8-bit signed", false, narrow, 125, true);
  kvmod::Sample looped = held;  // loops over the first half; the second is another pitch
  std::vector<int16_t> high = sineWave(2048, 16, 20000);
  std::copy(high.begin(), high.end(), looped.data.begin() + 2048);
  looped.loopEnd = 2048;
  add("IT loop end", true, looped);
  add("S3M loop end", false, looped);
  looped.wide = true;
  add("IT 16-bit loop end", true, looped);
  add("S3M 16-bit loop end", false, looped);
  kvmod::Sample fast = held;  // C speed above 16 bits
  fast.c5speed = 96000;
  fast.data = sineWave(8192, 256);
  fast.loopEnd = 8192;
  // The mixer's integer pitch step leaves up to 2.5 % error at such speeds;
  // cut to 16 bits the pitch would be three times too low.
  add("IT C speed 96000", true, fast, 125, false, 0.025);
  add("S3M C speed 96000", false, fast, 125, false, 0.025);
  for (bool wide : {false, true})
    for (bool second : {false, true}) {
      kvmod::Sample packed = shot;
      packed.data = sineWave(40000, 64);
      for (int i = 0; i < int(packed.data.size()); ++i)  // quiet, loud and noisy stretches
        packed.data[i] = int16_t(packed.data[i] * (1 + (i / 3000) % 3) / 3 + ((i / 5000) % 2 ? (i * 7919) % 4001 - 2000 : 0));
      packed.wide = wide;
      packed.compressed = true;
      packed.secondDelta = second;
      add(wide ? (second ? "IT 2.15 16-bit" : "IT 2.14 16-bit") : (second ? "IT 2.15 8-bit" : "IT 2.14 8-bit"), true,
          packed);
    }
  return cases;
}

// Each note's pitch, the loudness of every half row and the waveform of the
// first note (which shows the sign) agree with openmpt.
TEST(OpenmptComparison, SampleAndTimingRules) {
  if (!haveOpenmpt()) GTEST_SKIP() << "openmpt123 missing";
  for (const RuleCase& c : ruleCases()) {
    SCOPED_TRACE(c.what + std::string(" at tempo ") + std::to_string(c.tempo));
    kvmod::Module m = noteModule(c.it, c.sample, c.tempo);
    m.s3mSignedSamples = c.s3mSigned;
    const auto bytes = c.it ? kvmod::writeIT(m) : kvmod::writeS3M(m);
    const double rowFrames = 6 * kRate * 2.5 / c.tempo;
    const size_t total = size_t(32 * rowFrames);
    const auto ref = renderOpenmpt(bytes, c.it ? "it" : "s3m");
    ASSERT_GE(ref.size(), total);
    std::unique_ptr<AuSong> song;
    if (c.it) song = loadSong<AuImpulseTrackerSong>(bytes);
    else song = loadSong<AuScreamTrackerSong>(bytes);
    const auto ours = renderOurs(std::move(song), total);
    if (c.sample.compressed) {
      kvmod::Module plain = m;
      plain.samples[0].compressed = false;
      EXPECT_EQ(renderOpenmpt(kvmod::writeIT(plain), "it"), ref) << "openmpt hears the packed data as the plain data";
    }
    for (int i = 0; i < 4; ++i) {
      const size_t a = size_t(8 * i * rowFrames);
      // Pitch while the note sounds (a one-shot lasts at least 0.7 rows).
      const size_t from = a + 100, to = a + size_t(0.7 * rowFrames);
      const double want = frequency(ref, from, to), got = frequency(ours, from, to);
      ASSERT_GT(want, 0) << "note " << i;
      EXPECT_NEAR(got / want, 1.0, c.pitchTolerance) << "note " << i << ": " << got << " Hz vs " << want << " Hz";
    }
    // The first note starts at frame 0 in both renders: the same waveform
    // (not its mirror image) plays. Later notes may start a few frames
    // apart, as openmpt drops each tick's fraction.
    double dot = 0, e1 = 0, e2 = 0;
    for (size_t k = 0; k < 400; ++k) {
      dot += double(ref[k]) * ours[k];
      e1 += double(ref[k]) * ref[k];
      e2 += double(ours[k]) * ours[k];
    }
    EXPECT_GT(dot / std::sqrt(e1 * e2 + 1), 0.8) << "the first note starts with the same waveform";
    const auto r1 = loudness(ref, size_t(rowFrames / 2), 64), r2 = loudness(ours, size_t(rowFrames / 2), 64);
    for (int k = 0; k < 64; ++k) EXPECT_NEAR(r2[k], r1[k], 0.1) << "half row " << k;
  }
}

}  // namespace
