// A headless run writes what it plays to a WAV file: one 10 ms tick of the
// virtual clock is 220.5 frames of 22050 Hz stereo. What it writes is the
// title's track, as openmpt plays that track.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/audio/openmpt_fixture.h"

namespace {
namespace fs = std::filesystem;

TEST(AudioOut, HeadlessRunWritesTheTitleMusic) {
  const fs::path dir = fs::temp_directory_path() / ("kvaudio-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "tick 600\n";
  const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + (dir / "s.txt").string() +
                          " --savedir " + (dir / "save").string() + " --installdir " KV_BUILD_DIR "/data --audio-out " +
                          (dir / "out.wav").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(dir / "out.wav", std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(b[22], 2);
  const uint32_t data = uint32_t(b[40] | (b[41] << 8) | (b[42] << 16) | (uint32_t(b[43]) << 24));
  ASSERT_EQ(data, b.size() - 44);
  // The game starts its music at start-up and the title switches to its own
  // track; each change of track waits 100 ms.
  EXPECT_NEAR(double(data) / 4, 6.2 * 22050, 6 * 22050 * 0.02) << "six seconds of sound and the music's two waits";

  if (!autest::haveOpenmpt()) GTEST_SKIP() << "openmpt123 missing";
  std::vector<float> mono;
  for (size_t i = 44; i + 3 < b.size(); i += 4)
    mono.push_back((float(int16_t(b[i] | (b[i + 1] << 8))) + float(int16_t(b[i + 2] | (b[i + 3] << 8)))) / 2);
  std::ifstream m(KV_BUILD_DIR "/data/maralto2-music.it", std::ios::binary);
  const std::vector<uint8_t> module((std::istreambuf_iterator<char>(m)), std::istreambuf_iterator<char>());
  constexpr int kTitleTrack = 2;
  const auto ref = autest::renderOpenmpt(module, "it", "--subsong " + std::to_string(kTitleTrack) + " --end-time 6");
  // Both start with the track's first note: line them up there.
  auto onset = [](const std::vector<float>& s) {
    return size_t(std::find_if(s.begin(), s.end(), [](float v) { return v != 0; }) - s.begin());
  };
  const size_t a = onset(mono), r = onset(ref);
  ASSERT_LT(a, 22050u) << "the music starts within a second";
  ASSERT_LT(r, 22050u);
  const std::vector<float> heard(mono.begin() + std::ptrdiff_t(a), mono.end());
  const std::vector<float> wanted(ref.begin() + std::ptrdiff_t(r), ref.end());
  const size_t frames = std::min(heard.size(), wanted.size()), beat = 22050 / 20, phrase = 22050 / 4;
  ASSERT_GT(frames, 22050u * 5);
  EXPECT_GT(autest::correlation(autest::loudness(wanted, beat, frames / beat), autest::loudness(heard, beat, frames / beat)),
            0.75)
      << "the same rhythm";
  const auto x = autest::loudness(wanted, phrase, frames / phrase), y = autest::loudness(heard, phrase, frames / phrase);
  double mean = 0;
  for (size_t i = 0; i < x.size(); ++i) mean += std::abs(x[i] - y[i]) / double(x.size());
  EXPECT_LT(mean, 0.08) << "the same phrasing";
}

}  // namespace
