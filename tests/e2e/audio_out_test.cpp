// A headless run writes what it plays to a WAV file: one 10 ms tick of the
// virtual clock is 220.5 frames of 22050 Hz stereo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

TEST(AudioOut, HeadlessRunWritesItsSound) {
  const fs::path dir = fs::temp_directory_path() / ("kvaudio-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "tick 200\n";
  const std::string cmd = std::string(KV_BUILD_DIR) + "/game/maralto2 --headless --script " + (dir / "s.txt").string() +
                          " --savedir " + (dir / "save").string() + " --installdir " KV_BUILD_DIR "/data --audio-out " +
                          (dir / "out.wav").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(dir / "out.wav", std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(b[22], 2);
  const uint32_t data = uint32_t(b[40] | (b[41] << 8) | (b[42] << 16) | (uint32_t(b[43]) << 24));
  EXPECT_EQ(data, b.size() - 44);
  // The game starts its music at start-up and the title switches to its own
  // track; each change of track waits 100 ms.
  EXPECT_NEAR(double(data) / 4, 2.2 * 22050, 2 * 22050 * 0.02) << "two seconds of sound and the music's two waits";
  fs::remove_all(dir);
}

}  // namespace
