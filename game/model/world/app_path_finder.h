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

  // A fixed-size list of nodes; a free slot has x = kFreeCell. Each cell's
  // slot (or -1) is kept beside it, and the free slots as bits, so that
  // neither a look-up nor a new node scans the list.
  struct NodeList {
    static constexpr int kWords = (kCapacity + 63) / 64;
    Node* nodes = nullptr;
    int16_t* slotOf = nullptr;  // by cell, x + columns * y
    uint16_t columns = 0, rows = 0;
    uint16_t count = 0;
    uint64_t free[kWords] = {};
    int find(uint16_t x, uint16_t y) const { return x < columns && y < rows ? slotOf[x + columns * y] : -1; }
    int firstFree() const;
    void clear(Node* storage, int16_t* index, uint8_t gridRows, uint8_t gridColumns);
    void put(int slot, const Node& n);
    void release(int slot);
  };

  // The open nodes ordered by f = g + h, and among equal values the higher
  // slot first: the order in which a scan of the list would pick them.
  struct OpenOrder {
    uint16_t heap[kCapacity];
    int16_t at[kCapacity];  // by slot: its place in the heap, or -1
    uint16_t size = 0;
    uint32_t key[kCapacity];
    void clear();
    void insert(int slot, uint32_t k);
    void update(int slot, uint32_t k);
    void remove(int slot);
    int best() const { return size ? heap[0] : -1; }
    void up(int i);
    void down(int i);
    void place(int i, uint16_t slot) {
      heap[i] = slot;
      at[slot] = int16_t(i);
    }
  };
  static uint32_t orderKey(const Node& n, int slot) { return (uint32_t(n.g + n.h) << 10) | uint32_t(1023 - slot); }

  uint16_t estimate(uint16_t x, uint16_t y) const;
  void consider(const Node& best, uint16_t x, uint16_t y);
  void putOpen(int slot, const Node& n);
  bool buildPath(const Node& goal);

  CAppPathCell* m_path = nullptr;
  NodeList m_open;
  NodeList m_closed;
  OpenOrder* m_order = nullptr;
  uint8_t m_rows = 0;
  uint8_t m_columns = 0;
  uint16_t m_startX = 0, m_startY = 0;
  uint16_t m_goalX = 0, m_goalY = 0;
  const uint8_t* m_grid = nullptr;
  uint16_t* m_lengthOut = nullptr;
};
