// portraitgen: the portrait blob sets.
//
//   portraitgen --out DIR --rsvg PATH [--sheet FILE [--count N] [--seed S] [--class C]]
//
// Writes each sprite's SVG to DIR/svg, renders it with rsvg-convert at the
// small size (modes C, D, E) into DIR/small and at twice it (J, K) into
// DIR/large, and packs DIR/sets/kBST_<set>.bin (small) and kBST_<30000 + set>
// .bin (large) for the content compiler. --sheet composes N random faces and
// the captains from the large pictures into one PNG for review (--class: of
// that social class only, both genders in turn).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/kvpack/kv_pack.h"
#include "tools/portraitgen/portrait_art.h"
#include "tools/portraitgen/portrait_pick.h"

namespace fs = std::filesystem;
using namespace portraitgen;

namespace {

constexpr uint16_t kLargeSetOffset = 30000;

bool writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
      const std::string cmd = quoted(rsvg) + " -w " + std::to_string(kCanvasWidth * scale) + " -h " +
                              std::to_string(kCanvasHeight * scale) + " -o " +
                              quoted((pngDir / (name + ".png")).string()) + " " +
                              quoted((svgDir / (name + ".svg")).string());
      if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "portraitgen: rendering %s failed\n", name.c_str());
        ok = false;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return ok;
}

// Draws a sprite the way the small blob format keeps it: a pixel is either
// left out (alpha below one half) or laid on whole.
void stamp(kvpack::Image& sheet, const kvpack::Image& sprite, uint32_t x0, uint32_t y0) {
  for (uint32_t y = 0; y < sprite.height; ++y)
    for (uint32_t x = 0; x < sprite.width; ++x) {
      const uint8_t* s = &sprite.rgba[(y * sprite.width + x) * 4];
      if (s[3] < 128) continue;
      uint8_t* d = &sheet.rgba[((y0 + y) * sheet.width + x0 + x) * 4];
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    }
}

bool writeSheet(const fs::path& largeDir, const fs::path& file, int count, uint32_t seed, int onlyClass,
                std::string& error) {
  std::map<uint16_t, kvpack::Image> cache;
  auto sprite = [&](uint16_t id) -> const kvpack::Image* {
    auto it = cache.find(id);
    if (it != cache.end()) return &it->second;
    kvpack::Image img;
    if (!kvpack::readPng((largeDir / (std::to_string(id) + ".png")).string(), img, error)) return nullptr;
    return &(cache[id] = std::move(img));
  };
  const uint32_t cw = kCanvasWidth * 2, ch = kCanvasHeight * 2, pad = 6, cols = 8;
  const uint32_t cells = uint32_t(count) + 5, rows = (cells + cols - 1) / cols;
  kvpack::Image sheet;
  sheet.width = cols * (cw + pad) + pad;
  sheet.height = rows * (ch + pad) + pad;
  sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 0xec, sheet.rgba[i + 1] = 0xdc, sheet.rgba[i + 2] = 0xb4, sheet.rgba[i + 3] = 255;
  }
  std::mt19937 rng(seed);
  for (uint32_t n = 0; n < cells; ++n) {
    const uint32_t x = pad + (n % cols) * (cw + pad), y = pad + (n / cols) * (ch + pad);
    if (n < 5) {
      const uint16_t captains[5] = {553, 551, 554, 550, 552};
      const kvpack::Image* img = sprite(captains[n]);
      if (!img) return false;
      stamp(sheet, *img, x, y);
      continue;
    }
    // Every class and both genders in turn, so a short sheet shows them all.
    const int cls = onlyClass ? onlyClass : 1 + int(n % 6), gender = onlyClass ? 1 + int(n % 2) : 1 + int((n / 6) % 2);
    const Face face = pickFace(rng, cls, gender, 4);
    for (int layer : kDrawOrder) {
      if (face.blob[layer] == kNoLayer) continue;
      const kvpack::Image* img = sprite(face.blob[layer]);
      if (!img) return false;
      stamp(sheet, *img, x, y);
    }
  }
  return kvpack::writePng(file.string(), sheet, error);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, sheet;
  std::string rsvg = "rsvg-convert";
  int count = 43, onlyClass = 0;
  uint32_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--out" && more) out = argv[++i];
    else if (a == "--rsvg" && more) rsvg = argv[++i];
    else if (a == "--sheet" && more) sheet = argv[++i];
    else if (a == "--count" && more) count = std::atoi(argv[++i]);
    else if (a == "--class" && more) onlyClass = std::atoi(argv[++i]);
    else if (a == "--seed" && more) seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else {
      std::fprintf(stderr, "usage: portraitgen --out DIR [--rsvg PATH] [--sheet FILE [--count N] [--seed S] [--class C]]\n");
      return 2;
    }
  }
  if (argc == 1) {
    std::fprintf(stderr, "usage: portraitgen --out DIR [--rsvg PATH] [--sheet FILE [--count N] [--seed S] [--class C]]\n");
    return 2;
  }
  if (out.empty() || count < 0 || count > 400 || onlyClass < 0 || onlyClass > 6) {
    std::fprintf(stderr, "portraitgen: --out is required, --count lies in 0..400 and --class in 1..6\n");
    return 2;
  }
  const std::vector<ArtSprite> sprites = portraitSprites();
  const fs::path svgDir = out / "svg", small = out / "small", large = out / "large", sets = out / "sets";
  std::error_code ec;
  fs::remove_all(sets, ec);
  for (const fs::path& d : {svgDir, small, large, sets}) fs::create_directories(d, ec);
  for (const ArtSprite& s : sprites)
    if (!writeFile(svgDir / (std::to_string(s.id) + ".svg"), s.svg)) {
      std::fprintf(stderr, "portraitgen: cannot write %s\n", (svgDir / (std::to_string(s.id) + ".svg")).c_str());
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
          std::fprintf(stderr, "portraitgen: %s\n", error.c_str());
          return 1;
        }
        packed.push_back(std::move(p));
      }
      kvpack::BlobSetOptions options;
      options.forceMask = true;
      std::vector<uint8_t> bytes;
      std::string error;
      if (!kvpack::writeBlobSet(packed, options, bytes, error)) {
        std::fprintf(stderr, "portraitgen: blob set %u: %s\n", unsigned(set), error.c_str());
        return 1;
      }
      const uint16_t id = uint16_t(scale == 1 ? set : set + kLargeSetOffset);
      const fs::path file = sets / ("kBST_" + std::to_string(id) + ".bin");
      if (!writeBytes(file, bytes)) {
        std::fprintf(stderr, "portraitgen: cannot write %s\n", file.c_str());
        return 1;
      }
    }
  if (!sheet.empty()) {
    std::string error;
    if (!writeSheet(large, sheet, count, seed, onlyClass, error)) {
      std::fprintf(stderr, "portraitgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
