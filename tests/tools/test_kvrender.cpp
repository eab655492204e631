// The render tool's WAV writer: its header, and output written block by block
// equal to one render of the same length.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_mixer.h"
#include "tools/kvrender/wav_render.h"

namespace {

// Puts the bytes together lowest first, so the result does not depend on the host's byte order:
// 0x22, 0x56, 0, 0 gives 22050. The four reads are unchecked, so the caller has to assert the size
// first.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A looping 16-bit voice panned off centre, so left and right differ.
void startVoice(AuMixer& mixer, const std::vector<uint8_t>& sample, bool stereo) {
  mixer.setOutputRate(22050);
  mixer.setStereo(stereo);
  mixer.setVoiceCount(1);
  AuVoice& v = mixer.voice(0);
  v.setSample(sample.data(), sample.data() + sample.size(), sample.data() + 100, 4096, kAuSampleS16);
  v.setVolume(200);
  v.setPan(3);
  v.trigger(1712);
  // Set after trigger, so the pitch step the render starts from is this value.
  v.step = 0x17333;
}

TEST(KvRender, BlocksWriteWhatOneRenderGives) {
  std::vector<uint8_t> sample(3001);
  // The i / 7 term keeps the pattern from repeating every 256 bytes, as i * 37 alone would once
  // cut to a byte.
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = uint8_t(i * 37 + i / 7);
  const std::string path = std::string(KV_BUILD_DIR) + "/kvrender_test.wav";
  for (int channels : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "channels " << int(channels));
    const uint64_t frames = 70000;  // two whole blocks and part of a third
    // Two mixers with the same setup, because rendering moves a voice on: a second render from one
    // mixer would not start at the same sample.
    AuMixer blocked, whole;
    startVoice(blocked, sample, channels == 2);
    startVoice(whole, sample, channels == 2);
    ASSERT_TRUE(kvrender::renderWav(path, blocked, frames, channels, 22050));
    std::vector<int16_t> expect(size_t(frames) * size_t(channels));
    whole.render(expect.data(), int32_t(frames));

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fatal, because the reads below index the header and samples without a check. 70000 mono
    // frames make 44 + 140000 bytes.
    ASSERT_EQ(file.size(), 44 + expect.size() * 2) << channels;
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes, hence 36 and not 44.
    EXPECT_EQ(le32(file, 4), 36 + expect.size() * 2);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(file[22], channels);
    EXPECT_EQ(le32(file, 24), 22050u);
    EXPECT_EQ(le32(file, 28), 22050u * uint32_t(channels) * 2);
    EXPECT_EQ(file[32], channels * 2);
    EXPECT_EQ(file[34], 16);
    EXPECT_EQ(le32(file, 40), expect.size() * 2);
    // Mismatches are counted, so a broken render reports one number and not thousands of failures.
    size_t differing = 0;
    for (size_t i = 0; i < expect.size(); ++i)
      if (int16_t(file[44 + 2 * i] | file[45 + 2 * i] << 8) != expect[i]) ++differing;
    EXPECT_EQ(differing, 0u) << channels;
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(kvrender::renderWav("/nonexistent-folder/x.wav", *std::make_unique<AuMixer>(), 10, 2, 22050));
}

}  // namespace
