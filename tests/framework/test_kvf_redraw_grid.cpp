// The redraw grid against a brute-force per-cell model.
#include "framework/kvf_redraw_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

namespace {

constexpr int N = RedrawGrid::kCells;

// Per-cell model in pixel terms, written without the grid's masks.
struct Model {
  // Screen size and cell size, both in pixels.
  int sw, sh, cw, ch;
  bool dirty[N][N] = {};  // [column][row]

  // Cell sizes round up so that N cells reach the far edge: 240 gives 259 / 20 = 12, and 250 gives
  // 269 / 20 = 13. In the second case the last column starts at 247 and runs past the screen.
  Model(int w, int h) : sw(w), sh(h), cw((w + N - 1) / N), ch((h + N - 1) / N) {}

  // The upper bound is exclusive: the largest result is hi - 1, the last pixel on the screen.
  static int clamp(int v, int hi) { return std::max(0, std::min(v, hi - 1)); }

  // Cells whose pixels meet the rectangle, the rectangle pulled onto the screen.
  bool touches(int c, int r, int x, int y, int w, int h) const {
    // The model treats an empty rectangle as touching nothing. The grid can still mark a cell for
    // one, as the table test below shows, so the random tests skip them.
    if (w < 1 || h < 1) return false;
    // Both ends are clamped separately, so a rectangle wholly off the screen shrinks to an edge
    // pixel. On a 240 wide screen, x = 300 with width 10 gives 239 for both ends and touches
    // column 19.
    const int x0 = clamp(x, sw), x1 = clamp(x + w - 1, sw);
    const int y0 = clamp(y, sh), y1 = clamp(y + h - 1, sh);
    return c * cw <= x1 && c * cw + cw - 1 >= x0 && r * ch <= y1 && r * ch + ch - 1 >= y0;
  }

  // A cell is claimed when it lies wholly inside the rectangle, does not hold
  // the rectangle's last pixel column or row, and is not the last column or row.
  bool claims(int c, int r, const KVRect& rect) const {
    if (rect.width < 1 || rect.height < 1 || c == N - 1 || r == N - 1) return false;
    // The strict comparison keeps the cell with the last pixel unclaimed. With cells 12 wide, a
    // rectangle at 0 of width 12 ends on pixel 11 and does not claim column 0; width 13 does.
    return c * cw >= rect.x && c * cw + cw - 1 < rect.x + rect.width - 1 && r * ch >= rect.y &&
           r * ch + ch - 1 < rect.y + rect.height - 1;
  }

  void invalidate(int x, int y, int w, int h) {
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r)
        if (touches(c, r, x, y, w, h)) dirty[c][r] = true;
  }

  // Makes each row solid from its first to its last dirty cell, which is what buildDirtyRects does
  // to the grid's own cells. Call it whenever the grid has built its rectangles, or the two drift
  // apart.
  void fillSpans() {
    for (int r = 0; r < N; ++r) {
      int first = -1, last = -1;
      for (int c = 0; c < N; ++c)
        if (dirty[c][r]) {
          if (first < 0) first = c;
          last = c;
        }
      // A row without dirty cells leaves first at -1 and must be skipped, or the loop would start
      // at column -1.
      for (int c = first; first >= 0 && c <= last; ++c) dirty[c][r] = true;
    }
  }

  // One rectangle per run of consecutive rows with identical spans.
  std::vector<KVRect> spanRects() const {
    // Only the first and last dirty column of a row count here, so the result is the same before
    // and after fillSpans.
    std::vector<KVRect> out;
    int prevFirst = -1, prevLast = -1;
    for (int r = 0; r < N; ++r) {
      int first = -1, last = -1;
      for (int c = 0; c < N; ++c)
        if (dirty[c][r]) {
          if (first < 0) first = c;
          last = c;
        }
      if (first < 0) {
        // An empty row ends the run. Without the reset, an equal span below the gap would be added
        // to the rectangle above it.
        prevFirst = -1;
        continue;
      }
      // first is at least 0 here, so a match needs an earlier row that has already pushed a
      // rectangle, and out.back() exists.
      if (first == prevFirst && last == prevLast) {
        out.back().height = int16_t(out.back().height + ch);
      } else {
        out.push_back(KVRect{int16_t(first * cw), int16_t(r * ch), int16_t((last - first + 1) * cw),
                             int16_t(ch)});
      }
      prevFirst = first;
      prevLast = last;
    }
    return out;
  }
};

bool sameRect(const KVRect& a, const KVRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void expectSameRects(const std::vector<KVRect>& got, const std::vector<KVRect>& want) {
  // Stops on a different count, since the loop indexes both lists by the same i. The order of the
  // rectangles counts too.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(sameRect(got[i], want[i])) << "rect " << i;
}

// Cells covered by a list of whole-cell rectangles; fails on any overlap.
void coverage(const std::vector<KVRect>& rects, int cw, int ch, bool out[N][N]) {
  // Clears the whole array first because callers pass it uninitialised. A failing ASSERT leaves
  // only this helper, and the caller then goes on with the cells marked so far.
  for (int c = 0; c < N; ++c)
    for (int r = 0; r < N; ++r) out[c][r] = false;
  for (const KVRect& k : rects) {
    SCOPED_TRACE(testing::Message() << "rectangle " << k.x << "," << k.y << " " << k.width << "x" << k.height);
    // The divisions below would silently round a rectangle that is off the cell borders, so
    // position and size must be exact multiples first.
    ASSERT_EQ(k.x % cw, 0);
    ASSERT_EQ(k.y % ch, 0);
    ASSERT_EQ(k.width % cw, 0);
    ASSERT_EQ(k.height % ch, 0);
    ASSERT_GT(k.width, 0);
    ASSERT_GT(k.height, 0);
    for (int c = k.x / cw; c < (k.x + k.width) / cw; ++c)
      for (int r = k.y / ch; r < (k.y + k.height) / ch; ++r) {
        ASSERT_FALSE(out[c][r]) << "overlap at " << c << "," << r;
        out[c][r] = true;
      }
  }
}

// Starts range from 40 pixels before the screen to 20 past its far edge, and sizes from -2 to half
// the screen, so some results hang over an edge, lie outside, or are empty. The braces fix the
// order of the four draws.
KVRect randomRect(std::mt19937& rng, int sw, int sh) {
  std::uniform_int_distribution<int> px(-40, sw + 20), py(-40, sh + 20);
  std::uniform_int_distribution<int> pw(-2, sw / 2), ph(-2, sh / 2);
  return KVRect{int16_t(px(rng)), int16_t(py(rng)), int16_t(pw(rng)), int16_t(ph(rng))};
}

struct Screen {
  int w, h;
};

// Googletest uses this to print a parameter. The suite below also builds its test names from it,
// such as 240x320, so the text may hold only letters, digits and underscores.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class RedrawGridRandom : public ::testing::TestWithParam<Screen> {};

// Invalidates that many random rectangles in the grid and the model alike.
void invalidateRandomly(RedrawGrid& grid, Model& model, std::mt19937& rng, const Screen& s, int times) {
  for (int i = 0; i < times; ++i) {
    const KVRect r = randomRect(rng, s.w, s.h);
    if (r.width < 1 || r.height < 1) continue;  // degenerate ones are tested by table
    grid.invalidateRect(r);
    model.invalidate(r.x, r.y, r.width, r.height);
  }
}

TEST_P(RedrawGridRandom, InvalidateAndNeedsRedrawMatchTheModel) {
  const Screen s = GetParam();
  // A fixed seed repeats the same rectangles on every run, so a failing round can be reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 50; ++round) {
    RedrawGrid grid;
    EXPECT_GE(grid.init(uint16_t(s.w), uint16_t(s.h)), 0);
    // init leaves the grid in full redraw, where invalidating records no cells. This call has to
    // come before the random rectangles.
    grid.clearRedraw();
    Model model(s.w, s.h);
    std::uniform_int_distribution<int> count(0, 6);
    invalidateRandomly(grid, model, rng, s, count(rng));
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r) ASSERT_EQ(grid.isCellDirty(c, r), model.dirty[c][r]);

    // The raw cells were compared above. Building the rectangles also fills the row spans in the
    // grid, so the model fills its own and the cells are compared a second time.
    grid.buildDirtyRects();
    model.fillSpans();
    expectSameRects(grid.dirtyRects(), model.spanRects());
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r) ASSERT_EQ(grid.isCellDirty(c, r), model.dirty[c][r]);

    // Everything visible: a query is true when it touches a dirty cell.
    grid.computeVisibleMask();
    for (int q = 0; q < 40; ++q) {
      const KVRect r = randomRect(rng, s.w, s.h);
      if (r.width < 1 || r.height < 1) continue;
      bool want = false;
      for (int c = 0; c < N; ++c)
        for (int rr = 0; rr < N; ++rr)
          want = want || (model.dirty[c][rr] && model.touches(c, rr, r.x, r.y, r.width, r.height));
      ASSERT_EQ(grid.rectNeedsRedraw(r), want);
    }
  }
}

TEST_P(RedrawGridRandom, FormStacksClaimAndDrawLikeTheModel) {
  const Screen s = GetParam();
  std::mt19937 rng(99);
  for (int round = 0; round < 60; ++round) {
    RedrawGrid grid;
    EXPECT_GE(grid.init(uint16_t(s.w), uint16_t(s.h)), 0);
    grid.clearRedraw();
    Model model(s.w, s.h);
    invalidateRandomly(grid, model, rng, s, 5);
    grid.buildDirtyRects();
    model.fillSpans();

    // A stack, top first: full-screen, opaque rectangles, and forms that
    // claim nothing (transparent or closing).
    std::uniform_int_distribution<int> depth(1, 8), kind(0, 3);
    // Index 0 is the top form and the last index the bottom one. Later loops rely on this order.
    std::vector<KVRect> forms(size_t(depth(rng)));
    for (KVRect& f : forms) {
      // Four kinds with two falling to default: half of the forms are random rectangles.
      switch (kind(rng)) {
        case 0: f = KVRect{0, 0, int16_t(s.w), int16_t(s.h)}; break;
        case 1: f = KVRect{}; break;
        default: f = randomRect(rng, s.w, s.h); break;
      }
    }
    const int n = int(forms.size());
    // Covering goes from the top form down. Once a form has claimed a cell, that call and every
    // later one raise its count.
    for (const KVRect& f : forms) grid.coverRect(f);

    // The count of a cell tells how deep its first claimer sits.
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r) {
        // With five forms and the first claimer at index 2, the calls for 2, 3 and 4 count, so the
        // cell stands at 5 - 2 = 3. Forms without a claim on the cell still count once they lie
        // below a claimer.
        int first = -1;
        for (int k = 0; k < n && first < 0; ++k)
          if (model.claims(c, r, forms[size_t(k)])) first = k;
        ASSERT_EQ(grid.coverCount(c, r), first < 0 ? 0 : n - first) << c << "," << r;
      }

    // Drawing runs from the bottom form up, with one uncoverStep before each form. The count of 3
    // from the example above reaches 0 at k = 2, just when the claimer itself draws.
    for (int k = n - 1; k >= 0; --k) {
      grid.uncoverStep();
      bool visible[N][N];
      bool anyVisible = false;
      for (int c = 0; c < N; ++c)
        for (int r = 0; r < N; ++r) {
          visible[c][r] = true;
          // Only forms above k can hide a cell from it; its own claim does not.
          for (int j = 0; j < k; ++j)
            if (model.claims(c, r, forms[size_t(j)])) visible[c][r] = false;
          anyVisible = anyVisible || visible[c][r];
        }
      ASSERT_EQ(grid.computeVisibleMask(), anyVisible);
      // Bit c of a row's mask stands for column c.
      for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) ASSERT_EQ((grid.visibleMask(r) >> c) & 1u, visible[c][r] ? 1u : 0u);

      grid.buildVisibleDirtyRects();
      bool covered[N][N];
      coverage(grid.visibleDirtyRects(), model.cw, model.ch, covered);
      bool allDirtyVisible = true;
      for (int c = 0; c < N; ++c)
        for (int r = 0; r < N; ++r) {
          ASSERT_EQ(covered[c][r], model.dirty[c][r] && visible[c][r]) << c << "," << r;
          if (model.dirty[c][r] && !visible[c][r]) allDirtyVisible = false;
        }
      // With nothing dirty hidden, the list must equal dirtyRects, order included. Otherwise only
      // the covered cells are compared, as hidden cells may split the rectangles in other ways.
      if (allDirtyVisible) expectSameRects(grid.visibleDirtyRects(), grid.dirtyRects());

      for (int c = 0; c < N; ++c)
        for (int r = 0; r < N; ++r) {
          // A rectangle of exactly one cell touches that cell alone. The last column or row may
          // reach past the screen, but clamping keeps it in the same cell.
          const KVRect cell{int16_t(c * model.cw), int16_t(r * model.ch), int16_t(model.cw),
                            int16_t(model.ch)};
          ASSERT_EQ(grid.rectNeedsRedraw(cell), model.dirty[c][r] && visible[c][r]);
        }
    }
    // As many steps as covers bring every count back to 0, ready for another pass.
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r) ASSERT_EQ(grid.coverCount(c, r), 0);
  }
}

// The cells divide the first five screens evenly. For 250 by 330 they are 13 by 17, so the last
// column and row are cut off by the edge.
INSTANTIATE_TEST_SUITE_P(Modes, RedrawGridRandom,
                         ::testing::Values(Screen{240, 240}, Screen{240, 320}, Screen{320, 240},
                                           Screen{480, 640}, Screen{640, 480}, Screen{250, 330}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

struct CellCase {
  KVRect rect;
  std::vector<std::pair<int, int>> cells;  // column, row
};

TEST(RedrawGrid, InvalidateSetsTheTouchedCells) {
  // Cells are 12 by 16 here. The square at 11,15 covers pixels 11 to 12 and 15 to 16 and so meets
  // four cells. The row with width 0 ends at pixel 23, in column 1, before its start in column 2.
  const std::vector<CellCase> cases = {
      {{0, 0, 1, 1}, {{0, 0}}},
      {{11, 15, 2, 2}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {{-5, -5, 10, 10}, {{0, 0}}},
      {{300, 400, 10, 10}, {{19, 19}}},
      {{24, 0, 0, 1}, {}},  // last column left of the first
      {{0, 0, 5, -1}, {{0, 0}}},  // the last row clamps onto the first

  };
  for (const CellCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&k - cases.data()));
    RedrawGrid grid;
    EXPECT_GE(grid.init(240, 320), 0);
    ASSERT_EQ(grid.cellWidth(), 12);
    ASSERT_EQ(grid.cellHeight(), 16);
    grid.clearRedraw();
    grid.invalidateRect(k.rect);
    // The total and the listed cells together prove the exact set: an extra cell changes the
    // total, a wrong one fails the lookup.
    int count = 0;
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < N; ++r) count += grid.isCellDirty(c, r);
    EXPECT_EQ(count, int(k.cells.size())) << k.rect.x << "," << k.rect.y;
    for (auto [c, r] : k.cells) EXPECT_TRUE(grid.isCellDirty(c, r)) << c << "," << r;
  }
}

TEST(RedrawGrid, CellSizesRoundUp) {
  const int sizes[][2] = {{240, 12}, {320, 16}, {480, 24}, {640, 32}, {250, 13}};
  for (auto [screen, cell] : sizes) {
    SCOPED_TRACE(testing::Message() << "screen " << screen);
    RedrawGrid grid;
    EXPECT_GE(grid.init(uint16_t(screen), uint16_t(screen)), 0);
    EXPECT_EQ(grid.cellWidth(), cell);
    EXPECT_EQ(grid.cellHeight(), cell);
  }
}

TEST(RedrawGrid, RowSpansAndMergedRectangles) {
  RedrawGrid grid;
  EXPECT_GE(grid.init(240, 320), 0);
  grid.clearRedraw();
  grid.setCellDirty(2, 0);
  grid.setCellDirty(7, 0);
  // needsRedraw looks only at visible cells, so without this mask both queries would be false
  // whatever is dirty.
  grid.computeVisibleMask();
  EXPECT_FALSE(grid.needsRedraw(5 * 12, 0, 1, 1));
  grid.buildDirtyRects();
  EXPECT_TRUE(grid.needsRedraw(5 * 12, 0, 1, 1));
  // Columns 2 to 7 become one span: x = 2 * 12 = 24 and width 6 * 12 = 72.
  expectSameRects(grid.dirtyRects(), {KVRect{24, 0, 72, 16}});

  // Rows 3..5 with identical spans: one rectangle three cells high.
  grid.clearRedraw();
  for (int r = 3; r <= 5; ++r) grid.setBlockDirty(4, r, 6, r);
  grid.buildDirtyRects();
  expectSameRects(grid.dirtyRects(), {KVRect{48, 48, 36, 48}});

  // Rows 3 and 5 with an empty row 4 between them: two rectangles.
  grid.clearRedraw();
  grid.setBlockDirty(4, 3, 6, 3);
  grid.setBlockDirty(4, 5, 6, 5);
  grid.buildDirtyRects();
  expectSameRects(grid.dirtyRects(), {KVRect{48, 48, 36, 16}, KVRect{48, 80, 36, 16}});
}

TEST(RedrawGrid, FullScreenFormLeavesOnlyTheLastColumnAndRow) {
  RedrawGrid grid;
  EXPECT_GE(grid.init(240, 320), 0);
  grid.clearRedraw();
  grid.invalidate(0, 0, 240, 320);
  grid.buildDirtyRects();
  grid.coverRect(KVRect{0, 0, 240, 320});  // top
  grid.coverRect(KVRect{0, 0, 240, 320});  // below it
  grid.uncoverStep();                      // bottom form draws
  ASSERT_TRUE(grid.computeVisibleMask());
  // In rows 0 to 18 only bit 19 is visible; row 19 is never claimed, so all its 20 bits are set.
  for (int r = 0; r < N; ++r) EXPECT_EQ(grid.visibleMask(r), r == 19 ? 0xFFFFFu : 1u << 19);
  // The claimed block is 19 * 12 = 228 by 19 * 16 = 304 pixels. One pixel more in width reaches
  // column 19, which is visible and dirty.
  EXPECT_FALSE(grid.needsRedraw(0, 0, 228, 304));
  EXPECT_TRUE(grid.needsRedraw(0, 0, 229, 1));
  grid.uncoverStep();  // top form: everything visible
  grid.computeVisibleMask();
  EXPECT_TRUE(grid.needsRedraw(0, 0, 1, 1));
}

TEST(RedrawGrid, FullRedrawOverridesAndClearEndsThePass) {
  RedrawGrid grid;
  EXPECT_GE(grid.init(240, 320), 0);
  EXPECT_TRUE(grid.isFullRedraw());
  grid.invalidate(0, 0, 50, 50);
  // During a full redraw the rectangle is not recorded, yet any query is true, even without a
  // visible mask.
  EXPECT_FALSE(grid.isCellDirty(0, 0));
  EXPECT_TRUE(grid.needsRedraw(100, 100, 1, 1));
  grid.buildDirtyRects();
  grid.buildVisibleDirtyRects();
  // A full redraw is told by isFullRedraw alone; both lists stay empty, so a caller must not take
  // an empty list to mean nothing to draw.
  EXPECT_TRUE(grid.dirtyRects().empty());
  EXPECT_TRUE(grid.visibleDirtyRects().empty());
  grid.clearRedraw();
  EXPECT_FALSE(grid.isFullRedraw());
  // Outside the drawing pass nothing is visible, so nothing needs drawing.
  grid.invalidate(0, 0, 240, 320);
  EXPECT_FALSE(grid.needsRedraw(0, 0, 240, 320));
}

}  // namespace
