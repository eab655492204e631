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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/artkit/art_sets.h"
#include "tools/kvpack/kv_pack.h"
#include "tools/portraitgen/portrait_art.h"
#include "tools/portraitgen/portrait_pick.h"

namespace fs = std::filesystem;
using namespace portraitgen;

namespace {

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
  // Every layer is drawn on the one canvas.
  std::vector<artkit::SvgSprite> sprites;
  for (const ArtSprite& s : portraitSprites()) sprites.push_back({s.set, s.id, kCanvasWidth, kCanvasHeight, s.svg});
  if (!artkit::buildSets(sprites, out, rsvg, "portraitgen")) return 1;
  const fs::path large = out / "large";
  if (!sheet.empty()) {
    std::string error;
    if (!writeSheet(large, sheet, count, seed, onlyClass, error)) {
      std::fprintf(stderr, "portraitgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
