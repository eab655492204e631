// Route search across the 60 x 100 sailing map: a coast of land, islands in
// the way, from the west edge to the east edge; and a walled-in goal, where
// the search runs until the closed list is full.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/model/world/app_path_finder.h"

namespace {

constexpr int kRows = 60, kColumns = 100;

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
  CAppPathFinder finder;
  uint16_t length = 0;
  for (auto _ : state) {
    const CAppPathCell* route = finder.findPath(cells.data(), kRows, kColumns, 2, 30, 97, 31, &length);
    benchmark::DoNotOptimize(route);
  }
  state.counters["length"] = length;
  if (length == 0) state.SkipWithError("no route across the map");
}
BENCHMARK(BM_RouteAcrossMap);

void BM_RouteToWalledGoal(benchmark::State& state) {
  std::vector<uint8_t> cells = islandMap();
  for (int y = 29; y <= 31; ++y)
    for (int x = 90; x <= 92; ++x) cells[x + kColumns * y] = 1;
  cells[91 + kColumns * 30] = 0;
  CAppPathFinder finder;
  uint16_t length = 0;
  for (auto _ : state) {
    const CAppPathCell* route = finder.findPath(cells.data(), kRows, kColumns, 2, 30, 91, 30, &length);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK(BM_RouteToWalledGoal);

}  // namespace
