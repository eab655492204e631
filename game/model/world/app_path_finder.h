// Route search over the sea cells of a byte grid (0 = sea, anything else land).
#pragma once
#include <cstdint>

// One cell of a route: x is the column, y the row.
struct CAppPathCell {
  uint16_t x;
  uint16_t y;
};

// An A* search with two fixed-size node lists. Every step, diagonal ones too,
// costs 1 while the estimate is the Manhattan distance, so the search heads
// straight for the goal and a route need not be the shortest one.
class CAppPathFinder {
 public:
  static constexpr uint16_t kCapacity = 900;
  static constexpr uint16_t kFreeCell = 62500;

  CAppPathFinder() = default;
  ~CAppPathFinder() { freePath(); }
  CAppPathFinder(const CAppPathFinder&) = delete;
  CAppPathFinder& operator=(const CAppPathFinder&) = delete;

  // Searches from the start cell to the goal cell of grid (rows x columns
  // bytes, row after row). The previous route is freed first. Returns the new
  // route, from the first step after the start to the goal, and writes its
  // number of cells to lengthOut; start = goal gives a route of length 0.
  // Returns none, leaving lengthOut alone, when there is no route, when a cell
  // lies outside the grid, the goal is land, or the search outgrows the node
  // lists. The start may be land: some ports stand on land cells.
  // The finder owns the route until the next search, freePath or deletion.
  const CAppPathCell* findPath(const uint8_t* grid, uint8_t rows, uint8_t columns, uint16_t startX, uint16_t startY,
                               uint16_t goalX, uint16_t goalY, uint16_t* lengthOut);
  void freePath();
  const CAppPathCell* path() const { return m_path; }

 private:
  struct Node {
    uint16_t x, y;
    uint16_t g;  // steps from the start
    uint16_t h;  // estimate to the goal
    uint16_t parentX, parentY;
  };

  // A fixed-size list of nodes; a free slot has x = kFreeCell. end is one past
  // the highest slot used in this search, which bounds the scans.
  struct NodeList {
    Node* nodes = nullptr;
    uint16_t end = 0;
    uint16_t count = 0;
    int find(uint16_t x, uint16_t y) const;
    int firstFree() const;
    void clear(Node* storage);
    void put(int slot, const Node& n);
    void release(int slot);
  };

  uint16_t estimate(uint16_t x, uint16_t y) const;
  void consider(const Node& best, uint16_t x, uint16_t y);
  bool buildPath(const Node& goal);

  CAppPathCell* m_path = nullptr;
  NodeList m_open;
  NodeList m_closed;
  uint8_t m_rows = 0;
  uint8_t m_columns = 0;
  uint16_t m_startX = 0, m_startY = 0;
  uint16_t m_goalX = 0, m_goalY = 0;
  const uint8_t* m_grid = nullptr;
  uint16_t* m_lengthOut = nullptr;
};
