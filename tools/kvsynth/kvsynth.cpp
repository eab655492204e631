// kvsynth: synthesises the game's sound effects from content/sounds/effects.json
// into resource files <TYPE>_<id>.bin (WAVE files, or kPCM 4-bit ADPCM) for
// the content compiler, and optionally plain .wav files to listen to.
//   kvsynth SOURCE.json OUTDIR [--listen DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "tools/kvsynth/synth.h"
#include "tools/tool_files.h"

namespace {


}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: kvsynth SOURCE.json OUTDIR [--listen DIR]\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::filesystem::path outDir = argv[2];
  std::filesystem::path listen = argc == 5 ? std::filesystem::path(argv[4]) : std::filesystem::path();
  nlohmann::json doc;
  {
    std::ifstream in(source);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", source.c_str());
      return 1;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into a message.
    doc = nlohmann::json::parse(in, nullptr, false);
  }
  if (doc.is_discarded() || !doc.contains("effects") || !doc["effects"].is_array()) {
    std::fprintf(stderr, "%s: not JSON with an \"effects\" list\n", source.c_str());
    return 1;
  }
  std::filesystem::create_directories(outDir);
  if (!listen.empty()) std::filesystem::create_directories(listen);
  std::set<int> seen;
  int index = 0;
  for (const auto& e : doc["effects"]) {
    ++index;
    const int id = e.value("id", -1);
    const std::string name = e.value("name", std::string());
    const std::string format = e.value("format", std::string("wave8"));
    // Gives back the exit code, so "return fail(...)" ends the run at the first bad effect. Files
    // written for earlier effects stay on disk.
    auto fail = [&](const std::string& why) {
      std::fprintf(stderr, "%s: effect %d (id %d \"%s\"): %s\n", source.c_str(), index, id, name.c_str(), why.c_str());
      return 1;
    };
    // A missing id reads as -1 and is rejected here too.
    if (id < 4000 || id > 4063) return fail("\"id\" must be 4000 to 4063");
    if (!seen.insert(id).second) return fail("id used twice");
    if (format != "wave8" && format != "wave16" && format != "adpcm") return fail("\"format\" must be wave8, wave16 or adpcm");
    // ADPCM ignores any "rate" in the source and uses 8000. A negative rate wraps to a huge
    // unsigned value, so the upper bound catches it.
    uint32_t rate = format == "adpcm" ? 8000 : uint32_t(e.value("rate", 11025));
    if (rate < 4000 || rate > 44100) return fail("\"rate\" must be 4000 to 44100");
    std::vector<float> pcm;
    std::string error;
    // The id doubles as the random seed, so an effect starts from the same generator state on
    // every run; renumbering an effect changes its noise.
    if (!kvsynth::render(e.value("recipe", std::string()), e.value("params", nlohmann::json::object()), rate,
                         uint32_t(id), pcm, error))
      return fail(error);
    // The limit counts samples: at 11025 Hz, 44100 samples pass and 44101 fail.
    if (pcm.size() > size_t(rate) * 4) return fail("longer than 4 seconds");
    std::vector<uint8_t> bytes;
    std::string file;
    if (format == "adpcm") {
      bytes = kvsynth::adpcmEncode(pcm);
      file = "kPCM_" + std::to_string(id) + ".bin";
    } else {
      bytes = kvsynth::wavFile(pcm, rate, format == "wave16" ? 16 : 8);
      file = "WAVE_" + std::to_string(id) + ".bin";
    }
    if (!toolfiles::writeFile(outDir / file, bytes)) return fail("cannot write " + (outDir / file).string());
    // The copy is made from the float samples at 16 bits whatever the effect's format, so it
    // doesn't carry the coarser rounding of the 8-bit or ADPCM resource.
    if (!listen.empty() && !toolfiles::writeFile(listen / (std::to_string(id) + "-" + name + ".wav"), kvsynth::wavFile(pcm, rate, 16)))
      return fail("cannot write the listening copy");
  }
  return 0;
}
