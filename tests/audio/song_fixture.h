// Small modules made with our writer, and a harness that drives a player
// tick by tick as the mixer would.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/au_it_player.h"
#include "audio/au_mixer.h"
#include "audio/au_song.h"
#include "audio/au_st3_player.h"
#include "tools/kvmod/kvmod_writer.h"

namespace autest {

// A square wave of 32 samples a period, low half first, so at the default c5 of 8363 it sounds at
// about 261 Hz. With n = 1000 the last half-wave is cut to 8 samples, so the loop seam joins two
// low stretches.
inline kvmod::Sample squareSample(size_t n = 1000, bool loop = true, uint32_t c5 = 8363) {
  kvmod::Sample s;
  s.name = "square";
  s.c5speed = c5;
  for (size_t i = 0; i < n; ++i) s.data.push_back(int16_t((i / 16) % 2 ? 20000 : -20000));
  s.loop = loop;
  s.loopBegin = 0;
  s.loopEnd = uint32_t(n);
  return s;
}

// One pattern (more can be added), `channels` channels, one sample.
inline kvmod::Module basicModule(int channels = 2, int rows = 64) {
  kvmod::Module m;
  m.name = "test";
  m.speed = 6;
  m.tempo = 125;
  for (int c = 0; c < channels; ++c) m.pans.push_back(32);
  m.orders = {0};
  m.patterns.emplace_back(rows, channels);
  m.samples.push_back(squareSample());
  return m;
}

template <class Song>
std::unique_ptr<Song> loadSong(const std::vector<uint8_t>& bytes) {
  auto s = std::make_unique<Song>();
  // A failed load marks the test as failed but does not stop it; the song is returned all the
  // same.
  EXPECT_EQ(s->loadImage(bytes), 0);
  return s;
}

// Members are destroyed in reverse order, so the player goes before the song and mixer it was
// given raw pointers to.
struct Harness {
  AuMixer mixer;
  std::unique_ptr<AuSong> song;
  std::unique_ptr<AuSongPlayer> player;
  int32_t next = 0;
  bool first = true;

  explicit Harness(std::unique_ptr<AuSong> s, int effectVoices = 4) : song(std::move(s)) {
    mixer.setOutputRate(22050);
    player.reset(song->createPlayer());
    player->effectVoiceCount = int16_t(effectVoices);
    player->setMixer(&mixer);
    player->setSong(song.get());
  }
  // Detaches the song while song and mixer both still exist.
  ~Harness() { player->setSong(nullptr); }
  // One tick, with the elapsed samples the mixer would pass.
  void step() {
    // Each tick receives the previous tick's return value as its elapsed samples; the first
    // receives 0.
    next = player->tick(first ? 0 : next);
    first = false;
  }
  void steps(int n) { for (int i = 0; i < n; ++i) step(); }
  // Song channels follow the effect voices: with the default 4, channel 0 is mixer voice 4.
  AuVoice& voice(int channel) { return mixer.voice(player->effectVoiceCount + channel); }
  AuChannel& channel(int c) { return player->channels[c]; }
};

// The module is written out as IT bytes and read back, so writer and loader are both exercised.
inline std::unique_ptr<Harness> itHarness(const kvmod::Module& m) {
  return std::make_unique<Harness>(loadSong<AuImpulseTrackerSong>(kvmod::writeIT(m)));
}
inline std::unique_ptr<Harness> s3mHarness(const kvmod::Module& m) {
  return std::make_unique<Harness>(loadSong<AuScreamTrackerSong>(kvmod::writeS3M(m)));
}

}  // namespace autest
