// Route search across the 60 x 100 sailing map: a coast of land, islands in
// the way, from the west edge to the east edge; a walled-in goal, where the
// search runs until the closed list is full; and the shipped map, every
// voyage between two ports and the slowest of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_timing.h"
#include "game/model/world/app_path_finder.h"

namespace {

// Cells are stored row by row, so column x of row y is at x + kColumns * y.
constexpr int kRows = 60, kColumns = 100;

// 1 is land and 0 is water. The coast closes all four edges, and each of the six islands spans
// rows 30 and 31, so a route along the direct line must go round every one. The first covers
// columns 12 to 15 and rows 22 to 35, the last columns 82 to 85 and rows 28 to 37.
std::vector<uint8_t> islandMap() {
  std::vector<uint8_t> cells(kRows * kColumns, 0);
  auto land = [&](int x, int y) { cells[x + kColumns * y] = 1; };
  for (int x = 0; x < kColumns; ++x) land(x, 0), land(x, kRows - 1);
  for (int y = 0; y < kRows; ++y) land(0, y), land(kColumns - 1, y);
  // Islands across the direct line, staggered north and south of it.
  for (int i = 0; i < 6; ++i)
    for (int y = 22 + 3 * (i % 3); y < 36 + 2 * (i % 2); ++y)
      for (int x = 12 + 14 * i; x < 16 + 14 * i; ++x) land(x, y);
  return cells;
}

void BM_RouteAcrossMap(benchmark::State& state) {
  const std::vector<uint8_t> cells = islandMap();
  // One finder serves all passes, which keeps its construction out of the timing.
  CAppPathFinder finder;
  uint16_t length = 0;
  for (auto _ : state) {
    const CAppPathCell* route = finder.findPath(cells.data(), kRows, kColumns, 2, 30, 97, 31, &length);
    benchmark::DoNotOptimize(route);
  }
  state.counters["length"] = length;
  // A length of 0 means no route was found; the benchmark then reports an error, as its time would
  // be that of a failed search.
  if (length == 0) state.SkipWithError("no route across the map");
}
BENCHMARK(BM_RouteAcrossMap);

void BM_RouteToWalledGoal(benchmark::State& state) {
  std::vector<uint8_t> cells = islandMap();
  for (int y = 29; y <= 31; ++y)
    for (int x = 90; x <= 92; ++x) cells[x + kColumns * y] = 1;
  // The 3 x 3 block is land but for its centre, the goal: the goal is itself water, yet all eight
  // neighbours are closed. No route is the expected outcome here, so the length is not checked.
  cells[91 + kColumns * 30] = 0;
  CAppPathFinder finder;
  uint16_t length = 0;
  for (auto _ : state) {
    const CAppPathCell* route = finder.findPath(cells.data(), kRows, kColumns, 2, 30, 91, 30, &length);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_RouteToWalledGoal);

// The shipped grid with its port marks; a voyage starts and ends in the cell
// above a port's (the sailing map's conversions round the row down).
struct ShippedMap {
  std::vector<uint8_t> cells;
  std::vector<std::pair<uint16_t, uint16_t>> ports;
};

// Reads the grid from text. Blank lines and those starting with ';' are skipped without using up a
// row, and characters past column 100 are ignored. A missing file or a short line leaves too few
// cells, which usable() then catches.
ShippedMap shippedMap() {
  ShippedMap map;
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/resources/data/map.txt");
  std::string line;
  for (int row = 0; row < kRows && std::getline(in, line);) {
    if (line.empty() || line[0] == ';') continue;
    for (int column = 0; column < kColumns && column < int(line.size()); ++column) {
      const char c = line[size_t(column)];
      // '@' is a port on land and 'o' a port on water: both are recorded as ports, but only '@'
      // blocks its cell. A port read in row 10 is stored with row 9.
      map.cells.push_back(c == '#' || c == '@' ? 1 : 0);
      if (c == '@' || c == 'o') map.ports.emplace_back(uint16_t(column), uint16_t(row - 1));
    }
    ++row;
  }
  return map;
}

// Must pass before a map is searched: the finder is told 60 x 100 cells whatever the vector holds,
// and the voyage count of 380 relies on there being 20 ports.
bool usable(const ShippedMap& map, benchmark::State& state) {
  if (map.cells.size() == size_t(kRows * kColumns) && map.ports.size() == 20) return true;
  state.SkipWithError("resources/data/map.txt not found or damaged");
  return false;
}

void BM_ShippedMapEveryVoyage(benchmark::State& state) {
  const ShippedMap map = shippedMap();
  if (!usable(map, state)) return;
  CAppPathFinder finder;
  int failed = 0, longest = 0;
  for (auto _ : state) {
    // Reset on each pass, so that the results describe one round of voyages however many passes
    // are run.
    failed = longest = 0;
    for (const auto& a : map.ports)
      for (const auto& b : map.ports) {
        if (a == b) continue;
        uint16_t length = 0;
        const CAppPathCell* route =
            finder.findPath(map.cells.data(), kRows, kColumns, a.first, a.second, b.first, b.second, &length);
        failed += route == nullptr;
        longest = std::max(longest, int(length));
        benchmark::DoNotOptimize(route);
      }
  }
  // Both directions of each pair are sailed: 20 * 19 = 380.
  state.counters["voyages"] = 380;
  state.counters["longest"] = longest;
  if (failed) state.SkipWithError("a voyage found no route");
}
BENCHMARK(BM_ShippedMapEveryVoyage)->Unit(benchmark::kMillisecond);

void BM_ShippedMapSlowestVoyage(benchmark::State& state) {
  const ShippedMap map = shippedMap();
  if (!usable(map, state)) return;
  CAppPathFinder finder;
  uint16_t length = 0;
  auto voyage = [&](const std::pair<uint16_t, uint16_t>& a, const std::pair<uint16_t, uint16_t>& b) {
    return finder.findPath(map.cells.data(), kRows, kColumns, a.first, a.second, b.first, b.second, &length);
  };
  // Starts from a valid pair of different ports, which the search below replaces as soon as it has
  // a time above 0.
  size_t slowA = 0, slowB = 1;
  double slowest = 0;
  for (size_t a = 0; a < map.ports.size(); ++a)
    for (size_t b = 0; b < map.ports.size(); ++b) {
      if (a == b) continue;
      // Times all 380 voyages before the measured loop starts. With nine batches of about 0.2 ms
      // or more for each, this takes most of a second or longer.
      const double ns = kvbench::bestNs([&] { benchmark::DoNotOptimize(voyage(map.ports[a], map.ports[b])); });
      if (ns > slowest) slowest = ns, slowA = a, slowB = b;
    }
  for (auto _ : state) benchmark::DoNotOptimize(voyage(map.ports[slowA], map.ports[slowB]));
  // The label names the voyage, since timing noise may pick a different one from run to run.
  state.SetLabel("from (" + std::to_string(map.ports[slowA].first) + "," + std::to_string(map.ports[slowA].second) +
                 ") to (" + std::to_string(map.ports[slowB].first) + "," + std::to_string(map.ports[slowB].second) +
                 ")");
  // voyage writes length on every call, so after the loop it holds that of the slowest voyage, not
  // of the last pair tried.
  state.counters["length"] = length;
}
BENCHMARK(BM_ShippedMapSlowestVoyage)->Unit(benchmark::kMicrosecond);

}  // namespace
