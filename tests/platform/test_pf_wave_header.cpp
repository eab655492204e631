#include <gtest/gtest.h>

#include <cstring>

#include "platform/pf_wave_header.h"

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The shapes the three writers use: the headless audio out and the module
// renderer (16-bit stereo), the synthesiser (mono, 8 or 16 bits, where an
// odd 8-bit data chunk carries a pad byte the RIFF size counts).
TEST(WaveHeader, DescribesEachWritersSamples) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t dataBytes;
    uint32_t riffSize, byteRate;
    uint16_t blockAlign;
  };
  const Case cases[] = {
      {2, 22050, 16, 88200, 88236, 88200, 4},
      {1, 11025, 16, 2000, 2036, 22050, 2},
      {1, 11025, 8, 1001, 1038, 11025, 1},
      {2, 44100, 16, 0, 36, 176400, 4},
  };
  for (const Case& c : cases) {
    uint8_t h[pf::kWaveHeaderSize];
    std::memset(h, 0xAA, sizeof h);
    pf::writeWaveHeader(h, c.channels, c.rate, c.bits, c.dataBytes);
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.dataBytes);
    EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
    EXPECT_EQ(le32(h + 4), c.riffSize);
    EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(h + 16), 16u);
    EXPECT_EQ(le16(h + 20), 1);  // PCM
    EXPECT_EQ(le16(h + 22), c.channels);
    EXPECT_EQ(le32(h + 24), c.rate);
    EXPECT_EQ(le32(h + 28), c.byteRate);
    EXPECT_EQ(le16(h + 32), c.blockAlign);
    EXPECT_EQ(le16(h + 34), c.bits);
    EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
    EXPECT_EQ(le32(h + 40), c.dataBytes);
  }
}

}  // namespace
