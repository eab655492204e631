// kvrender: a tracker module in, a WAV file out, through the game's own song
// parsers, players and mixer.
//   kvrender IN OUT.wav [--rate HZ] [--seconds S] [--order N] [--mono]
//                       [--effect-voices N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "audio/au_mixer.h"
#include "audio/au_song.h"
#include "audio/au_song_player.h"
#include "tools/kvrender/wav_render.h"

namespace {

// Tells the two module formats apart by the "SCRM" signature at offset 0x2C. A file that cannot be
// opened or is too short counts as not S3M, so the other loader gets it and reports the failure.
bool isS3M(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char sig[4] = {};
  bool s3m = std::fseek(f, 0x2C, SEEK_SET) == 0 && std::fread(sig, 1, 4, f) == 4 && std::memcmp(sig, "SCRM", 4) == 0;
  std::fclose(f);
  return s3m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kvrender IN OUT.wav [--rate HZ] [--seconds S] [--order N] [--mono] [--effect-voices N]\n");
    return 2;
  }
  std::string in = argv[1], out = argv[2];
  uint32_t rate = 22050;
  double seconds = 60;
  int order = 0, effectVoices = 4;
  bool stereo = true;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    // An option at the end of the line without its value reads as "0", which the range check below
    // refuses for the rate and the length.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
    if (a == "--rate") rate = uint32_t(std::atoi(value()));
    else if (a == "--seconds") seconds = std::atof(value());
    else if (a == "--order") order = std::atoi(value());
    else if (a == "--mono") stereo = false;
    else if (a == "--effect-voices") effectVoices = std::atoi(value());
    else {
      std::fprintf(stderr, "kvrender: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // A WAV file counts its bytes in 32 bits.
  const bool fits = seconds * rate * (stereo ? 4 : 2) <= double(0xFFFFFFFFu - 36);
  // A negative rate has wrapped to a huge unsigned number and fails the upper bound. The 36 in the
  // limit is the part of the header that the RIFF size counts besides the samples; the defaults
  // need 60 x 22050 x 4 = 5,292,000 bytes.
  if (rate < 1000 || rate > 65535 || seconds <= 0 || !fits || effectVoices < 0 || effectVoices > 4) {
    std::fprintf(stderr, "kvrender: bad rate, length or voice count\n");
    return 2;
  }
  std::unique_ptr<AuSong> song;
  if (isS3M(in)) song = std::make_unique<AuScreamTrackerSong>();
  else song = std::make_unique<AuImpulseTrackerSong>();
  if (song->load(in) != 0) {
    std::fprintf(stderr, "kvrender: %s: cannot read this module\n", in.c_str());
    return 1;
  }
  AuMixer mixer;
  mixer.setOutputRate(uint16_t(rate));
  mixer.setStereo(stereo);
  std::unique_ptr<AuSongPlayer> player(song->createPlayer());
  player->effectVoiceCount = int16_t(effectVoices);
  player->setMixer(&mixer);
  player->setSong(song.get());
  player->setOrderPosition(order);
  // Must agree with setStereo above, since renderWav sizes its sample buffer from this count.
  const int channels = stereo ? 2 : 1;
  const bool ok = kvrender::renderWav(out, mixer, uint64_t(seconds * rate), channels, rate);
  // Detaches the song while song, mixer and player all still exist, on the failure path too.
  player->setSong(nullptr);
  if (!ok) {
    std::fprintf(stderr, "kvrender: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
