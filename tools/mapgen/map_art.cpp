#include "tools/mapgen/map_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "game/model/world/app_path_finder.h"
#include "tools/artkit/svg_text.h"

namespace mapgen {
namespace {

// The chart's palette, the title's own: parchment, iron-gall ink, a
// watercolour sea with pale surf along the coasts.
const char* kInk = "#3b2a1a";
const char* kRed = "#8e2f22";
const char* kLand = "#e4d1a4";
const char* kLandShade = "#b8955a";
const char* kSurf = "#d8e8df";
const char* kShoal = "#4f7f86";
const char* kPlate = "#f3e7c6";

using artkit::num;
using artkit::svgOpen;

// A cell counts as land outside the grid, like the grid's own border.
bool landAt(const Grid& g, int c, int r) {
  if (c < 0 || r < 0 || c >= kColumns || r >= kRows) return true;
  return g.land[r][c] != 0;
}

// Lattice point (i, j) is the centre of cell (i, j).
double latticeX(double i) { return cellLeft(0) + 2.0 * i + 1.0; }
double latticeY(double j) { return (j + 0.5) * 256.0 / 86.0; }

// The sea's outlines: marching squares over the cell centres, each crossing
// at the midpoint between a land and a sea centre (on the cells' common
// edge). Each exit from land is joined to the entry before it, so that two
// land cells touching only at a corner stay apart and the sea between them
// stays open, as the route finder sails diagonally between them. Points are
// in doubled lattice units; every loop is closed.
std::vector<std::vector<std::pair<int, int>>> seaOutlines(const Grid& g) {
  std::map<std::pair<int, int>, std::pair<int, int>> next;
  for (int j = -1; j < kRows; ++j)
    for (int i = -1; i < kColumns; ++i) {
      // Corners in turn a (i, j), b (i+1, j), c (i+1, j+1), d (i, j+1); the
      // edge k runs from corner k to corner k+1.
      const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
      bool land[4];
      for (int k = 0; k < 4; ++k) land[k] = landAt(g, ci[k], cj[k]);
      std::pair<int, int> mid[4];
      for (int k = 0; k < 4; ++k) mid[k] = {ci[k] + ci[(k + 1) % 4], cj[k] + cj[(k + 1) % 4]};
      for (int k = 0; k < 4; ++k) {
        if (!(land[k] && !land[(k + 1) % 4])) continue;  // not an exit
        for (int back = 1; back <= 4; ++back) {
          const int e = (k - back + 4) % 4;
          if (!land[e] && land[(e + 1) % 4]) {
            next[mid[k]] = mid[e];
            break;
          }
        }
      }
    }
  std::vector<std::vector<std::pair<int, int>>> loops;
  while (!next.empty()) {
    std::vector<std::pair<int, int>> loop;
    auto at = next.begin()->first;
    while (true) {
      auto it = next.find(at);
      if (it == next.end()) break;
      loop.push_back(at);
      at = it->second;
      next.erase(it);
    }
    loops.push_back(loop);
  }
  return loops;
}

// The outlines smoothed: a quadratic curve through the midpoints of each
// pair of neighbouring points, the points themselves as control points.
std::string seaPath(const Grid& g) {
  std::string d;
  for (const auto& loop : seaOutlines(g)) {
    const size_t n = loop.size();
    if (n < 3) continue;
    auto px = [&](size_t k) { return latticeX(loop[k % n].first / 2.0); };
    auto py = [&](size_t k) { return latticeY(loop[k % n].second / 2.0); };
    d += "M" + num((px(0) + px(1)) / 2) + "," + num((py(0) + py(1)) / 2);
    for (size_t k = 1; k <= n; ++k)
      d += " Q" + num(px(k)) + "," + num(py(k)) + " " + num((px(k) + px(k + 1)) / 2) + "," +
           num((py(k) + py(k + 1)) / 2);
    d += "Z";
  }
  return d;
}

// A small hash for the scattered marks, so each build draws the same chart.
uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}

// Every cell within `reach` of (c, r) is of the kind `land`.
bool all(const Grid& g, int c, int r, int reach, bool land) {
  for (int dr = -reach; dr <= reach; ++dr)
    for (int dc = -reach; dc <= reach; ++dc)
      if (landAt(g, c + dc, r + dr) != land) return false;
  return true;
}

std::string compassRose(double cx, double cy, double r) {
  std::string s = "<g stroke='" + std::string(kInk) + "' stroke-width='0.4'>";
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4, len = k % 2 ? r * 0.55 : r;
    const double x = cx + std::sin(a) * len, y = cy - std::cos(a) * len;
    const double lx = cx + std::sin(a - M_PI / 2) * r * 0.16, ly = cy - std::cos(a - M_PI / 2) * r * 0.16;
    const double rx = cx + std::sin(a + M_PI / 2) * r * 0.16, ry = cy - std::cos(a + M_PI / 2) * r * 0.16;
    s += "<path d='M" + num(cx) + "," + num(cy) + " L" + num(lx) + "," + num(ly) + " L" + num(x) + "," + num(y) +
         "Z' fill='" + (k == 0 ? kRed : "#f1e4c3") + "'/>";
    s += "<path d='M" + num(cx) + "," + num(cy) + " L" + num(rx) + "," + num(ry) + " L" + num(x) + "," + num(y) +
         "Z' fill='" + (k == 0 ? "#6d2118" : kInk) + "'/>";
  }
  s += "<circle cx='" + num(cx) + "' cy='" + num(cy) + "' r='" + num(r * 0.12) + "' fill='#f1e4c3'/>";
  s += "<text x='" + num(cx) + "' y='" + num(cy - r - 1.2) +
       "' font-family='DejaVu Serif' font-size='5' text-anchor='middle' fill='" + kInk + "' stroke='none'>N</text>";
  return s + "</g>";
}

// Where the chart's ornaments sit: the rose in the open sea of the north
// east, the sea's name in the middle of the Caribbean.
constexpr double kRoseX = 156, kRoseY = 34, kRoseR = 13;

std::string chartBody(const Grid& g, int width, int height, bool mask) {
  const std::string sea = seaPath(g);
  std::string s;
  if (mask) {
    s += "<rect width='" + num(width) + "' height='" + num(height) + "' fill='#000'/>";
    s += "<path d='" + sea + "' fill='#fff' fill-rule='evenodd'/>";
    return s;
  }
  s += "<defs>"
       "<radialGradient id='paper' cx='50%' cy='45%' r='75%'><stop offset='0' stop-color='#efe2c2'/>"
       "<stop offset='0.7' stop-color='#e2cfa3'/><stop offset='1' stop-color='#c4a572'/></radialGradient>"
       "<radialGradient id='sea' cx='55%' cy='45%' r='70%'><stop offset='0' stop-color='#b9d6d2'/>"
       "<stop offset='0.75' stop-color='#94bfc0'/><stop offset='1' stop-color='#7aa9ae'/></radialGradient>"
       "<filter id='wash' x='0' y='0' width='100%' height='100%'>"
       "<feTurbulence type='fractalNoise' baseFrequency='0.035' numOctaves='3' seed='7' result='n'/>"
       "<feColorMatrix in='n' type='matrix' values='0 0 0 0 0.25  0 0 0 0 0.35  0 0 0 0 0.38  0 0 0 0.35 0' "
       "result='c'/><feComposite in='c' in2='SourceGraphic' operator='in'/></filter>"
       "<filter id='stain' x='0' y='0' width='100%' height='100%'>"
       "<feTurbulence type='fractalNoise' baseFrequency='0.02' numOctaves='2' seed='5' result='n'/>"
       "<feColorMatrix in='n' type='matrix' values='0 0 0 0 0.45  0 0 0 0 0.32  0 0 0 0 0.12  0 0 0 0.45 -0.1'/>"
       "</filter>"
       "<clipPath id='seaClip'><path d='" + sea + "' clip-rule='evenodd'/></clipPath>"
       "</defs>";
  // The paper, then the land's wash over the map's width.
  s += "<rect width='" + num(width) + "' height='" + num(height) + "' fill='url(#paper)'/>";
  s += "<rect x='" + num(cellLeft(0)) + "' width='" + num(cellLeft(kColumns) - cellLeft(0)) + "' height='" +
       num(height) + "' fill='" + kLand + "'/>";
  s += "<rect width='" + num(width) + "' height='" + num(height) + "' filter='url(#stain)'/>";
  // Hills and trees on the land away from the coast.
  s += "<g fill='none' stroke='" + std::string(kInk) + "' stroke-width='0.45' stroke-opacity='0.55'>";
  const int extraRows = int(std::ceil(height * 86.0 / 256.0));
  for (int r = 0; r < extraRows; ++r)
    for (int c = 1; c < kColumns - 1; ++c) {
      if (!all(g, c, r, 2, true) || r < 2) continue;
      const uint32_t h = mix(uint32_t(c), uint32_t(r));
      if (h % (r < kRows ? 10 : 22) != 0) continue;
      const double x = cellLeft(c), y = cellTop(r) + 2;
      if (y > height - 3) continue;
      if (h % 2)
        s += "<path d='M" + num(x - 2.5) + "," + num(y + 1) + " Q" + num(x) + "," + num(y - 3) + " " + num(x + 2.5) +
             "," + num(y + 1) + "'/>";
      else
        s += "<path d='M" + num(x) + "," + num(y + 1.5) + " L" + num(x) + "," + num(y - 1.5) + " M" + num(x - 1.4) +
             "," + num(y - 0.8) + " L" + num(x) + "," + num(y - 1.7) + " L" + num(x + 1.4) + "," + num(y - 0.8) + "'/>";
    }
  s += "</g>";
  // The land's shadow towards the south east, then the sea over it.
  s += "<path d='" + sea + "' fill='" + kLandShade + "' fill-opacity='0.35' fill-rule='evenodd' "
       "transform='translate(-0.8 -0.8)'/>";
  s += "<path d='" + sea + "' fill='url(#sea)' fill-rule='evenodd'/>";
  s += "<path d='" + sea + "' fill='#000' fill-rule='evenodd' filter='url(#wash)'/>";
  // The rhumb lines of the rose, over the sea only.
  s += "<g clip-path='url(#seaClip)' stroke='#6b4a2b' stroke-opacity='0.25' stroke-width='0.35'>";
  for (int k = 0; k < 32; ++k) {
    const double a = k * M_PI / 16;
    s += "<line x1='" + num(kRoseX) + "' y1='" + num(kRoseY) + "' x2='" + num(kRoseX + std::sin(a) * 400) + "' y2='" +
         num(kRoseY - std::cos(a) * 400) + "'" + (k % 4 == 0 ? " stroke='" + std::string(kRed) + "'" : "") + "/>";
  }
  s += "</g>";
  // Surf along the coast and the dotted line of the shallows, inside the sea.
  s += "<g clip-path='url(#seaClip)' fill='none'>";
  s += "<path d='" + sea + "' stroke='" + kSurf + "' stroke-width='2.2' stroke-opacity='0.75' stroke-linejoin='round'/>";
  s += "<path d='" + sea + "' stroke='" + kShoal + "' stroke-width='1.6' stroke-opacity='0.3' "
       "stroke-dasharray='0.5 1.2'/>";
  s += "</g>";
  // Waves in the open sea.
  s += "<g fill='none' stroke='#4f7f86' stroke-width='0.4' stroke-opacity='0.6'>";
  for (int r = 1; r < kRows; ++r)
    for (int c = 1; c < kColumns; ++c) {
      if (!all(g, c, r, 2, false)) continue;
      const uint32_t h = mix(uint32_t(c) + 101, uint32_t(r) + 7);
      if (h % 23 != 0) continue;
      const double x = cellLeft(c), y = cellTop(r);
      if (std::hypot(x - kRoseX, y - kRoseY) < kRoseR + 4) continue;
      s += "<path d='M" + num(x - 2) + "," + num(y) + " q1,-1 2,0 t2,0'/>";
    }
  s += "</g>";
  // The coast in ink.
  s += "<path d='" + sea + "' fill='none' stroke='" + kInk + "' stroke-width='0.5' stroke-linejoin='round'/>";
  s += compassRose(kRoseX, kRoseY, kRoseR);
  s += "<text x='84' y='130' font-family='DejaVu Serif' font-style='italic' font-size='6.5' letter-spacing='1.6' "
       "text-anchor='middle' fill='#3e5f66' fill-opacity='0.75'>Caribbean Sea</text>";
  // The neat line: a double rule at the grid's edges, the degrees ticked off
  // in the margins.
  const double left = cellLeft(0) + 0.5, right = cellLeft(kColumns) - 0.5;
  s += "<g fill='none' stroke='" + std::string(kInk) + "'>";
  s += "<line x1='" + num(left) + "' y1='0' x2='" + num(left) + "' y2='" + num(height) + "' stroke-width='0.7'/>";
  s += "<line x1='" + num(right) + "' y1='0' x2='" + num(right) + "' y2='" + num(height) + "' stroke-width='0.7'/>";
  s += "<line x1='" + num(left - 3) + "' y1='0' x2='" + num(left - 3) + "' y2='" + num(height) +
       "' stroke-width='0.35'/>";
  s += "<line x1='" + num(right + 3) + "' y1='0' x2='" + num(right + 3) + "' y2='" + num(height) +
       "' stroke-width='0.35'/>";
  s += "</g>";
  for (int k = 0; k * 10.0 < height; ++k) {
    const double y = k * 10.0;
    const char* fill = k % 2 ? "#f1e4c3" : kInk;
    s += "<rect x='" + num(left - 3) + "' y='" + num(y) + "' width='3' height='10' fill='" + fill + "' stroke='" + kInk +
         "' stroke-width='0.2'/>";
    s += "<rect x='" + num(right) + "' y='" + num(y) + "' width='3' height='10' fill='" + fill + "' stroke='" + kInk +
         "' stroke-width='0.2'/>";
  }
  return s;
}

// A rough advance of DejaVu Sans Condensed per character, in ems; a plate is
// made a little wider than its name needs.
double advance(char ch) {
  if (ch == ' ' || ch == '.' || ch == 'i' || ch == 'l' || ch == 'j' || ch == 't' || ch == 'f' || ch == 'r')
    return 0.32;
  if (ch == 'm' || ch == 'w' || ch == 'M' || ch == 'W') return 0.80;
  if (ch >= 'A' && ch <= 'Z') return 0.66;
  return 0.54;
}

constexpr double kPlateFont = 6.0;
constexpr int kPlateHeight = 8;

int plateWidth(const std::string& name) {
  double w = 0;
  for (char ch : name) w += advance(ch) * kPlateFont;
  return int(std::ceil(w)) + 5;
}

// The ports in the map's order, as the game names their plates 1400 + i.
constexpr int kMapOrder[20] = {19, 10, 15, 7, 20, 17, 18, 6, 16, 24, 13, 25, 21, 22, 23, 8, 11, 9, 12, 14};

const Port* portById(const Grid& g, int id) {
  for (const Port& p : g.ports)
    if (p.id == id) return &p;
  return nullptr;
}

std::string marker(double s, const std::string& body) { return artkit::svgDocument(s, s, body); }

// A ship seen broadside on, in ink and parchment; more masts and a longer
// hull for the larger classes.
std::string shipSvg(int masts, double length, const char* sail, const char* flag) {
  const double w = 13, h = 13, cx = 6.5, keel = 11.2, deck = 8.6;
  std::string s = svgOpen(w, h) + "<g stroke='" + std::string(kInk) + "' stroke-linejoin='round' stroke-width='0.6'>";
  const double x0 = cx - length / 2, x1 = cx + length / 2;
  for (int m = 0; m < masts; ++m) {
    const double x = masts == 1 ? cx : x0 + 1.6 + (length - 3.2) * m / (masts - 1);
    const double top = m == masts / 2 ? 1.2 : 2.4;
    s += "<line x1='" + num(x) + "' y1='" + num(deck) + "' x2='" + num(x) + "' y2='" + num(top) + "'/>";
    const double sw = masts == 1 ? 4.6 : std::min(4.2, (length - 1) / masts + 0.6);
    s += "<path d='M" + num(x - sw / 2) + "," + num(top + 0.8) + " Q" + num(x) + "," + num(top + 0.2) + " " +
         num(x + sw / 2) + "," + num(top + 0.8) + " Q" + num(x + sw / 2 + 0.8) + "," + num((top + deck) / 2) + " " +
         num(x + sw / 2) + "," + num(deck - 0.8) + " L" + num(x - sw / 2) + "," + num(deck - 0.8) + " Q" +
         num(x - sw / 2 + 0.8) + "," + num((top + deck) / 2) + " " + num(x - sw / 2) + "," + num(top + 0.8) +
         "Z' fill='" + sail + "' stroke-width='0.45'/>";
    if (m == masts / 2)
      s += "<path d='M" + num(x) + "," + num(top) + " l2.2,0.6 l-2.2,0.6Z' fill='" + flag + "' stroke-width='0.3'/>";
  }
  s += "<path d='M" + num(x0 - 0.6) + "," + num(deck) + " L" + num(x1 + 0.8) + "," + num(deck - 0.4) + " Q" +
       num(x1 - 0.4) + "," + num(keel) + " " + num(x1 - 1.8) + "," + num(keel) + " L" + num(x0 + 1.2) + "," +
       num(keel) + " Q" + num(x0) + "," + num(keel - 0.6) + " " + num(x0 - 0.6) + "," + num(deck) +
       "Z' fill='#8a5a32'/>";
  s += "<path d='M0.8,12.3 q1.5,-0.9 3,0 t3,0 t3,0 t3,0' fill='none' stroke='#4f7f86' stroke-width='0.5'/>";
  return s + "</g></svg>";
}

std::string vignette(const std::string& body) {
  return svgOpen(48, 48) +
         "<defs><radialGradient id='v' cx='50%' cy='45%' r='65%'><stop offset='0' stop-color='#efe2c2'/>"
         "<stop offset='1' stop-color='#d9c291'/></radialGradient></defs>"
         "<circle cx='24' cy='24' r='22.5' fill='url(#v)' stroke='" + std::string(kInk) +
         "' stroke-width='0.9'/><circle cx='24' cy='24' r='20.6' fill='none' stroke='" + kInk +
         "' stroke-width='0.35'/>" + body + "</svg>";
}

}  // namespace

std::vector<SailedCell> sailedCells(const Grid& g) {
  // The game's own search over the grid's bytes, from the cell the game
  // sails from (a port's screen row, turned back into a row) to the other's.
  std::vector<uint8_t> cells(size_t(kRows) * kColumns);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) cells[size_t(r) * kColumns + size_t(c)] = g.land[r][c];
  auto sailRow = [](const Port& p) { return uint16_t(portY(p) * 86 / 256); };
  std::vector<SailedCell> out;
  CAppPathFinder finder;
  for (const Port& from : g.ports)
    for (const Port& to : g.ports) {
      if (from.id == to.id) continue;
      uint16_t length = 0;
      const CAppPathCell* route = finder.findPath(cells.data(), kRows, kColumns, uint16_t(from.column), sailRow(from),
                                                  uint16_t(to.column), sailRow(to), &length);
      for (uint16_t i = 0; route && i < length; ++i) {
        const CAppPathCell& cell = route[i];
        out.push_back({20 + 2 * cell.x, (256 * cell.y) / 86, from.id, to.id});
      }
    }
  return out;
}

double cellLeft(int column) { return 20.0 + 2.0 * column; }
double cellTop(int row) { return row * 256.0 / 86.0; }
int portX(const Port& p) { return 20 + 2 * p.column; }
int portY(const Port& p) { return (256 * p.row) / 86; }

bool readGrid(const std::string& mapFile, const std::string& portsFile, Grid& grid, std::string& error) {
  std::ifstream map(mapFile);
  if (!map) return error = mapFile + ": cannot read", false;
  std::string line;
  int row = 0, lineNo = 0;
  while (std::getline(map, line)) {
    ++lineNo;
    if (line.empty() || line[0] == ';') continue;
    if (row >= kRows) return error = mapFile + ":" + std::to_string(lineNo) + ": more than 60 rows", false;
    if (line.size() != size_t(kColumns))
      return error = mapFile + ":" + std::to_string(lineNo) + ": a row is not 100 cells", false;
    for (int c = 0; c < kColumns; ++c) {
      const char ch = line[size_t(c)];
      if (ch != '#' && ch != '.' && ch != '@' && ch != 'o')
        return error = mapFile + ":" + std::to_string(lineNo) + ": unknown cell '" + ch + "'", false;
      grid.land[row][c] = ch == '#' || ch == '@';
    }
    ++row;
  }
  if (row != kRows) return error = mapFile + ": fewer than 60 rows", false;

  std::ifstream ports(portsFile);
  if (!ports) return error = portsFile + ": cannot read", false;
  const std::regex record(
      "\"id\":\\s*(\\d+),\\s*\"name\":\\s*\"([^\"]+)\".*\"column\":\\s*(\\d+),\\s*\"row\":\\s*(\\d+)");
  lineNo = 0;
  while (std::getline(ports, line)) {
    ++lineNo;
    std::smatch m;
    if (!std::regex_search(line, m, record)) continue;
    Port p{std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4])};
    if (p.id < 6 || p.id > 25 || p.column >= kColumns || p.row >= kRows)
      return error = portsFile + ":" + std::to_string(lineNo) + ": port out of range", false;
    grid.ports.push_back(p);
  }
  if (grid.ports.size() != 20) return error = portsFile + ": not twenty ports", false;
  return true;
}

const std::vector<ChartMode>& chartModes() {
  // The map reaches down to the panel: the short parchment's top in C, E
  // and K, the tall parchment's in D and J.
  static const std::vector<ChartMode> kModes = {
      {'C', 240, 183, 1}, {'D', 240, 262, 1}, {'E', 240, 187, 1}, {'J', 240, 262, 2}, {'K', 240, 187, 2}};
  return kModes;
}

std::string chartSvg(const Grid& g, int width, int height) {
  return artkit::svgDocument(width, height, chartBody(g, width, height, false));
}

std::string maskSvg(const Grid& g, int width, int height) {
  return artkit::svgDocument(width, height, chartBody(g, width, height, true));
}

std::vector<Plate> plates(const Grid& g) {
  // Each plate takes the first place around its marker, nearest first, that
  // stays on the chart above the panel's frame and clear of every port's
  // marker (a pixel to spare), of the plates already placed and of the ship's
  // way to its port; the most crowded ports choose first.
  struct Box {
    int x, y, w, h;
  };
  auto meets = [](const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  std::vector<Box> markers;
  for (const Port& p : g.ports) markers.push_back({portX(p) - 6, portY(p) - 6, 13, 13});
  // The date panel over the chart's top-left corner (blob 502, 105 x 18 at y 2).
  markers.push_back({0, 0, 106, 21});
  // Where the ship sails: the ship (13 x 13, centred) on every cell of the
  // route between any two ports, the trail's dots within it, a pixel to
  // spare. A plate there would be covered on the way.
  struct Wake {
    Box box;
    int from, to;
  };
  constexpr double kOnOwnWay = 1000;
  std::vector<Wake> wake;
  for (const SailedCell& cell : sailedCells(g)) wake.push_back({{cell.x - 7, cell.y - 7, 15, 15}, cell.from, cell.to});
  std::vector<const Port*> order;
  for (int id : kMapOrder)
    if (const Port* p = portById(g, id)) order.push_back(p);
  auto crowd = [&](const Port* p) {
    int n = 0;
    for (const Port& q : g.ports) n += std::abs(portX(q) - portX(*p)) + std::abs(portY(q) - portY(*p)) < 40;
    return n;
  };
  std::stable_sort(order.begin(), order.end(), [&](const Port* a, const Port* b) { return crowd(a) > crowd(b); });
  constexpr int kChartWidth = 240, kFrameTop = 173;
  std::map<int, Plate> placed;
  // A plate that finds no place off its own port's ways chooses first in
  // the next round, until every plate has one (or the rounds run out).
  std::vector<const Port*> onTheWay;
  for (int round = 0; round < 20; ++round) {
    placed.clear();
    onTheWay.clear();
    std::vector<Box> taken;
    for (const Port* p : order) {
      const int w = plateWidth(p->name), h = kPlateHeight, mx = portX(*p), my = portY(*p);
      std::vector<const Wake*> near;
      for (const Wake& cell : wake)
        if (std::abs(cell.box.x - mx) < 120 && std::abs(cell.box.y - my) < 60) near.push_back(&cell);
      Box chosen{mx + 7, my - h / 2, w, h};
      bool found = false;
      double best = 1e9;
      // Nearest first: the gap between the marker's centre and the plate,
      // then a little for leaving the marker's row and for the left side;
      // off the ship's way to this port, and as far as there is room off
      // the other ways.
      for (int dy = -h - 30; dy <= 30; ++dy)
        for (int dx = -w - 36; dx <= 36; ++dx) {
          const Box c{mx + dx, my + dy, w, h};
          if (c.x < 0 || c.y < 0 || c.x + c.w > kChartWidth || c.y + c.h > kFrameTop) continue;
          const double gx = std::max({0.0, double(c.x - mx), double(mx - (c.x + c.w))});
          const double gy = std::max({0.0, double(c.y - my), double(my - (c.y + c.h))});
          double score = std::hypot(gx, gy) + 0.08 * std::abs(c.y + c.h / 2.0 - my) + (c.x + c.w <= mx ? 0.8 : 0);
          if (score >= best) continue;
          for (const Wake* cell : near)
            if (meets(c, cell->box)) score += cell->to == p->id ? kOnOwnWay : 0.02;
          if (score >= best) continue;
          bool clear = true;
          for (const Box& m : markers) clear = clear && !meets(c, m);
          for (const Box& t : taken) clear = clear && !meets(c, t);
          if (clear) {
            chosen = c;
            best = score;
            found = true;
          }
        }
      if (!found) std::fprintf(stderr, "mapgen: no room for the plate of %s\n", p->name.c_str());
      if (best >= kOnOwnWay) onTheWay.push_back(p);
      taken.push_back(chosen);
      placed[p->id] = {p->id, chosen.x, chosen.y, w, h};
    }
    if (onTheWay.empty()) break;
    for (const Port* p : onTheWay) {
      order.erase(std::find(order.begin(), order.end(), p));
      order.insert(order.begin(), p);
    }
  }
  for (const Port* p : onTheWay)
    std::fprintf(stderr, "mapgen: the plate of %s lies on the way to it\n", p->name.c_str());
  std::vector<Plate> out;
  for (int id : kMapOrder)
    if (placed.count(id)) out.push_back(placed[id]);
  return out;
}

std::vector<Sprite> mapSprites(const Grid& g) {
  std::vector<Sprite> out;
  int i = 0;
  for (const Plate& p : plates(g)) {
    const Port* port = portById(g, p.portId);
    std::string s = svgOpen(p.width, p.height);
    s += "<rect x='0.4' y='0.4' width='" + num(p.width - 0.8) + "' height='" + num(p.height - 0.8) +
         "' rx='1.6' fill='" + kPlate + "' fill-opacity='0.92' stroke='" + kInk + "' stroke-width='0.45'/>";
    s += "<text x='" + num(p.width / 2.0) + "' y='6.0' font-family='DejaVu Sans Condensed' font-size='" +
         num(kPlateFont) + "' text-anchor='middle' fill='" + kInk + "'>" + port->name + "</text></svg>";
    out.push_back({uint16_t(1400 + i++), p.width, p.height, s});
  }
  const double m = 11;
  // Open port: a town's ring with its flag. Not open: a faded ring, struck
  // through. Hostile (also the pirates over the ship): the black flag.
  out.push_back({1420, 11, 11,
                 marker(m, "<circle cx='5.5' cy='6.2' r='3.1' fill='#f1e4c3' stroke='" + std::string(kInk) +
                               "' stroke-width='0.8'/><circle cx='5.5' cy='6.2' r='1.1' fill='" + kRed +
                               "'/><path d='M5.5,3.1 V0.6 l2.8,0.8 l-2.8,0.8' fill='" + kRed + "' stroke='" + kInk +
                               "' stroke-width='0.4'/>")});
  out.push_back({1422, 11, 11,
                 marker(m, "<circle cx='5.5' cy='5.5' r='2.8' fill='#cdbb93' fill-opacity='0.8' stroke='#6f6250' "
                           "stroke-width='0.7'/><path d='M3.4,3.4 L7.6,7.6 M7.6,3.4 L3.4,7.6' stroke='#6f6250' "
                           "stroke-width='0.7'/>")});
  out.push_back({1423, 11, 11,
                 marker(m, "<path d='M2.2,10.4 V0.8' stroke='" + std::string(kInk) + "' stroke-width='0.8'/>"
                           "<path d='M2.4,1 L10.2,1.6 Q9,4 10.2,6.6 L2.4,6.8Z' fill='#1d140c' stroke='" + kInk +
                           "' stroke-width='0.4'/><circle cx='6.1' cy='3.3' r='1.05' fill='#f1e4c3'/>"
                           "<path d='M4.6,5.3 L7.6,5.9 M7.6,5.3 L4.6,5.9' stroke='#f1e4c3' stroke-width='0.5'/>"
                           "<circle cx='2.2' cy='10' r='0.9' fill='" + kRed + "'/>")});
  // The storm over the ship: a dark cloud, rain and a bolt.
  out.push_back({1424, 13, 13,
                 svgOpen(13, 13) + "<path d='M2,5.5 Q0.6,5.5 0.8,4 Q1,2.4 2.8,2.6 Q3.4,0.6 5.8,0.9 Q8,1.1 8.4,2.6 "
                                "Q10.8,2 11.6,3.8 Q12.6,5.6 10.6,5.9Z' fill='#5d6670' stroke='" + std::string(kInk) +
                     "' stroke-width='0.5'/><path d='M6.6,5.6 L5,8.6 L6.6,8.4 L5.4,12 L8.4,7.6 L6.8,7.8 L8,5.6Z' "
                     "fill='#f0d45a' stroke='" + kInk + "' stroke-width='0.35'/><path d='M2.4,7 l-0.8,2.2 M3.8,7 "
                     "l-0.8,2.2 M10,7 l-0.8,2.2 M11.2,6.6 l-0.8,2.2' stroke='#3e5f66' stroke-width='0.5'/></svg>"});
  out.push_back({1425, 3, 3, svgOpen(3, 3) + "<circle cx='1.5' cy='1.5' r='1.05' fill='" + std::string(kRed) +
                                 "' stroke='" + kInk + "' stroke-width='0.3'/></svg>"});
  // The captain's ship by class: 1421 any other type, then the six classes.
  out.push_back({1421, 13, 13, shipSvg(1, 7.5, "#f4ecd6", kRed)});
  out.push_back({1426, 13, 13, shipSvg(2, 9.0, "#f4ecd6", kRed)});
  out.push_back({1427, 13, 13, shipSvg(1, 8.5, "#efe2c0", "#2f4f8e")});
  out.push_back({1428, 13, 13, shipSvg(3, 11.0, "#f4ecd6", kRed)});
  out.push_back({1429, 13, 13, shipSvg(2, 10.0, "#efe2c0", "#2f4f8e")});
  out.push_back({1430, 13, 13, shipSvg(3, 11.5, "#efe2c0", "#2f4f8e")});
  out.push_back({1431, 13, 13, shipSvg(1, 6.5, "#e8dcc0", "#2f6e3e")});
  // The focus ring: drawn with its corner half its own size above and left
  // of the marker's corner, so its centre sits on the marker's centre.
  out.push_back({1432, 32, 32,
                 svgOpen(32, 32) + "<circle cx='21.5' cy='21.5' r='8' fill='none' stroke='#f4ecd6' stroke-width='2.2'/>"
                                "<circle cx='21.5' cy='21.5' r='8' fill='none' stroke='" + std::string(kRed) +
                     "' stroke-width='1.1' stroke-dasharray='2.2 1.2'/></svg>"});
  // The dialogs' vignettes: a course pricked off on a rose; a ship in a gale.
  out.push_back({1433, 48, 48,
                 vignette(compassRose(24, 25, 15) + "<path d='M12,36 Q22,28 36,14' fill='none' stroke='" +
                          std::string(kRed) + "' stroke-width='1' stroke-dasharray='2 1.4'/><path d='M36,14 l-4.2,0.9 "
                          "l2.4,2.6Z' fill='" + kRed + "'/>")});
  out.push_back({1434, 48, 48,
                 vignette("<path d='M8,17 Q6,12 11,11 Q13,6 19,7 Q23,4 28,7 Q34,5 36,10 Q42,10 41,15Z' fill='#5d6670' "
                          "stroke='" + std::string(kInk) + "' stroke-width='0.6'/><path d='M27,15 L24,22 L27,21.6 "
                          "L24.6,28 L31,19.6 L28,20 L30,15Z' fill='#f0d45a' stroke='" + kInk +
                          "' stroke-width='0.4'/><g transform='rotate(-12 24 32)'>"
                          "<path d='M13,30 L35,29 Q32,35 29,35.5 L18,35.5 Q15,34 13,30Z' fill='#8a5a32' stroke='" + kInk +
                          "' stroke-width='0.6'/><path d='M24,30 V11' stroke='" + kInk + "' stroke-width='0.7'/>"
                          "<path d='M18.6,13.4 Q24,12.4 29.4,13.4 Q31.6,20 29.4,27 L18.6,27 Q20.6,20 18.6,13.4Z' "
                          "fill='#f4ecd6' stroke='" + kInk + "' stroke-width='0.5'/></g><path d='M4.6,34 Q9,29 13,33 T22,33 T31,32 "
                          "T43,33 L43,40 Q24,47 5,40Z' fill='#6f9fb5' stroke='" + kInk + "' stroke-width='0.6'/>"
                          "<path d='M8,36 q2,-1.6 4,0 M19,37 q2,-1.6 4,0 M31,36 q2,-1.6 4,0' fill='none' "
                          "stroke='#e9f1f0' stroke-width='0.6'/><path d='M10,19 l-2,6 M16,20 l-2,6 M36,18 l-2,6 "
                          "M40,19 l-2,6' stroke='#3e5f66' stroke-width='0.6'/>")});
  return out;
}

}  // namespace mapgen
