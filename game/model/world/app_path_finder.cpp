#include "game/model/world/app_path_finder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Neighbours in the order the search considers them: north, then clockwise.
constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

int CAppPathFinder::NodeList::firstFree() const {
  if (count >= kCapacity) return -1;
  for (int w = 0; w < kWords; ++w)
    if (free[w]) return w * 64 + __builtin_ctzll(free[w]);
  return -1;
}

void CAppPathFinder::NodeList::put(int slot, const Node& n) {
  nodes[slot] = n;
  ++count;
  slotOf[n.x + columns * n.y] = int16_t(slot);
  free[slot / 64] &= ~(uint64_t(1) << (slot % 64));
}

void CAppPathFinder::NodeList::clear(Node* storage, int16_t* index, uint8_t gridRows, uint8_t gridColumns) {
  nodes = storage;
  slotOf = index;
  rows = gridRows;
  columns = gridColumns;
  for (int i = 0; i < kCapacity; ++i) nodes[i] = Node{kFreeCell, kFreeCell, 0, 0, kFreeCell, kFreeCell};
  std::fill(slotOf, slotOf + size_t(rows) * columns, int16_t(-1));
  for (int w = 0; w < kWords; ++w) free[w] = ~uint64_t(0);
  if (kCapacity % 64) free[kWords - 1] = (uint64_t(1) << (kCapacity % 64)) - 1;
  count = 0;
}

void CAppPathFinder::NodeList::release(int slot) {
  slotOf[nodes[slot].x + columns * nodes[slot].y] = -1;
  nodes[slot] = Node{kFreeCell, kFreeCell, 0, 0, kFreeCell, kFreeCell};
  free[slot / 64] |= uint64_t(1) << (slot % 64);
  --count;
}

void CAppPathFinder::OpenOrder::clear() {
  size = 0;
  std::fill(at, at + kCapacity, int16_t(-1));
}

void CAppPathFinder::OpenOrder::up(int i) {
  const uint16_t slot = heap[i];
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (key[heap[parent]] <= key[slot]) break;
    place(i, heap[parent]);
    i = parent;
  }
  place(i, slot);
}

void CAppPathFinder::OpenOrder::down(int i) {
  const uint16_t slot = heap[i];
  for (;;) {
    int child = 2 * i + 1;
    if (child >= size) break;
    if (child + 1 < size && key[heap[child + 1]] < key[heap[child]]) ++child;
    if (key[slot] <= key[heap[child]]) break;
    place(i, heap[child]);
    i = child;
  }
  place(i, slot);
}

void CAppPathFinder::OpenOrder::insert(int slot, uint32_t k) {
  key[slot] = k;
  place(size, uint16_t(slot));
  up(size++);
}

void CAppPathFinder::OpenOrder::update(int slot, uint32_t k) {
  key[slot] = k;
  up(at[slot]);
  down(at[slot]);
}

void CAppPathFinder::OpenOrder::remove(int slot) {
  const int i = at[slot];
  at[slot] = -1;
  if (--size == i) return;
  const uint16_t moved = heap[size];
  place(i, moved);
  up(i);
  down(at[moved]);
}

void CAppPathFinder::freePath() {
  delete[] m_path;
  m_path = nullptr;
}

uint16_t CAppPathFinder::estimate(uint16_t x, uint16_t y) const {
  return uint16_t(std::abs(int(m_goalX) - int(x)) + std::abs(int(m_goalY) - int(y)));
}

const CAppPathCell* CAppPathFinder::findPath(const uint8_t* grid, uint8_t rows, uint8_t columns, uint16_t startX,
                                             uint16_t startY, uint16_t goalX, uint16_t goalY, uint16_t* lengthOut) {
  freePath();
  if (!grid || rows == 0 || columns == 0) return nullptr;
  if (startX >= columns || goalX >= columns || startY >= rows || goalY >= rows) return nullptr;
  // Land is never entered, so a land goal other than the start cannot be reached.
  if ((startX != goalX || startY != goalY) && grid[goalX + columns * goalY] != 0) return nullptr;

  m_grid = grid;
  m_rows = rows;
  m_columns = columns;
  m_startX = startX;
  m_startY = startY;
  m_goalX = goalX;
  m_goalY = goalY;
  m_lengthOut = lengthOut;

  const size_t cells = size_t(rows) * columns;
  std::unique_ptr<Node[]> open(new (std::nothrow) Node[kCapacity]);
  std::unique_ptr<Node[]> closed(new (std::nothrow) Node[kCapacity]);
  std::unique_ptr<int16_t[]> index(new (std::nothrow) int16_t[2 * cells]);
  std::unique_ptr<OpenOrder> order(new (std::nothrow) OpenOrder);
  if (open && closed && index && order) {
    m_open.clear(open.get(), index.get(), rows, columns);
    m_closed.clear(closed.get(), index.get() + cells, rows, columns);
    m_order = order.get();
    m_order->clear();
    putOpen(0, Node{startX, startY, 0, estimate(startX, startY), kFreeCell, kFreeCell});

    while (m_open.count > 0) {
      // The lowest g + h; among equal values the highest slot.
      const int bestSlot = m_order->best();
      const Node best = m_open.nodes[bestSlot];
      if (best.x == goalX && best.y == goalY) {
        buildPath(best);
        break;
      }
      for (int k = 0; k < 8; ++k) {
        const int x = best.x + kStepX[k];
        const int y = best.y + kStepY[k];
        if (x >= 0 && x < m_columns && y >= 0 && y < m_rows) consider(best, uint16_t(x), uint16_t(y));
      }
      // Nowhere to keep the expanded node: the search ends without a route.
      const int closedSlot = m_closed.firstFree();
      if (closedSlot < 0) break;
      m_closed.put(closedSlot, best);
      m_order->remove(bestSlot);
      m_open.release(bestSlot);
    }
  }
  m_open = NodeList{};
  m_closed = NodeList{};
  m_order = nullptr;
  m_grid = nullptr;
  m_lengthOut = nullptr;
  return m_path;
}

void CAppPathFinder::consider(const Node& best, uint16_t x, uint16_t y) {
  if (m_grid[x + m_columns * y] != 0) return;
  const uint16_t g = uint16_t(best.g + 1);
  const int inOpen = m_open.find(x, y);
  if (inOpen >= 0 && m_open.nodes[inOpen].g <= g) return;
  const int inClosed = inOpen >= 0 ? -1 : m_closed.find(x, y);
  if (inClosed >= 0 && m_closed.nodes[inClosed].g <= g) return;
  const Node n{x, y, g, estimate(x, y), best.x, best.y};
  if (inOpen >= 0) {
    m_open.nodes[inOpen] = n;
    m_order->update(inOpen, orderKey(n, inOpen));
    return;
  }
  // A full open list drops the new node; a closed one keeps its older g.
  const int slot = m_open.firstFree();
  if (slot < 0) return;
  if (inClosed >= 0) m_closed.release(inClosed);
  putOpen(slot, n);
}

void CAppPathFinder::putOpen(int slot, const Node& n) {
  m_open.put(slot, n);
  m_order->insert(slot, orderKey(n, slot));
}

bool CAppPathFinder::buildPath(const Node& goal) {
  // Walk the parents twice: once to count the steps, once to fill the cells.
  // The route's length is the chain's own, which is the goal's g unless a
  // parent was reached more cheaply after the goal was linked to it; either
  // way the cells run from the start's neighbour to the goal.
  auto parentOf = [this](const Node& n) -> const Node* {
    int slot = m_open.find(n.parentX, n.parentY);
    if (slot >= 0) return &m_open.nodes[slot];
    slot = m_closed.find(n.parentX, n.parentY);
    return slot >= 0 ? &m_closed.nodes[slot] : nullptr;
  };
  auto isStart = [this](const Node& n) { return n.x == m_startX && n.y == m_startY; };

  int steps = 0;
  for (const Node* n = &goal; !isStart(*n); ++steps) {
    n = parentOf(*n);
    if (!n || steps >= 2 * kCapacity) return false;
  }
  // A route of length 0 still holds the goal, so it is not none.
  CAppPathCell* cells = new (std::nothrow) CAppPathCell[steps > 0 ? steps : 1];
  if (!cells) return false;
  cells[0] = CAppPathCell{goal.x, goal.y};
  const Node* n = &goal;
  for (int i = steps - 1; i >= 0; --i) {
    cells[i] = CAppPathCell{n->x, n->y};
    n = parentOf(*n);
  }
  m_path = cells;
  if (m_lengthOut) *m_lengthOut = uint16_t(steps);
  return true;
}
