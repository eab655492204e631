/*
 * Tracks which of the 20 x 20 cells changed and which the forms above hide, and turns both into
 * pixel rectangles. init() comes first, as it sets the cell sizes and scales that the inline
 * lookups use. coverRect() claims cells form by form from the top, uncoverStep() takes those
 * claims back one form at a time, and computeVisibleMask() turns the counts of that moment into
 * masks. buildVisibleDirtyRects() needs those masks and a buildDirtyRects() run before it;
 * clearRedraw() resets the state for the next round.
 */
#include "framework/kvf_redraw_grid.h"

#include <cstring>

namespace {
constexpr uint32_t kAllCells = (1u << RedrawGrid::kCells) - 1;

// Index of the lowest set bit; the mask is not 0.
int lowestBit(uint32_t m) { return __builtin_ctz(m); }
int highestBit(uint32_t m) { return 31 - __builtin_clz(m); }
}  // namespace

RedrawGrid::RedrawGrid() {
  // One span per row at most, and at most ten runs per row for one form.
  m_dirtyRects.reserve(kCells);
  m_visibleDirtyRects.reserve(kCells * kCells / 2);
}

KVStatus RedrawGrid::init(uint16_t screenWidth, uint16_t screenHeight) {
  m_screenWidth = screenWidth;
  m_screenHeight = screenHeight;
  // Rounds up so that 20 cells always span the screen: a width of 330 gives 17, and 20 * 17 = 340.
  m_cellWidth = uint16_t((screenWidth + kCells - 1) / kCells);
  m_cellHeight = uint16_t((screenHeight + kCells - 1) / kCells);
  if (m_cellWidth == 0) m_cellWidth = 1;  // no screen yet: keep the divisions defined
  if (m_cellHeight == 0) m_cellHeight = 1;
  // The added 1 keeps exact multiples in their own cell. For a width of 17 the quotient is
  // 252645135, and 17 times that is 2^32 - 1, which would shift down to 0 instead of 1.
  m_columnScale = (uint64_t(1) << 32) / m_cellWidth + 1;
  m_rowScale = (uint64_t(1) << 32) / m_cellHeight + 1;
  std::memset(m_cover, 0, sizeof m_cover);
  m_fullRedraw = 1;
  return kKVOk;
}

void RedrawGrid::setCellDirty(int c, int r) {
  if (c < 0 || c >= kCells || r < 0 || r >= kCells) return;
  m_dirty[r] |= 1u << c;
}

bool RedrawGrid::isCellDirty(int c, int r) const {
  if (c < 0 || c >= kCells || r < 0 || r >= kCells) return false;
  return (m_dirty[r] >> c) & 1u;
}

void RedrawGrid::coverRect(const KVRect& rect) {
  // Forms above the one claiming now: their cells count one form deeper.
  for (auto& column : m_cover) {
    for (auto& count : column) {
      // After claims by three forms the topmost one's cells hold 3, the next one's 2 and the last
      // one's 1, so a single uncoverStep() frees only the last form's cells.
      if (count != 0) ++count;
    }
  }
  // Tested after the counting, so that an empty form still takes one step and stays in pace with
  // uncoverStep().
  if (rect.width < 1 || rect.height < 1) return;
  // Only cells wholly inside the rectangle, and never the column or row that
  // holds its last pixel, so a form never hides an edge it may not paint.
  const int c0 = columnOf(int32_t(rect.x) + m_cellWidth - 1);
  // With 16-pixel cells, x = 0 and width = 48 give c0 = 0 and c1 = 2, so columns 0 and 1 are
  // claimed.
  const int c1 = columnOf(int32_t(rect.x) + rect.width - 1);
  const int r0 = rowOf(int32_t(rect.y) + m_cellHeight - 1);
  const int r1 = rowOf(int32_t(rect.y) + rect.height - 1);
  for (int c = c0; c < c1; ++c) {
    for (int r = r0; r < r1; ++r) {
      if (m_cover[c][r] == 0) m_cover[c][r] = 1;
    }
  }
}

void RedrawGrid::uncoverStep() {
  for (auto& column : m_cover) {
    for (auto& count : column) {
      if (count != 0) --count;
    }
  }
}

bool RedrawGrid::computeVisibleMask() {
  uint32_t any = 0;
  for (int r = 0; r < kCells; ++r) {
    uint32_t mask = 0;
    for (int c = 0; c < kCells; ++c) {
      if (m_cover[c][r] == 0) mask |= 1u << c;
    }
    m_visible[r] = mask;
    any |= mask;
  }
  return any != 0;
}

void RedrawGrid::buildDirtyRects() {
  m_dirtyRects.clear();
  // An empty list here stands for everything, not for nothing; callers tell the two apart by
  // isFullRedraw().
  if (m_fullRedraw) return;
  bool previousHadSpan = false;
  for (int r = 0; r < kCells; ++r) {
    const uint32_t bits = m_dirty[r] & kAllCells;
    if (bits == 0) {
      previousHadSpan = false;
      continue;
    }
    const int first = lowestBit(bits);
    const int last = highestBit(bits);
    // The row's bits are widened to match its span: bits 2 and 5 become 2 to 5, so cells 3 and 4
    // count as dirty from here on.
    m_dirty[r] = blockMask(first, last);
    const KVRect span{int16_t(first * m_cellWidth), int16_t(r * m_cellHeight),
                      int16_t((last - first + 1) * m_cellWidth), int16_t(m_cellHeight)};
    // Only directly adjoining rows merge; a clean row between them resets previousHadSpan and
    // starts a new rectangle.
    if (previousHadSpan && !m_dirtyRects.empty() && m_dirtyRects.back().x == span.x &&
        m_dirtyRects.back().width == span.width) {
      m_dirtyRects.back().height = int16_t(m_dirtyRects.back().height + m_cellHeight);
    } else {
      m_dirtyRects.push_back(span);
    }
    previousHadSpan = true;
  }
}

void RedrawGrid::buildVisibleDirtyRects() {
  m_visibleDirtyRects.clear();
  if (m_fullRedraw) return;
  uint32_t rows[kCells];
  bool allVisible = true;
  for (int r = 0; r < kCells; ++r) {
    rows[r] = m_dirty[r] & m_visible[r] & kAllCells;
    if (rows[r] != (m_dirty[r] & kAllCells)) allVisible = false;
  }
  if (allVisible) {
    m_visibleDirtyRects = m_dirtyRects;
    return;
  }
  for (int r = 0; r < kCells; ++r) {
    while (rows[r] != 0) {
      const int c0 = lowestBit(rows[r]);
      int c1 = c0;
      while (c1 + 1 < kCells && ((rows[r] >> (c1 + 1)) & 1u)) ++c1;
      const uint32_t run = blockMask(c0, c1);
      int taken = 0;
      // Extends the run down while the rows hold all of it, clearing the bits so that no cell
      // lands in two rectangles. Columns 0-1 above columns 0-3 give one block two rows high, then
      // columns 2-3 alone.
      for (int rr = r; rr < kCells && (rows[rr] & run) == run; ++rr) {
        rows[rr] &= ~run;
        ++taken;
      }
      m_visibleDirtyRects.push_back(KVRect{int16_t(c0 * m_cellWidth), int16_t(r * m_cellHeight),
                                           int16_t((c1 - c0 + 1) * m_cellWidth),
                                           int16_t(taken * m_cellHeight)});
    }
  }
}

void RedrawGrid::clearRedraw() {
  m_fullRedraw = 0;
  std::memset(m_dirty, 0, sizeof m_dirty);
  std::memset(m_cover, 0, sizeof m_cover);
  // With the masks at 0, blockNeedsRedraw() answers false for new dirty cells until
  // computeVisibleMask() runs again.
  std::memset(m_visible, 0, sizeof m_visible);
}
