/*
 * Checks that the wave volume scales 16-bit samples in place, each call working on what the one
 * before left.
 */
#include <gtest/gtest.h>

#include "platform/pf_audio.h"

namespace {

TEST(WaveVolume, ScalesByTheLowWordAndLeavesFullVolumeExact) {
  int16_t s[4] = {32767, -32768, 1000, -3};
  ASSERT_TRUE(pf::waveOutSetVolume(0, 0xFFFFFFFFu));
  EXPECT_TRUE(pf::waveVolumeIsFull());
  pf::applyWaveVolume(s, 4);
  EXPECT_EQ(s[0], 32767);
  EXPECT_EQ(s[1], -32768);
  EXPECT_EQ(s[3], -3);
  ASSERT_TRUE(pf::waveOutSetVolume(0, 0x7FFF));  // the high word plays no part
  pf::applyWaveVolume(s, 4);
  // 0x7FFF of 0xFFFF is just under a half: 1000 comes to 499.99 and is expected as 500.
  EXPECT_EQ(s[2], 500);
  EXPECT_EQ(s[1], -16384);
  ASSERT_TRUE(pf::waveOutSetVolume(0, 0));
  pf::applyWaveVolume(s, 4);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(pf::waveOutGetVolume(0), 0u);
  EXPECT_FALSE(pf::waveOutSetVolume(1, 0));
  pf::waveOutSetVolume(0, 0xFFFFFFFFu);
}

}  // namespace
