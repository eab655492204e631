#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/model/world/app_path_finder.h"

namespace {

// A grid drawn as text: '.' sea, '#' land, 'S' start and 'G' goal on sea,
// 's' and 'g' on land, 'B' start and goal on one sea cell, 'o' a sea cell the
// route passes (when a drawing marks any, the route is those cells and the
// goal).
struct Grid {
  int rows = 0, columns = 0;
  std::vector<uint8_t> cells;
  int startX = 0, startY = 0, goalX = 0, goalY = 0;
  std::vector<CAppPathCell> marked;

  bool sea(int x, int y) const { return cells[x + columns * y] == 0; }
};

Grid draw(const std::vector<std::string>& lines) {
  Grid g;
  g.rows = int(lines.size());
  g.columns = int(lines[0].size());
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.columns; ++x) {
      const char c = lines[y][x];
      g.cells.push_back(c == '#' || c == 's' || c == 'g' ? 1 : 0);
      if (c == 'S' || c == 's' || c == 'B') g.startX = x, g.startY = y;
      if (c == 'G' || c == 'g' || c == 'B') g.goalX = x, g.goalY = y;
      if (c == 'o') g.marked.push_back(CAppPathCell{uint16_t(x), uint16_t(y)});
    }
  }
  return g;
}

// Fewest 8-way steps over sea cells from the start (which may be land) to
// the goal, -1 when it cannot be reached.
int fewestSteps(const Grid& g) {
  std::vector<int> dist(g.cells.size(), -1);
  std::deque<int> queue{g.startX + g.columns * g.startY};
  dist[queue.front()] = 0;
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = at % g.columns + dx, y = at / g.columns + dy;
        if (x < 0 || y < 0 || x >= g.columns || y >= g.rows || !g.sea(x, y)) continue;
        if (dist[x + g.columns * y] < 0) {
          dist[x + g.columns * y] = dist[at] + 1;
          queue.push_back(x + g.columns * y);
        }
      }
    }
  }
  return dist[g.goalX + g.columns * g.goalY];
}

// Empty when the route is a chain of sea cells inside the grid, each one
// step from the one before, from a neighbour of the start to the goal.
std::string routeFault(const Grid& g, const CAppPathCell* route, int length) {
  int x = g.startX, y = g.startY;
  std::vector<bool> seen(g.cells.size());
  seen[x + g.columns * y] = true;
  for (int i = 0; i < length; ++i) {
    const CAppPathCell c = route[i];
    const std::string at = "cell " + std::to_string(i) + " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    if (c.x >= g.columns || c.y >= g.rows) return at + " outside the grid";
    if (!g.sea(c.x, c.y)) return at + " is land";
    if (std::abs(c.x - x) > 1 || std::abs(c.y - y) > 1) return at + " is not next to the cell before";
    if (seen[c.x + g.columns * c.y]) return at + " visited twice";
    seen[c.x + g.columns * c.y] = true;
    x = c.x;
    y = c.y;
  }
  if (x != g.goalX || y != g.goalY) return "the route ends before the goal";
  return {};
}

const CAppPathCell* search(CAppPathFinder& finder, const Grid& g, uint16_t* length) {
  return finder.findPath(g.cells.data(), uint8_t(g.rows), uint8_t(g.columns), uint16_t(g.startX), uint16_t(g.startY),
                         uint16_t(g.goalX), uint16_t(g.goalY), length);
}

struct DrawnCase {
  const char* name;
  std::vector<std::string> lines;
  int length;  // -1: no route
};

const DrawnCase kDrawnCases[] = {
    {"straight line", {"SoooG"}, 4},
    {"one diagonal step", {"S.", ".G"}, 1},
    {"diagonal step between two land cells", {"S#", "#G"}, 1},
    {"equal estimates go to the later neighbour", {".S.", "o#.", ".G."}, 2},
    {"around an island", {"..ooo..", ".S###G.", "......."}, 4},
    // Reached first at cost 3, (0,2) and (1,2) are reached again at cost 2
    // from (0,3): an open node is updated and a closed one reopened.
    {"cheaper second ways", {"..G", "#o#", ".o.", "o#.", "S..", "..#"}, 4},
    {"along the last column", {"###S", "###o", "###o", "###G"}, 3},
    {"start equals goal", {"...", ".B.", "..."}, 0},
    {"start on land", {"sooG"}, 3},
    {"goal enclosed by land", {"S.....", "...###", "...#G#", "...###"}, -1},
    {"wall across the sea", {"S.#..", "..#.G", "..#.."}, -1},
    {"goal on land", {"S..g"}, -1},
};

TEST(PathFinder, DrawnGrids) {
  for (const DrawnCase& c : kDrawnCases) {
    SCOPED_TRACE(c.name);
    const Grid g = draw(c.lines);
    CAppPathFinder finder;
    uint16_t length = 777;
    const CAppPathCell* route = search(finder, g, &length);
    EXPECT_EQ(route, finder.path());
    if (c.length < 0) {
      EXPECT_EQ(route, nullptr);
      EXPECT_EQ(length, 777) << "a failed search leaves the length alone";
      continue;
    }
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(length, c.length);
    EXPECT_EQ(routeFault(g, route, length), "");
    if (c.length == 0) {
      EXPECT_EQ(route[0].x, g.goalX);
      EXPECT_EQ(route[0].y, g.goalY);
    }
    if (!g.marked.empty()) {
      ASSERT_EQ(size_t(length), g.marked.size() + 1);
      for (int i = 0; i + 1 < length; ++i) {
        bool marked = false;
        for (const CAppPathCell& m : g.marked) marked |= m.x == route[i].x && m.y == route[i].y;
        EXPECT_TRUE(marked) << "step " << i << " (" << route[i].x << "," << route[i].y << ")";
      }
    }
  }
}

TEST(PathFinder, RefusesCellsAndSizesOutsideTheGrid) {
  const Grid g = draw({"S..", "...", "..G"});
  struct Call {
    const char* name;
    bool noGrid;
    int rows, columns, startX, startY, goalX, goalY;
  };
  const Call calls[] = {
      {"no grid", true, 3, 3, 0, 0, 2, 2},      {"no rows", false, 0, 3, 0, 0, 2, 0},
      {"no columns", false, 3, 0, 0, 0, 0, 2},  {"start column", false, 3, 3, 3, 0, 2, 2},
      {"start row", false, 3, 3, 0, 3, 2, 2},   {"goal column", false, 3, 3, 0, 0, 3, 2},
      {"goal row", false, 3, 3, 0, 0, 2, 3},    {"far start", false, 3, 3, 65535, 65535, 2, 2},
  };
  CAppPathFinder finder;
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    uint16_t length = 0;
    ASSERT_NE(search(finder, g, &length), nullptr);
    ASSERT_EQ(length, 2);
    length = 777;
    EXPECT_EQ(finder.findPath(c.noGrid ? nullptr : g.cells.data(), uint8_t(c.rows), uint8_t(c.columns),
                              uint16_t(c.startX), uint16_t(c.startY), uint16_t(c.goalX), uint16_t(c.goalY), &length),
              nullptr);
    EXPECT_EQ(length, 777);
    EXPECT_EQ(finder.path(), nullptr) << "the earlier route is gone";
  }
}

// The finder owns one route: each search, freePath and the destructor free it
// (the sanitizer build reports a route left behind or freed twice).
TEST(PathFinder, OwnsOneRouteAtATime) {
  const Grid a = draw({"S...G"});
  const Grid b = draw({"S.", "..", ".G"});
  uint16_t length = 0;
  CAppPathFinder finder;
  EXPECT_EQ(finder.path(), nullptr);
  ASSERT_NE(search(finder, a, &length), nullptr);
  EXPECT_EQ(length, 4);
  const CAppPathCell* second = search(finder, b, &length);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(finder.path(), second);
  EXPECT_EQ(search(finder, draw({"S#G"}), &length), nullptr) << "no route: none, not the earlier route";
  EXPECT_EQ(finder.path(), nullptr);
  ASSERT_NE(search(finder, a, nullptr), nullptr) << "the length is optional";
  finder.freePath();
  EXPECT_EQ(finder.path(), nullptr);
  finder.freePath();
  ASSERT_NE(search(finder, b, &length), nullptr);
}

// Land on that share of a sized grid's cells, and the start and the goal
// anywhere on it.
void scatter(Grid& g, std::mt19937& rng, int landPercent) {
  std::uniform_int_distribution<int> percent(0, 99);
  for (int i = 0; i < g.rows * g.columns; ++i) g.cells.push_back(percent(rng) < landPercent ? 1 : 0);
  g.startX = std::uniform_int_distribution<int>(0, g.columns - 1)(rng);
  g.startY = std::uniform_int_distribution<int>(0, g.rows - 1)(rng);
  g.goalX = std::uniform_int_distribution<int>(0, g.columns - 1)(rng);
  g.goalY = std::uniform_int_distribution<int>(0, g.rows - 1)(rng);
}

// Grids of at most 900 cells fit the node lists, so the search finds a route
// whenever there is one; it need not be the shortest, except on open sea.
TEST(PathFinder, FindsAValidRouteWheneverOneExists) {
  int found = 0, longer = 0;
  for (unsigned seed = 0; seed < 3000; ++seed) {
    std::mt19937 rng(seed);
    Grid g;
    g.rows = std::uniform_int_distribution<int>(1, 30)(rng);
    g.columns = std::uniform_int_distribution<int>(1, 30)(rng);
    const int landPercent = seed % 5 == 0 ? 0 : std::uniform_int_distribution<int>(5, 45)(rng);
    scatter(g, rng, landPercent);
    SCOPED_TRACE("seed " + std::to_string(seed));

    const int fewest = fewestSteps(g);
    CAppPathFinder finder;
    uint16_t length = 0;
    const CAppPathCell* route = search(finder, g, &length);
    if (fewest < 0) {
      ASSERT_EQ(route, nullptr);
      continue;
    }
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(routeFault(g, route, length), "");
    ASSERT_GE(length, fewest);
    if (landPercent == 0) {
      ASSERT_EQ(length, fewest) << "open sea is crossed on the shortest route";
    }
    ++found;
    longer += length > fewest;
  }
  EXPECT_GT(found, 1500);
  EXPECT_GT(longer, 0) << "some routes around land are longer than the shortest";
}

// Searches too big for the node lists end, with none or a valid route.
TEST(PathFinder, EndsWhenTheNodeListsOverflow) {
  // A corridor that winds over the whole 60 x 100 map is longer than the
  // lists can hold, so no route can be built.
  Grid maze;
  maze.rows = 60;
  maze.columns = 100;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) maze.cells.push_back(y % 2 == 1 && x != (y % 4 == 1 ? 99 : 0));
  maze.goalX = 99;
  maze.goalY = 58;
  ASSERT_GT(fewestSteps(maze), 2 * CAppPathFinder::kCapacity);

  // Open sea around a goal that no route reaches: every cell gets expanded.
  Grid walled;
  walled.rows = 60;
  walled.columns = 100;
  walled.cells.assign(6000, 0);
  for (int x = 80; x <= 82; ++x)
    for (int y = 30; y <= 32; ++y) walled.cells[x + 100 * y] = 1;
  walled.cells[81 + 100 * 31] = 0;
  walled.goalX = 81;
  walled.goalY = 31;

  // The widest grid, crossed on the diagonal: the open list fills first.
  Grid wide;
  wide.rows = wide.columns = 255;
  wide.cells.assign(255 * 255, 0);
  wide.goalX = wide.goalY = 254;

  struct Big {
    const char* name;
    const Grid& grid;
  };
  for (const Big& c : {Big{"winding corridor", maze}, Big{"walled goal", walled}, Big{"wide diagonal", wide}}) {
    SCOPED_TRACE(c.name);
    CAppPathFinder finder;
    uint16_t length = 777;
    const CAppPathCell* route = search(finder, c.grid, &length);
    if (&c.grid != &wide) {
      EXPECT_EQ(route, nullptr);
      EXPECT_EQ(length, 777);
    } else if (route) {
      EXPECT_EQ(routeFault(c.grid, route, length), "");
    }
  }

  // The map's size with random islands: any route found is valid, none is
  // found where there is no route.
  for (unsigned seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Grid g;
    g.rows = 60;
    g.columns = 100;
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < 6000; ++i) g.cells.push_back(percent(rng) < 30 ? 1 : 0);
    g.startX = std::uniform_int_distribution<int>(0, 99)(rng);
    g.startY = std::uniform_int_distribution<int>(0, 59)(rng);
    g.goalX = std::uniform_int_distribution<int>(0, 99)(rng);
    g.goalY = std::uniform_int_distribution<int>(0, 59)(rng);
    CAppPathFinder finder;
    uint16_t length = 0;
    const CAppPathCell* route = search(finder, g, &length);
    if (!route) continue;
    ASSERT_GE(fewestSteps(g), 0);
    ASSERT_EQ(routeFault(g, route, length), "");
  }
}

// Every voyage between two ports of the shipped map, and the routes of many
// random grids (overflowing ones too), exactly as they were recorded: a change
// of the search's order of work (its ties above all) would change a route the
// game sails. KV_UPDATE_GOLDEN=1 records them again.
std::string routeText(const CAppPathCell* route, uint16_t length) {
  if (!route) return "none";
  std::string t = std::to_string(length) + ":";
  for (int i = 0; i < length; ++i) t += " " + std::to_string(route[i].x) + "," + std::to_string(route[i].y);
  return t;
}

uint64_t digest(uint64_t h, const std::string& text) {
  for (const char c : text) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h;
}

TEST(PathFinder, RoutesAreTheRecordedOnes) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/resources/data/map.txt");
  Grid map;
  map.rows = 60;
  map.columns = 100;
  std::vector<std::pair<int, int>> ports;
  std::string line;
  for (int row = 0; row < map.rows && std::getline(in, line);) {
    if (line.empty() || line[0] == ';') continue;
    for (int column = 0; column < map.columns && column < int(line.size()); ++column) {
      const char c = line[size_t(column)];
      map.cells.push_back(c == '#' || c == '@' ? 1 : 0);
      // A voyage starts and ends in the cell above a port's.
      if (c == '@' || c == 'o') ports.emplace_back(column, row - 1);
    }
    ++row;
  }
  ASSERT_EQ(map.cells.size(), 6000u);
  ASSERT_EQ(ports.size(), 20u);

  std::ostringstream out;
  CAppPathFinder finder;
  for (const auto& a : ports)
    for (const auto& b : ports) {
      if (a == b) continue;
      map.startX = a.first, map.startY = a.second, map.goalX = b.first, map.goalY = b.second;
      uint16_t length = 0;
      const CAppPathCell* route = search(finder, map, &length);
      out << a.first << "," << a.second << " to " << b.first << "," << b.second << " " << routeText(route, length)
          << "\n";
    }
  // Random grids up to the widest, a third of them overflowing the lists.
  uint64_t h = 14695981039346656037ull;
  for (unsigned seed = 0; seed < 600; ++seed) {
    std::mt19937 rng(seed);
    Grid g;
    const int most = seed % 3 == 0 ? 255 : 60;
    g.rows = std::uniform_int_distribution<int>(1, most)(rng);
    g.columns = std::uniform_int_distribution<int>(1, most)(rng);
    const int landPercent = std::uniform_int_distribution<int>(0, 40)(rng);
    scatter(g, rng, landPercent);
    uint16_t length = 0;
    h = digest(h, routeText(search(finder, g, &length), length) + "\n");
  }
  out << "random grids " << std::hex << h << "\n";

  const std::string path = std::string(KV_TEST_DATA_DIR) + "/golden/routes.txt";
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    std::ofstream(path) << out.str();
    GTEST_SKIP() << "recorded " << path;
  }
  std::ifstream recorded(path);
  ASSERT_TRUE(recorded) << path;
  std::istringstream now(out.str());
  std::string want, got;
  for (int n = 1; std::getline(recorded, want); ++n) {
    ASSERT_TRUE(std::getline(now, got)) << "line " << n;
    ASSERT_EQ(got, want) << "line " << n;
  }
  EXPECT_FALSE(std::getline(now, got)) << "more routes than recorded";
}

}  // namespace
