// Shared by the module fuzz targets: parse, then play a little of whatever
// parsed, so the players meet hostile patterns too.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_song.h"
#include "audio/au_song_player.h"

template <class Song>
int fuzzModule(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Song song;
  if (song.loadImage(std::vector<uint8_t>(data, data + size)) != 0) return 0;
  AuMixer mixer;
  mixer.setOutputRate(22050);
  mixer.setStereo(size & 1);
  std::unique_ptr<AuSongPlayer> player(song.createPlayer());
  (void)player->setMixer(&mixer);
  player->setSong(&song);
  player->setOrderPosition(int32_t(size % 7));
  static int16_t out[4096 * 2];
  for (int i = 0; i < 8; ++i) mixer.render(out, 4096);
  player->setSong(nullptr);
  return 0;
}
