// The mixer per output frame at 4, 20 and 32 voices, mono and stereo; 60 s
// of the game's music in process; and kvrender beside openmpt123 as whole
// processes on 600 s of a module.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
const std::string kRender = std::string(KV_BUILD_DIR) + "/tools/kvrender/kvrender";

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

// Wall time of one shell command, or a negative number when it fails.
double timeCommand(const std::string& cmd) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// 600 s of a module to a 16-bit 22050 Hz stereo WAV, as whole processes:
// kvrender beside openmpt123 at the same nearest-sample quality, looping the
// song as kvrender does. Each round runs both; the fastest round of each
// counts, which keeps other load on the machine out of the ratio (the
// medians are beside it). kv/openmpt is the goal's figure: at most 0.333
// means three times as fast, and kv/openmpt_vs_goal below 1 meets it.
void renderProcesses600s(benchmark::State& state, const std::string& module) {
  if (!std::filesystem::is_regular_file(module)) {
    state.SkipWithError(("no module at " + module + " (see the benchmark's source)").c_str());
    return;
  }
  if (std::system("openmpt123 --version >/dev/null 2>&1") != 0) {
    state.SkipWithError("openmpt123 missing");
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_bench_render";
  std::filesystem::create_directories(dir);
  const std::string ext = std::filesystem::path(module).extension().string();
  const std::string copy = (dir / ("module" + ext)).string();
  std::filesystem::copy_file(module, copy, std::filesystem::copy_options::overwrite_existing);
  const std::string kv = "'" + kRender + "' '" + copy + "' '" + (dir / "kv.wav").string() +
                         "' --rate 22050 --seconds 600 >/dev/null 2>&1";
  // openmpt123 writes its WAV beside the module.
  const std::string mpt = "openmpt123 --quiet --render --force --filter 1 --no-float --samplerate 22050 "
                          "--repeat -1 --end-time 600 '" + copy + "' >/dev/null 2>&1";
  std::vector<double> kvTimes, mptTimes;
  for (auto _ : state) {
    const double a = timeCommand(kv), b = timeCommand(mpt);
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "kvrender cannot render this module" : "openmpt123 failed");
      break;
    }
    kvTimes.push_back(a);
    mptTimes.push_back(b);
    state.SetIterationTime(a + b);
  }
  std::filesystem::remove_all(dir);
  if (kvTimes.empty() || kvTimes.size() != mptTimes.size()) return;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double kvBest = *std::min_element(kvTimes.begin(), kvTimes.end());
  const double mptBest = *std::min_element(mptTimes.begin(), mptTimes.end());
  state.counters["kvrender_s"] = kvBest;
  state.counters["openmpt_s"] = mptBest;
  state.counters["kv/openmpt"] = kvBest / mptBest;
  state.counters["kv/openmpt_vs_goal"] = 3 * kvBest / mptBest;
  state.counters["kv/openmpt_median"] = median(kvTimes) / median(mptTimes);
}
BENCHMARK_CAPTURE(renderProcesses600s, gameModule, kModule)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// A real module of 32 channels, not part of the project: Debian's pingus-data
// ships one (apt-get install pingus-data), or name another IT or S3M in
// KV_BENCH_MODULE_32. Without either this one is skipped.
std::string module32() {
  const char* env = std::getenv("KV_BENCH_MODULE_32");
  return env && *env ? env : "/usr/share/games/pingus/data/music/gd-giirm.s3m";
}
BENCHMARK_CAPTURE(renderProcesses600s, module32ch, module32())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Two more real modules: 17 channels from Debian's pingus-data and 8 from
// biniax2-data (./dev bench installs both). Without them these are skipped.
BENCHMARK_CAPTURE(renderProcesses600s, pingus2_17ch, std::string("/usr/share/games/pingus/data/music/pingus-2.it"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(renderProcesses600s, biniax00, std::string("/usr/share/games/biniax2/music/biniax_common00.it"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
