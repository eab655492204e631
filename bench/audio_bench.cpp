// The mixer per output frame at 4, 20 and 32 voices, mono and stereo; the
// offline render of 60 s of the game's music beside openmpt123 doing the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_mixer.h"
#include "audio/au_song.h"
#include "audio/au_song_player.h"

namespace {

void mixerFrames(benchmark::State& state) {
  const int voices = int(state.range(0));
  const bool stereo = state.range(1) != 0;
  std::vector<uint8_t> sample(8192);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.1));
  AuMixer mixer;
  mixer.setOutputRate(22050);
  mixer.setStereo(stereo);
  mixer.setVoiceCount(int16_t(voices));
  for (int v = 0; v < voices; ++v) {
    AuVoice& voice = mixer.voice(v);
    // Half in 8-bit, half in 16-bit (the songs' and effects' mix), all looping.
    voice.setSample(sample.data(), sample.data() + sample.size(), sample.data(), 4055 + v * 37,
                    v % 2 ? kAuSampleS16 : kAuSampleS8);
    voice.setVolume(48);
    voice.setPan(v % 16);
    voice.setNote(5, v % 12);
  }
  std::vector<int16_t> out(2560 * 2);
  for (auto _ : state) {
    mixer.render(out.data(), 2560);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_frame"] =
      benchmark::Counter(double(state.iterations()) * 2560, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(mixerFrames)->ArgsProduct({{4, 20, 32}, {0, 1}})->ArgNames({"voices", "stereo"});

const std::string kModule = std::string(KV_BUILD_DIR) + "/data/maralto2-music.it";

void renderGameMusic60s(benchmark::State& state) {
  AuImpulseTrackerSong song;
  if (song.load(kModule) != 0) {
    state.SkipWithError("the game's module is not built");
    return;
  }
  std::vector<int16_t> out(22050 * 2);
  for (auto _ : state) {
    AuMixer mixer;
    mixer.setOutputRate(22050);
    mixer.setStereo(true);
    std::unique_ptr<AuSongPlayer> player(song.createPlayer());
    player->setMixer(&mixer);
    player->setSong(&song);
    for (int s = 0; s < 60; ++s) mixer.render(out.data(), 22050);
    benchmark::DoNotOptimize(out.data());
    player->setSong(nullptr);
  }
  state.counters["realtime_x"] =
      benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(renderGameMusic60s)->Unit(benchmark::kMillisecond);

// The same 60 s through libopenmpt (its own process, its own interpolation
// and file writing): the wall time of the whole command.
void openmptRender60s(benchmark::State& state) {
  if (std::system("openmpt123 --short-version >/dev/null 2>&1") != 0) {
    state.SkipWithError("openmpt123 missing");
    return;
  }
  const std::string copy = "/tmp/kv_bench_music.it";
  const std::string cmd = "cp '" + kModule + "' " + copy + " && openmpt123 --quiet --render --force --no-float "
                          "--samplerate 22050 --end-time 60 " + copy + " >/dev/null 2>&1";
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("openmpt123 failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["realtime_x"] =
      benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(openmptRender60s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
