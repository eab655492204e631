#include "game/model/world/app_path_finder.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Neighbours in the order the search considers them: north, then clockwise.
constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

int CAppPathFinder::NodeList::find(uint16_t x, uint16_t y) const {
  for (int i = 0; i < end; ++i)
    if (nodes[i].x == x && nodes[i].y == y) return i;
  return -1;
}

int CAppPathFinder::NodeList::firstFree() const {
  if (count >= kCapacity) return -1;
  for (int i = 0; i < kCapacity; ++i)
    if (nodes[i].x == kFreeCell) return i;
  return -1;
}

void CAppPathFinder::NodeList::put(int slot, const Node& n) {
  nodes[slot] = n;
  ++count;
  if (slot >= end) end = uint16_t(slot + 1);
}

void CAppPathFinder::NodeList::clear(Node* storage) {
  nodes = storage;
  for (int i = 0; i < kCapacity; ++i) nodes[i] = Node{kFreeCell, kFreeCell, 0, 0, kFreeCell, kFreeCell};
  end = 0;
  count = 0;
}

void CAppPathFinder::NodeList::release(int slot) {
  nodes[slot] = Node{kFreeCell, kFreeCell, 0, 0, kFreeCell, kFreeCell};
  --count;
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

  std::unique_ptr<Node[]> open(new (std::nothrow) Node[kCapacity]);
  std::unique_ptr<Node[]> closed(new (std::nothrow) Node[kCapacity]);
  if (open && closed) {
    m_open.clear(open.get());
    m_closed.clear(closed.get());
    m_open.put(0, Node{startX, startY, 0, estimate(startX, startY), kFreeCell, kFreeCell});

    while (m_open.count > 0) {
      // The lowest g + h; among equal values the highest slot.
      int bestSlot = -1;
      int bestF = 0;
      for (int i = 0; i < m_open.end; ++i) {
        const Node& n = m_open.nodes[i];
        if (n.x == kFreeCell) continue;
        const int f = n.g + n.h;
        if (bestSlot < 0 || f <= bestF) {
          bestSlot = i;
          bestF = f;
        }
      }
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
      m_open.release(bestSlot);
    }
  }
  m_open = NodeList{};
  m_closed = NodeList{};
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
    return;
  }
  // A full open list drops the new node; a closed one keeps its older g.
  const int slot = m_open.firstFree();
  if (slot < 0) return;
  if (inClosed >= 0) m_closed.release(inClosed);
  m_open.put(slot, n);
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
