// Our players against Debian's openmpt123 (libopenmpt) on small modules that
// use only rules both agree on: held-note pitch and the loudness per row.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;

constexpr int kRate = 22050;

bool haveOpenmpt() { return std::system("openmpt123 --short-version >/dev/null 2>&1") == 0; }

std::vector<float> readWavMono(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> out;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t size = uint32_t(b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) | (uint32_t(b[at + 7]) << 24));
    if (std::memcmp(&b[at], "data", 4) == 0) {
      for (size_t i = at + 8; i + 1 < b.size() && i < at + 8 + size; i += 2)
        out.push_back(float(int16_t(b[i] | (b[i + 1] << 8))));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

std::vector<float> renderOpenmpt(const std::vector<uint8_t>& module, const char* ext) {
  std::string path = ::testing::TempDir() + "/kv_cmp." + ext;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(module.data(), 1, module.size(), f);
  std::fclose(f);
  std::string cmd = "openmpt123 --quiet --render --force --no-float --channels 1 --samplerate 22050 "
                    "--filter 1 --ramping 0 " + path + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return readWavMono(path + ".wav");
}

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

// Frequency from rising zero crossings in [from, to).
double frequency(const std::vector<float>& s, size_t from, size_t to) {
  size_t first = 0, last = 0, n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (n == 0) first = i;
      last = i;
      ++n;
    }
  return n > 1 ? double(n - 1) * kRate / double(last - first) : 0;
}

std::vector<double> rowRms(const std::vector<float>& s, size_t rowFrames, int rows) {
  std::vector<double> r;
  for (int i = 0; i < rows; ++i) {
    double sum = 0;
    size_t a = size_t(i) * rowFrames, b = std::min(s.size(), a + rowFrames);
    for (size_t k = a; k < b; ++k) sum += double(s[k]) * s[k];
    r.push_back(b > a ? std::sqrt(sum / double(b - a)) : 0);
  }
  double peak = *std::max_element(r.begin(), r.end());
  for (double& v : r) v = peak > 0 ? v / peak : 0;
  return r;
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
  auto r1 = rowRms(ref, rowFrames, 32), r2 = rowRms(ours, rowFrames, 32);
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

}  // namespace
