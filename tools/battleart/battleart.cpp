// battleart: the sea battle's blob sets.
//
//   battleart --out DIR [--rsvg PATH]
//
// Writes each picture's SVG to DIR/svg, renders it at its small size (modes
// C, D, E) into DIR/small and at twice it (J, K) into DIR/large, and packs
// DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>.bin (large) for the
// content compiler.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/battleart/battle_art.h"
#include "tools/kvpack/kv_pack.h"

namespace fs = std::filesystem;
using namespace battleart;

namespace {
constexpr uint16_t kLargeSetOffset = 30000;

bool writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Renders every SVG at one scale, four at a time.
bool renderAll(const std::vector<ArtSprite>& sprites, const fs::path& svgDir, const fs::path& pngDir,
               const std::string& rsvg, int scale) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (size_t i; ok && (i = next++) < sprites.size();) {
      const std::string name = std::to_string(sprites[i].id);
      const std::string cmd = quoted(rsvg) + " -w " + std::to_string(sprites[i].width * scale) + " -h " +
                              std::to_string(sprites[i].height * scale) + " -o " +
                              quoted((pngDir / (name + ".png")).string()) + " " +
                              quoted((svgDir / (name + ".svg")).string());
      if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "battleart: rendering %s failed\n", name.c_str());
        ok = false;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::string rsvg = "rsvg-convert";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
    else out.clear(), i = argc;
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: battleart --out DIR [--rsvg PATH]\n");
    return 2;
  }
  const std::vector<ArtSprite> sprites = battleSprites();
  const fs::path svgDir = out / "svg", small = out / "small", large = out / "large", sets = out / "sets";
  std::error_code ec;
  fs::remove_all(sets, ec);
  for (const fs::path& d : {svgDir, small, large, sets}) fs::create_directories(d, ec);
  for (const ArtSprite& s : sprites)
    if (!writeBytes(svgDir / (std::to_string(s.id) + ".svg"), s.svg)) {
      std::fprintf(stderr, "battleart: cannot write the SVG of %u\n", unsigned(s.id));
      return 1;
    }
  if (!renderAll(sprites, svgDir, small, rsvg, 1) || !renderAll(sprites, svgDir, large, rsvg, 2)) return 1;

  std::map<uint16_t, std::vector<const ArtSprite*>> bySet;
  for (const ArtSprite& s : sprites) bySet[s.set].push_back(&s);
  for (const auto& [set, members] : bySet)
    for (int scale = 1; scale <= 2; ++scale) {
      std::vector<kvpack::Sprite> packed;
      for (const ArtSprite* s : members) {
        kvpack::Sprite p;
        p.id = int16_t(s->id);
        std::string error;
        const fs::path png = (scale == 1 ? small : large) / (std::to_string(s->id) + ".png");
        if (!kvpack::readPng(png.string(), p.image, error)) {
          std::fprintf(stderr, "battleart: %s\n", error.c_str());
          return 1;
        }
        packed.push_back(std::move(p));
      }
      kvpack::BlobSetOptions options;
      options.forceMask = true;
      std::vector<uint8_t> bytes;
      std::string error;
      if (!kvpack::writeBlobSet(packed, options, bytes, error)) {
        std::fprintf(stderr, "battleart: blob set %u: %s\n", unsigned(set), error.c_str());
        return 1;
      }
      const uint16_t id = uint16_t(scale == 1 ? set : set + kLargeSetOffset);
      const fs::path file = sets / ("kBST_" + std::to_string(id) + ".bin");
      if (!writeBytes(file, std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "battleart: cannot write %s\n", file.c_str());
        return 1;
      }
    }
  return 0;
}
