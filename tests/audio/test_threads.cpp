// Track changes, sound effects and volume changes on the main thread while
// another thread plays the output: run under ThreadSanitizer by ./dev tsan.
#include <atomic>
#include <thread>

#include "audio/au_audio_device.h"
#include "platform/pf_audio.h"
#include "tests/audio/song_fixture.h"

namespace {
using namespace autest;

TEST(Threads, SwitchingTracksWhileTheOutputRenders) {
  kvmod::Module m = basicModule(6, 32);
  m.patterns.emplace_back(32, 6);
  m.orders = {0, 1, 0, 1};
  // Notes fall on every fourth row, in pattern 0 and pattern 1 by turns, so either track position
  // has voices starting.
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 32; r += 4) m.patterns[size_t(r / 4 % 2)].at(r, c) = kvmod::Cell{60 + c, 1, 40, 0, 0};
  auto song = loadSong<AuImpulseTrackerSong>(kvmod::writeIT(m));

  AuWin32AudioDevice device;
  ASSERT_EQ(device.init(), 0);
  device.setStereo(true);
  ASSERT_EQ(device.setActive(true), 0);
  std::unique_ptr<AuSongPlayer> player(song->createPlayer());
  player->effectVoiceCount = 4;
  ASSERT_EQ(player->attachDevice(&device), 0);

  std::vector<uint8_t> pcm(44 + 3000, 200);
  // The literal contains zero bytes, so it is copied by count: 40 bytes, up to the data chunk's
  // length.
  const char* h = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0data";
  for (int i = 0; i < 40; ++i) pcm[i] = uint8_t(h[i]);
  pcm[40] = uint8_t(3000 & 255);
  pcm[41] = uint8_t(3000 >> 8);
  KVWaveData effect;
  ASSERT_EQ(effect.attach(pcm.data(), uint32_t(pcm.size()), kKVSamplePcm), 0);

  std::atomic<bool> stop{false};
  // Checks from here to the join must not return early: a std::thread destroyed while joinable
  // ends the program, so they are EXPECT.
  std::thread output([&] {
    while (!stop) pf::headlessAudioPumpFrames(700);
  });
  // Until the output has been refilled a good many times in between.
  for (int i = 0; i < 200 || (device.refillCount() < 40 && i < 2000000); ++i) {
    // The output can run with no song between these two calls.
    player->setSong(nullptr);
    player->setSong(song.get());
    player->reset();
    player->setOrderPosition(i % 4);
    player->setVolume(64 + i % 64);
    int32_t ch;
    EXPECT_GE(device.playSample(&effect, 1712, uint16_t(i), &ch, 0), 0);
    EXPECT_GE(device.setVolume(100 + i % 50), 0);
    // The mixer is touched directly here, so the device lock is held.
    device.lock();
    device.getMixer()->voice(0).setPan(i % 16);
    device.unlock();
  }
  // Set before the join, which would otherwise wait for ever.
  stop = true;
  output.join();
  EXPECT_GE(device.refillCount(), 40u);
  player.reset();
  EXPECT_GE(device.setActive(false), 0);
}

}  // namespace
