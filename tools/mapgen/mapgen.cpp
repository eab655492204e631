// mapgen: the sailing map's pictures.
//
//   mapgen --map MAP.txt --ports PORTS.json --out DIR [--rsvg PATH] [--plates]
//
// Draws the chart from the map grid for each display mode (DIR/map_<mode>.png;
// its SVG and its land-and-sea mask in DIR/charts) and checks the mask
// against every cell of the grid: the build fails when a land cell's centre
// falls in the sea or a sea cell's on land. Writes the markers', ships',
// trail's, name plates' and vignettes' SVG to DIR/svg,
// renders them small (C, D, E) and at twice the size (J, K) and packs
// DIR/sets/kBST_3.bin and kBST_30003.bin. --plates prints the name plates'
// layout-table values (map.iconNNX, map.iconNNY) per mode instead.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artkit/art_sets.h"
#include "tools/kvpack/kv_pack.h"
#include "tools/mapgen/map_art.h"
#include "tools/tool_files.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {
constexpr uint16_t kSet = 3;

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
    const std::vector<Plate> placed = plates(grid);
    for (char mode : {'C', 'D', 'E', 'J', 'K'}) {
      const int scale = mode == 'J' || mode == 'K' ? 2 : 1;
      std::printf("%c", mode);
      int i = 0;
      for (const Plate& p : placed) {
        std::printf(" map.icon%02dX=%d map.icon%02dY=%d", i, p.x * scale, i, p.y * scale);
        ++i;
      }
      std::printf("\n");
    }
    return 0;
  }

  const fs::path charts = out / "charts";
  std::error_code ec;
  fs::create_directories(charts, ec);
  std::vector<artkit::RenderJob> jobs;
  for (const ChartMode& m : chartModes()) {
    for (const bool mask : {false, true}) {
      const std::string stem = std::string(mask ? "mask_" : "map_") + m.mode;
      const fs::path svg = charts / (stem + ".svg");
      if (!toolfiles::writeFile(svg, mask ? maskSvg(grid, m.width, m.height) : chartSvg(grid, m.width, m.height))) {
        std::fprintf(stderr, "mapgen: cannot write %s\n", svg.c_str());
        return 1;
      }
      jobs.push_back({svg, (mask ? charts : out) / (stem + ".png"), m.width * m.scale, m.height * m.scale});
    }
  }
  if (!artkit::renderSvgs(jobs, rsvg, "mapgen")) return 1;
  for (const ChartMode& m : chartModes())
    if (!checkMask(grid, charts / ("mask_" + std::string(1, m.mode) + ".png"), m.scale, m.mode)) return 1;

  std::vector<artkit::SvgSprite> sprites;
  for (const Sprite& s : mapSprites(grid)) sprites.push_back({kSet, s.id, s.width, s.height, s.svg});
  if (!artkit::buildSets(sprites, out, rsvg, "mapgen")) return 1;
  return 0;
}
