// The sailing map's pictures. The chart is drawn from the map grid: the sea
// is exactly the sea cells, its coast traced between land and sea cell
// centres and smoothed, so that every cell's centre lies on its own side.
// Coordinates are the small modes' pixels (C, D, E); J and K are rendered
// at twice the size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

constexpr int kColumns = 100, kRows = 60;

struct Port {
  int id = 0;
  std::string name;
  int column = 0, row = 0;
};

struct Grid {
  uint8_t land[kRows][kColumns] = {};  // 1 land
  std::vector<Port> ports;             // by id, 6..25
};

// Reads map.txt and ports.json; false with a message naming file and line.
bool readGrid(const std::string& mapFile, const std::string& portsFile, Grid& grid, std::string& error);

// Where a cell lies in the small modes' pixels: its left edge and top edge.
double cellLeft(int column);
double cellTop(int row);
// The port's marker position as the game computes it, small pixels.
int portX(const Port& p);
int portY(const Port& p);

// Where the ship stands on its way between any two ports: the screen
// position, small pixels, of every cell of every route the game's route
// finder gives between two ports (the ship is centred on it, the trail's
// dots have their corner there).
struct SailedCell {
  int x, y;
  int from, to;  // the route's ports
};
std::vector<SailedCell> sailedCells(const Grid& grid);

struct Picture {
  std::string name;  // file stem
  int width = 0, height = 0;  // small pixels; rendered at `scale`
  int scale = 1;
  std::string svg;
};

// The chart for each display mode: C, D, E (small) and J, K (large).
struct ChartMode {
  char mode;
  int width, height;  // small pixels
  int scale;
};
const std::vector<ChartMode>& chartModes();
// The chart itself, and its land-and-sea mask (land black, sea white) that
// the build checks against the grid.
std::string chartSvg(const Grid& grid, int width, int height);
std::string maskSvg(const Grid& grid, int width, int height);

struct Sprite {
  uint16_t id = 0;
  int width = 0, height = 0;  // small pixels
  std::string svg;
};
// Blob set 3: name plates 1400..1419, markers, ships, trail, highlight,
// dialog vignettes.
std::vector<Sprite> mapSprites(const Grid& grid);

// The name plate of each port in map order: its top-left corner in small
// pixels, relative to the map's left edge.
struct Plate {
  int portId;
  int x, y, width, height;
};
std::vector<Plate> plates(const Grid& grid);

}  // namespace mapgen
