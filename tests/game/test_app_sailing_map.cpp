// The shipped sailing map: the cell the map sails from and to for each port,
// as its screen conversions give it in every display mode, and a route
// between every two ports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/model/app_font_manager.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/data/app_data_port.h"
#include "game/model/world/app_path_finder.h"
#include "tests/game/game_program.h"

namespace {

using Cell = std::pair<int, int>;  // column, row

// The port's map position as the port answers it, turned back into a cell
// as the sailing map does when a voyage starts.
Cell sailingCell(const CAppApplication& app, const CDataMapGrid& grid, const CDataPort& port) {
  const int16_t offset = AppLayoutValue(531);
  const int32_t mapX = app.scaleDown(grid.columnToScreenX(port.column)) + offset;
  const int32_t mapY = app.scaleDown(grid.rowToScreenY(port.row));
  return {grid.screenXToColumn(app.scaleUp(mapX - offset)), grid.screenYToRow(app.scaleUp(mapY))};
}

TEST(SailingMap, EveryPortReachesEveryOtherFromTheCellsTheMapSailsFrom) {
  std::vector<Cell> cells;
  std::vector<uint8_t> grid;
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{240, 240}, {240, 320}, {320, 240}, {480, 640}, {640, 480}}) {
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(width, height));
    CDataMapGrid map(program.app());
    ASSERT_EQ(map.load(), kKVOk);
    std::vector<Cell> here;
    for (int16_t id = CDataPort::kFirstPort; id <= CDataPort::kLastPort; ++id) {
      CDataPort port(nullptr);
      ASSERT_EQ(port.load(id), kKVOk);
      const Cell c = sailingCell(*program.app(), map, port);
      EXPECT_EQ(map.getCell(c.first, c.second), 0) << "port " << id << " sails from land in " << width << "x" << height;
      here.push_back(c);
    }
    if (cells.empty()) {
      cells = here;
      grid.assign(map.cells, map.cells + CDataMapGrid::kCellCount);
    }
    EXPECT_EQ(here, cells) << "the cells differ in " << width << "x" << height;
  }

  CAppPathFinder finder;
  for (size_t a = 0; a < cells.size(); ++a) {
    for (size_t b = 0; b < cells.size(); ++b) {
      if (a == b) continue;
      const std::string pair = "port " + std::to_string(6 + a) + " to port " + std::to_string(6 + b);
      uint16_t length = 0;
      const CAppPathCell* route =
          finder.findPath(grid.data(), 60, 100, uint16_t(cells[a].first), uint16_t(cells[a].second),
                          uint16_t(cells[b].first), uint16_t(cells[b].second), &length);
      ASSERT_NE(route, nullptr) << pair;
      ASSERT_GT(length, 0) << pair;
      Cell at = cells[a];
      for (uint16_t i = 0; i < length; ++i) {
        const Cell next{route[i].x, route[i].y};
        ASSERT_TRUE(std::abs(next.first - at.first) <= 1 && std::abs(next.second - at.second) <= 1 &&
                    next.first < 100 && next.second < 60 && grid[size_t(next.first + 100 * next.second)] == 0)
            << pair << ": step " << i;
        at = next;
      }
      EXPECT_EQ(at, cells[b]) << pair;
    }
  }
}

}  // namespace
