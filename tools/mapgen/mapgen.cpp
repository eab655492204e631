// mapgen: the sailing map's pictures.
//
//   mapgen --map MAP.txt --ports PORTS.json --out DIR [--rsvg PATH] [--plates]
//
// Draws the chart from the map grid for each display mode (DIR/map_<mode>.png)
// and checks its land and sea against every cell of the grid: the build fails
// when a land cell's centre falls in the sea or a sea cell's on land. Writes
// the markers', ships', trail's, name plates' and vignettes' SVG to DIR/svg,
// renders them small (C, D, E) and at twice the size (J, K) and packs
// DIR/sets/kBST_3.bin and kBST_30003.bin. --plates prints the name plates'
// layout-table values (map.iconNNX, map.iconNNY) per mode instead.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/kvpack/kv_pack.h"
#include "tools/mapgen/map_art.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {
constexpr uint16_t kSet = 3;
constexpr uint16_t kLargeSetOffset = 30000;

struct Job {
  fs::path svg, png;
  int width, height;
};

bool writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool renderAll(const std::vector<Job>& jobs, const std::string& rsvg) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (size_t i; ok && (i = next++) < jobs.size();) {
      const Job& j = jobs[i];
      const std::string cmd = quoted(rsvg) + " -w " + std::to_string(j.width) + " -h " + std::to_string(j.height) +
                              " -o " + quoted(j.png.string()) + " " + quoted(j.svg.string());
      if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "mapgen: rendering %s failed\n", j.svg.c_str());
        ok = false;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return ok;
}

// Every cell whose centre lies on the picture must be land on the mask
// (black) exactly when the grid says land.
bool checkMask(const Grid& g, const fs::path& png, int scale, char mode) {
  kvpack::Image mask;
  std::string error;
  if (!kvpack::readPng(png.string(), mask, error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return false;
  }
  int wrong = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int x = int((cellLeft(c) + 1.0) * scale);
      const int y = int((cellTop(r) + cellTop(r + 1)) / 2.0 * scale);
      if (x < 0 || y < 0 || uint32_t(x) >= mask.width || uint32_t(y) >= mask.height) continue;
      const bool sea = mask.rgba[(size_t(y) * mask.width + size_t(x)) * 4] >= 128;
      if (sea == (g.land[r][c] != 0)) {
        if (wrong++ < 10)
          std::fprintf(stderr, "mapgen: mode %c: cell (%d, %d) is drawn as %s\n", mode, c, r, sea ? "sea" : "land");
      }
    }
  return wrong == 0;
}
}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::string rsvg = "rsvg-convert", mapFile, portsFile;
  bool platesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--rsvg" && i + 1 < argc) rsvg = argv[++i];
    else if (a == "--map" && i + 1 < argc) mapFile = argv[++i];
    else if (a == "--ports" && i + 1 < argc) portsFile = argv[++i];
    else if (a == "--plates") platesOnly = true;
    else mapFile.clear(), i = argc;
  }
  if (mapFile.empty() || portsFile.empty() || (out.empty() && !platesOnly)) {
    std::fprintf(stderr, "usage: mapgen --map MAP.txt --ports PORTS.json --out DIR [--rsvg PATH] [--plates]\n");
    return 2;
  }
  Grid grid;
  std::string error;
  if (!readGrid(mapFile, portsFile, grid, error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return 1;
  }
  if (platesOnly) {
    // One line per mode: the values as the layout tables write them.
    for (char mode : {'C', 'D', 'E', 'J', 'K'}) {
      const int scale = mode == 'J' || mode == 'K' ? 2 : 1;
      std::printf("%c", mode);
      int i = 0;
      for (const Plate& p : plates(grid)) {
        std::printf(" map.icon%02dX=%d map.icon%02dY=%d", i, p.x * scale, i, p.y * scale);
        ++i;
      }
      std::printf("\n");
    }
    return 0;
  }

  const fs::path svgDir = out / "svg", small = out / "small", large = out / "large", sets = out / "sets";
  std::error_code ec;
  fs::remove_all(sets, ec);
  for (const fs::path& d : {svgDir, small, large, sets}) fs::create_directories(d, ec);

  std::vector<Job> jobs;
  for (const ChartMode& m : chartModes()) {
    const std::string stem = std::string("map_") + m.mode;
    if (!writeText(svgDir / (stem + ".svg"), chartSvg(grid, m.width, m.height)) ||
        !writeText(svgDir / ("mask_" + std::string(1, m.mode) + ".svg"), maskSvg(grid, m.width, m.height))) {
      std::fprintf(stderr, "mapgen: cannot write the chart of mode %c\n", m.mode);
      return 1;
    }
    jobs.push_back({svgDir / (stem + ".svg"), out / (stem + ".png"), m.width * m.scale, m.height * m.scale});
    jobs.push_back({svgDir / ("mask_" + std::string(1, m.mode) + ".svg"),
                    out / ("mask_" + std::string(1, m.mode) + ".png"), m.width * m.scale, m.height * m.scale});
  }
  const std::vector<Sprite> sprites = mapSprites(grid);
  for (const Sprite& s : sprites) {
    const std::string name = std::to_string(s.id);
    if (!writeText(svgDir / (name + ".svg"), s.svg)) {
      std::fprintf(stderr, "mapgen: cannot write the SVG of %s\n", name.c_str());
      return 1;
    }
    jobs.push_back({svgDir / (name + ".svg"), small / (name + ".png"), s.width, s.height});
    jobs.push_back({svgDir / (name + ".svg"), large / (name + ".png"), s.width * 2, s.height * 2});
  }
  if (!renderAll(jobs, rsvg)) return 1;
  for (const ChartMode& m : chartModes())
    if (!checkMask(grid, out / ("mask_" + std::string(1, m.mode) + ".png"), m.scale, m.mode)) return 1;

  for (int scale = 1; scale <= 2; ++scale) {
    std::vector<kvpack::Sprite> packed;
    for (const Sprite& s : sprites) {
      kvpack::Sprite p;
      p.id = int16_t(s.id);
      const fs::path png = (scale == 1 ? small : large) / (std::to_string(s.id) + ".png");
      if (!kvpack::readPng(png.string(), p.image, error)) {
        std::fprintf(stderr, "mapgen: %s\n", error.c_str());
        return 1;
      }
      packed.push_back(std::move(p));
    }
    kvpack::BlobSetOptions options;
    options.forceMask = true;
    std::vector<uint8_t> bytes;
    if (!kvpack::writeBlobSet(packed, options, bytes, error)) {
      std::fprintf(stderr, "mapgen: blob set %u: %s\n", unsigned(kSet), error.c_str());
      return 1;
    }
    const uint16_t id = uint16_t(scale == 1 ? kSet : kSet + kLargeSetOffset);
    if (!writeText(sets / ("kBST_" + std::to_string(id) + ".bin"), std::string(bytes.begin(), bytes.end()))) {
      std::fprintf(stderr, "mapgen: cannot write blob set %u\n", unsigned(id));
      return 1;
    }
  }
  return 0;
}
