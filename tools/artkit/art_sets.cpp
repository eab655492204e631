/*
 * Turns a list of SVG sprites into packed blob sets. runSpriteGenerator reads the command line,
 * calls draw() and hands the sprites to buildSets, which writes the SVG files, renders them at
 * both sizes and packs the results. The stages meet only through files: renderSvgs leaves PNGs on
 * disk, and the packing loop reads them back, so rendering must be finished before packing starts.
 * Within a render run the worker threads share just a job counter and a success flag.
 */
#include "tools/artkit/art_sets.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "tools/kvpack/kv_pack.h"
#include "tools/tool_files.h"

namespace fs = std::filesystem;

namespace artkit {

bool renderSvg(const RenderJob& job, const std::string& rsvg, std::string& error) {
  // Started with its arguments as they are, no shell between: any character
  // may stand in a path.
  std::vector<std::string> args = {rsvg, "-w", std::to_string(job.width), "-h", std::to_string(job.height),
                                   "-o", job.png.string(), job.svg.string()};
  // These pointers lead into the strings of args, so args must stay alive and unchanged until the
  // child has been started. The list ends with a null pointer, as posix_spawnp requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::error_code ec;
  pid_t child = 0;
  int status = 0;
  // posix_spawnp returns the error number itself instead of setting errno, so the message is made
  // from the return value.
  const int spawned = ::posix_spawnp(&child, rsvg.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    error = "cannot start " + rsvg + ": " + std::strerror(spawned);
    return false;
  }
  // A signal can interrupt the wait before the child has ended; only then is it repeated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit code, so WIFEXITED is tested before the code is read.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fs::remove(job.png, ec);
    error = "rendering " + job.svg.string() + " failed";
    return false;
  }
  // rsvg-convert writes an empty picture, and says nothing, for what it
  // cannot draw (a picture inside the SVG without the loader for its kind).
  kvpack::Image image;
  if (!kvpack::readPng(job.png.string(), image, error)) return false;
  // Pixels are four bytes each with alpha last, so the scan visits bytes 3, 7, 11 and so on. One
  // alpha above zero is enough.
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 0) return true;
  fs::remove(job.png, ec);
  error = job.svg.string() + " renders wholly transparent";
  return false;
}

bool renderSvgs(const std::vector<RenderJob>& jobs, const std::string& rsvg, const char* tool) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    // The flag is tested before an index is taken, and next++ gives each index to one thread only.
    // After a failure no new job starts, but those already running finish, so more than one
    // message may appear.
    for (size_t i; ok && (i = next++) < jobs.size();) {
      std::string error;
      if (!renderSvg(jobs[i], rsvg, error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        ok = false;
      }
    }
  };
  // As many at once as the machine has cores.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // With no jobs no thread is started and the result is true.
  for (unsigned t = 0; t < std::min<size_t>(cores, jobs.size()); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return ok;
}

bool buildSets(const std::vector<SvgSprite>& sprites, const fs::path& out, const std::string& rsvg, const char* tool) {
  const fs::path svgDir = out / "svg", small = out / "small", large = out / "large", sets = out / "sets";
  std::error_code ec;
  // Only the packed sets are cleared, so a set that is no longer drawn does not linger; the svg,
  // small and large folders keep their files.
  fs::remove_all(sets, ec);
  for (const fs::path& d : {svgDir, small, large, sets}) fs::create_directories(d, ec);
  std::vector<RenderJob> jobs;
  for (const SvgSprite& s : sprites) {
    // The file names carry the id without the set, so an id may occur only once across all the
    // sets.
    const std::string name = std::to_string(s.id);
    if (!toolfiles::writeFile(svgDir / (name + ".svg"), s.svg)) {
      std::fprintf(stderr, "%s: cannot write the SVG of %s\n", tool, name.c_str());
      return false;
    }
  }
  // Small first, then large, as each set is packed from both.
  for (int scale = 1; scale <= 2; ++scale)
    for (const SvgSprite& s : sprites) {
      const std::string name = std::to_string(s.id);
      jobs.push_back({svgDir / (name + ".svg"), (scale == 1 ? small : large) / (name + ".png"), s.width * scale,
                      s.height * scale});
    }
  if (!renderSvgs(jobs, rsvg, tool)) return false;

  // The map holds pointers into sprites, which stays unchanged here. Sets come out in ascending
  // order, and the members of each keep the order of the list.
  std::map<uint16_t, std::vector<const SvgSprite*>> bySet;
  for (const SvgSprite& s : sprites) bySet[s.set].push_back(&s);
  for (const auto& [set, members] : bySet)
    for (int scale = 1; scale <= 2; ++scale) {
      std::vector<kvpack::Sprite> packed;
      std::string error;
      for (const SvgSprite* s : members) {
        kvpack::Sprite p;
        p.id = int16_t(s->id);
        const fs::path png = (scale == 1 ? small : large) / (std::to_string(s->id) + ".png");
        if (!kvpack::readPng(png.string(), p.image, error)) {
          std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
          return false;
        }
        packed.push_back(std::move(p));
      }
      kvpack::BlobSetOptions options;
      options.forceMask = true;
      std::vector<uint8_t> bytes;
      if (!kvpack::writeBlobSet(packed, options, bytes, error)) {
        std::fprintf(stderr, "%s: blob set %u: %s\n", tool, unsigned(set), error.c_str());
        return false;
      }
      // Set 279, for example, gives kBST_279.bin and kBST_30279.bin.
      const uint16_t id = uint16_t(scale == 1 ? set : set + kLargeSetOffset);
      const fs::path file = sets / ("kBST_" + std::to_string(id) + ".bin");
      if (!toolfiles::writeFile(file, bytes)) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, file.c_str());
        return false;
      }
    }
  return true;
}

int runSpriteGenerator(int argc, char** argv, const char* tool, std::vector<SvgSprite> (*draw)()) {
  fs::path out;
  std::string rsvg = "rsvg-convert";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option counts only when a value follows it. Anything else empties out and ends the loop,
    // so it reaches the usage line below just as a missing --out does.
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
    else out.clear(), i = argc;
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: %s --out DIR [--rsvg PATH]\n", tool);
    return 2;
  }
  return buildSets(draw(), out, rsvg, tool) ? 0 : 1;
}

}  // namespace artkit
