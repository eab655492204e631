// The redraw grid: 20 x 20 cells over the logical screen with dirty bits and
// cover counts. It decides per frame what each form draws and which parts of
// the screen plane reach the display. CKVFGraphics holds one and offers its
// operations as its own.
#pragma once
#include <cstdint>
#include <vector>
#include "core/kv_types.h"

class RedrawGrid {
 public:
  static constexpr int kCells = 20;

  RedrawGrid();

  // Cell sizes from the screen size, cover counts cleared, full redraw pending.
  [[nodiscard]] KVStatus init(uint16_t screenWidth, uint16_t screenHeight);

  void setFullRedraw() { m_fullRedraw = 1; }
  bool isFullRedraw() const { return m_fullRedraw != 0; }

  void invalidate(int16_t x, int16_t y, int16_t w, int16_t h);
  void invalidateRect(const KVRect& r) { invalidate(r.x, r.y, r.width, r.height); }
  bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) const;
  bool rectNeedsRedraw(const KVRect& r) const { return needsRedraw(r.x, r.y, r.width, r.height); }

  // One step of the top-down claim pass.
  void coverRect(const KVRect& r);
  // One step of the bottom-up drawing pass.
  void uncoverStep();
  // Visible masks from the cover counts; true when some cell is visible.
  bool computeVisibleMask();
  void buildDirtyRects();
  void buildVisibleDirtyRects();
  void clearRedraw();

  // Cell operations.
  int columnOf(int32_t x) const;
  int rowOf(int32_t y) const;
  int32_t xOfColumn(int c) const { return c * m_cellWidth; }
  int32_t yOfRow(int r) const { return r * m_cellHeight; }
  void setCellDirty(int c, int r);
  bool isCellDirty(int c, int r) const;
  void setBlockDirty(int c0, int r0, int c1, int r1);
  bool blockNeedsRedraw(int c0, int r0, int c1, int r1) const;

  uint16_t screenWidth() const { return m_screenWidth; }
  uint16_t screenHeight() const { return m_screenHeight; }
  uint16_t cellWidth() const { return m_cellWidth; }
  uint16_t cellHeight() const { return m_cellHeight; }
  uint32_t dirtyMask(int r) const { return m_dirty[r]; }
  uint32_t visibleMask(int r) const { return m_visible[r]; }
  uint8_t coverCount(int c, int r) const { return m_cover[c][r]; }
  const std::vector<KVRect>& dirtyRects() const { return m_dirtyRects; }
  const std::vector<KVRect>& visibleDirtyRects() const { return m_visibleDirtyRects; }

 private:
  // Bits c0..c1; the callers keep 0 <= c0 <= c1 <= 19.
  static uint32_t blockMask(int c0, int c1) { return ((2u << (c1 - c0)) - 1) << c0; }

  uint16_t m_screenWidth = 0;
  uint16_t m_screenHeight = 0;
  uint16_t m_cellWidth = 1;
  uint16_t m_cellHeight = 1;
  // x / m_cellWidth as (x * m_columnScale) >> 32, exact for every 16-bit x;
  // likewise the rows: every sprite asks several times a frame.
  uint64_t m_columnScale = uint64_t(1) << 32 | 1;
  uint64_t m_rowScale = uint64_t(1) << 32 | 1;
  uint32_t m_dirty[kCells] = {};
  uint8_t m_fullRedraw = 0;
  // Reserved once so that building the lists each frame allocates nothing.
  std::vector<KVRect> m_dirtyRects;
  std::vector<KVRect> m_visibleDirtyRects;
  uint8_t m_cover[kCells][kCells] = {};  // [column][row]
  uint32_t m_visible[kCells] = {};
};

// Inline: every sprite asks and marks several times a frame.
inline int RedrawGrid::columnOf(int32_t x) const {
  if (x < 0) return 0;
  if (x >= m_screenWidth) return kCells - 1;
  return int((uint64_t(x) * m_columnScale) >> 32);
}

inline int RedrawGrid::rowOf(int32_t y) const {
  if (y < 0) return 0;
  if (y >= m_screenHeight) return kCells - 1;
  return int((uint64_t(y) * m_rowScale) >> 32);
}

inline void RedrawGrid::setBlockDirty(int c0, int r0, int c1, int r1) {
  if (c1 < c0 || r1 < r0) return;
  const uint32_t mask = blockMask(c0, c1);
  for (int r = r0; r <= r1; ++r) m_dirty[r] |= mask;
}

inline bool RedrawGrid::blockNeedsRedraw(int c0, int r0, int c1, int r1) const {
  if (c1 < c0 || r1 < r0) return false;
  const uint32_t mask = blockMask(c0, c1);
  for (int r = r0; r <= r1; ++r) {
    if (m_dirty[r] & m_visible[r] & mask) return true;
  }
  return false;
}

inline void RedrawGrid::invalidate(int16_t x, int16_t y, int16_t w, int16_t h) {
  if (m_fullRedraw) return;
  setBlockDirty(columnOf(x), rowOf(y), columnOf(int32_t(x) + w - 1), rowOf(int32_t(y) + h - 1));
}

inline bool RedrawGrid::needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) const {
  if (m_fullRedraw) return true;
  return blockNeedsRedraw(columnOf(x), rowOf(y), columnOf(int32_t(x) + w - 1), rowOf(int32_t(y) + h - 1));
}
