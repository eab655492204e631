/*
 * Checks copying between planes and the glow made from a plane's mask. The copy tests draw a
 * numbered source into a larger destination, so a pixel read back tells which source pixel landed
 * there. Clipping, masks, 8-bit translation and drawing by plane id each get a test. The glow
 * tests build a shape from a function, then look at the brightness, transparency and size of the
 * plane they get.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/kv_draw.h"
#include "core/kv_plane_copy.h"

namespace {

// The source has a mask, the destination none. Both are made afresh for each test.
struct Copies : ::testing::Test {
  KVPlane source, dest;
  void SetUp() override {
    ASSERT_EQ(KVCreatePlaneBitmaps(&source, 20, 20, 1), kKVOk);
    ASSERT_EQ(KVCreatePlaneBitmaps(&dest, 120, 120, 0), kKVOk);
    // The value holds the position: pixel (5, 5) is 1 + 5 + 500 = 506. Adding 1 keeps (0, 0) apart
    // from the destination's empty 0.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) source.pixels[y * 20 + x] = uint16_t(1 + x + 100 * y);
    EXPECT_GE(KVDrawToPlanePointer(&dest), 0);
  }
  void TearDown() override {
    KVClearSpriteClip();
    // The draw target is global, so it is turned away from dest before the pixels of dest are
    // freed.
    KVDrawToScreen();
    KVFreePlane(&source);
    KVFreePlane(&dest);
  }
  uint16_t at(int x, int y) const { return dest.pixels[y * 120 + x]; }
};

TEST_F(Copies, SpriteClipCutsTheCopy) {
  KVSetSpriteClipBounds(10, 10, 100, 100);
  ASSERT_EQ(KVSpriteDraw(&source, 0, 0, 5, 5, 20, 20), kKVOk);
  EXPECT_EQ(at(9, 10), 0);
  EXPECT_EQ(at(10, 9), 0);
  // The sprite starts at (5, 5) and the clip at (10, 10), so the first visible source pixel is (5,
  // 5).
  EXPECT_EQ(at(10, 10), 1 + 5 + 500);
  EXPECT_EQ(at(24, 24), 1 + 19 + 1900);
  EXPECT_EQ(at(25, 24), 0);
  EXPECT_EQ(KVSpriteDraw(nullptr, 0, 0, 0, 0, 1, 1), kKVErrNoPlane);
}

TEST_F(Copies, ClipCopyToBothPlanes) {
  // Result 0 means no overlap, 1 a copy that was cut and 2 one that fits as it is. The csx, cdx
  // and cw fields hold the expected source x, destination x and width.
  struct Case {
    int sx, sy, dx, dy, w, h;
    int result, csx, cdx, cw;
  };
  // In the case from 5 to -4, four columns fall off the left: source x becomes 9, destination x 0
  // and the width 6. In the last case eight fall off, but the source has just five from column 15,
  // so nothing remains.
  for (Case c : {Case{0, 0, -3, 0, 20, 20, 1, 3, 0, 17}, Case{0, 0, 120, 0, 20, 20, 0, 0, 0, 0},
                 Case{0, 0, 10, 10, 5, 5, 2, 0, 10, 5}, Case{-4, 0, 0, 0, 20, 20, 1, 0, 4, 16},
                 Case{5, 0, -4, 0, 10, 10, 1, 9, 0, 6}, Case{15, 0, -8, 0, 20, 5, 0, 0, 0, 0}}) {
    // KVClipCopy changes its arguments, so it gets copies.
    int sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
    int result = KVClipCopy(&source, &dest, sx, sy, dx, dy, w, h);
    EXPECT_EQ(result, c.result) << c.sx << "," << c.dx;
    if (result) {
      EXPECT_EQ(sx, c.csx);
      EXPECT_EQ(dx, c.cdx);
      EXPECT_EQ(w, c.cw);
    }
  }
}

TEST_F(Copies, MaskedCopyKeepsTheBackgroundWhereTransparent) {
  EXPECT_GE(KVLLFill16BPP(0, 0, 120, 120, 0xF800, 0, 256), 0);
  // 0xFFFF marks a transparent pixel and 0 a drawn one. Index 21 is pixel (1, 1) in rows of 20, so
  // one diagonal of the 2 x 2 block keeps the background.
  source.mask[0] = 0xFFFF;
  source.mask[21] = 0xFFFF;
  KVCopyPlaneMasked(&source, &dest, 0, 0, 2, 2, 50, 50);
  EXPECT_EQ(at(50, 50), 0xF800);
  EXPECT_EQ(at(51, 50), 2);
  EXPECT_EQ(at(50, 51), 101);
  EXPECT_EQ(at(51, 51), 0xF800);
  EXPECT_EQ(at(52, 50), 0xF800);
}

// 8-bit planes: rows of rowLength x 2 bytes, each byte written through the
// table, the mask read as bytes and only its non-zero bytes written.
TEST(Translated8, EachByteGoesThroughTheTableWhereTheMaskAllows) {
  // 8 bytes a row (rowLength 4 words), 3 rows; source byte = row x 16 + column.
  std::vector<uint16_t> sourceWords(12), maskWords(12, 0), destWords(12);
  auto* sourceBytes = reinterpret_cast<uint8_t*>(sourceWords.data());
  auto* maskBytes = reinterpret_cast<uint8_t*>(maskWords.data());
  auto* destBytes = reinterpret_cast<uint8_t*>(destWords.data());
  for (int i = 0; i < 24; ++i) sourceBytes[i] = uint8_t((i / 8) * 16 + i % 8);
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  // The plane only points into the vector, so the vector must outlive it and the plane must not be
  // freed.
  auto plane8 = [](std::vector<uint16_t>& words) {
    KVPlane p;
    p.active = 1;
    p.width = 8;
    p.height = 3;
    p.rowLength = 4;
    p.pixels = words.data();
    return p;
  };
  KVPlane source = plane8(sourceWords), dest = plane8(destWords);
  struct Case {
    const char* what;
    bool masked;
    int sx, sy, w, h, dx, dy;
  };
  const Case cases[] = {
      {"the whole plane", false, 0, 0, 8, 3, 0, 0},
      {"a part moved", false, 2, 1, 3, 2, 4, 0},
      {"cut at the right edge", false, 0, 2, 8, 1, 5, 1},
      {"through the mask", true, 0, 0, 8, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0xAA cannot come out of the table here: source bytes reach 39 at most, so translated ones
    // are 216 or more.
    std::fill(destWords.begin(), destWords.end(), uint16_t(0xAAAA));
    // Here non-zero means written, the opposite of the 16-bit masks, and 0x80 shows that any
    // non-zero byte will do.
    for (int i = 0; i < 24; ++i) maskBytes[i] = uint8_t(i % 3 == 0 ? 0 : 0x80);
    source.mask = c.masked ? maskWords.data() : nullptr;
    KVCopyPlaneTranslated8(&source, &dest, c.sx, c.sy, c.w, c.h, c.dx, c.dy, table);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) {
        // Goes back from the destination byte to its source. For the moved part, byte (4, 0) comes
        // from (2, 1), which holds 18 and is written as 237.
        const int fromX = x - c.dx + c.sx, fromY = y - c.dy + c.sy;
        const bool inside = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && fromX < 8 && fromY < 3;
        const bool written = inside && (!c.masked || maskBytes[fromY * 8 + fromX] != 0);
        const uint8_t want = written ? uint8_t(255 - (fromY * 16 + fromX)) : uint8_t(0xAA);
        EXPECT_EQ(int(destBytes[y * 8 + x]), int(want)) << "byte " << x << "," << y;
      }
  }
  source.mask = nullptr;
  KVCopyPlaneTranslated8(&source, &dest, 0, 0, 8, 3, 0, 0, nullptr);  // no table: nothing to do
}

TEST_F(Copies, DrawByIdNeedsALoadedPlane) {
  ASSERT_EQ(KVStartPlanes(), kKVOk);
  EXPECT_EQ(KVDrawPlane(3), kKVErrNoPlane);
  ASSERT_EQ(KVCreatePlane(3, 4, 4, 0), kKVOk);
  KVGetPlane(3, 0)->pixels[5] = 0x1234;
  // Id 2003 reaches the plane created as 3. Its pixel 5 is (1, 1) in rows of 4.
  EXPECT_EQ(KVDrawPlane(2003), kKVOk);
  EXPECT_EQ(at(1, 1), 0x1234);
  // One row of twelve values: plane 3, a 1 x 1 part at (1, 1), drawn at (70, 70).
  const int16_t list[12] = {3, 1, 1, 1, 1, 70, 70, 0, 0, 0, 0, 0};
  EXPECT_EQ(KVDrawPlaneList(1, list), kKVOk);
  EXPECT_EQ(at(70, 70), 0x1234);
  KVDeleteAllPlanes();
  KVStopPlanes();
}

// The fixture frees the shape; each glow belongs to the test, which hands it to release.
struct Glow : ::testing::Test {
  KVPlane shape;
  void TearDown() override { KVFreePlane(&shape); }
  // Pixels where inside is true get mask 0 and count as drawn. The glow adds the border on each
  // side, so width 10 with border 4 gives 18.
  KVPlane* make(int w, int h, int border, int start, int end, bool (*inside)(int, int)) {
    EXPECT_EQ(KVCreatePlaneBitmaps(&shape, uint16_t(w), uint16_t(h), 1), kKVOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) shape.mask[y * w + x] = inside(x, y) ? 0 : 0xFFFF;
    return KVCreateShadowPlane(&shape, 0, 0, w, h, border, KVColourRecordValue(255, 255, 255), start, end);
  }
  static void release(KVPlane* p) {
    KVFreePlane(p);
    delete p;
  }
};

TEST_F(Glow, FilledSquareFadesOutwardsAndIsHollow) {
  KVPlane* glow = make(10, 10, 4, 0, 100, [](int, int) { return true; });
  ASSERT_NE(glow, nullptr);
  ASSERT_EQ(glow->width, 18);
  // Takes shape coordinates, so -4 is the outermost column of the border.
  auto px = [&](int x, int y) { return glow->pixels[(y + 4) * 18 + x + 4]; };
  auto transparent = [&](int x, int y) { return glow->mask[(y + 4) * 18 + x + 4] == 0xFFFF; };
  for (int y = 1; y < 9; ++y)
    for (int x = 1; x < 9; ++x) EXPECT_TRUE(transparent(x, y)) << x << "," << y;
  EXPECT_FALSE(transparent(0, 5));  // the edge pixels carry the glow
  // Brightness falls off with the distance from the square.
  int previous = 0xFFFF;
  for (int x = 0; x >= -4; --x) {
    // The glow colour is white, so the five red bits are enough to compare brightness.
    int level = px(x, 5) >> 11;
    EXPECT_LE(level, previous) << x;
    previous = level;
  }
  // The corner is about 5.7 pixels away from the square, beyond the border of 4.
  EXPECT_TRUE(transparent(-4, -4));
  release(glow);
}

TEST_F(Glow, TransposedShapeGivesTransposedGlow) {
  KVPlane* a = make(9, 6, 3, 10, 90, [](int x, int y) { return x < 7 && y > 1 && (x + y) % 5 != 0; });
  // make fills the same shape again, so the first bitmaps are freed before that. The glow in a has
  // its own pixels and stays usable.
  KVFreePlane(&shape);
  KVPlane* b = make(6, 9, 3, 10, 90, [](int x, int y) { return y < 7 && x > 1 && (x + y) % 5 != 0; });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x) {
      ASSERT_EQ(a->pixels[y * a->width + x], b->pixels[x * b->width + y]) << x << "," << y;
      ASSERT_EQ(a->mask[y * a->width + x], b->mask[x * b->width + y]) << x << "," << y;
    }
  release(a);
  release(b);
}

TEST_F(Glow, BorderZeroAndOddRectanglesStayInside) {
  KVPlane* g = make(5, 3, 0, 0, 0, [](int x, int) { return x % 2 == 0; });
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->width, 5);
  release(g);
  // A source rectangle partly outside the source counts those pixels as not drawn.
  KVPlane* outside = KVCreateShadowPlane(&shape, 3, 1, 6, 6, 2, KVColourRecordValue(0, 255, 0), 0, 100);
  // Only 2 x 2 pixels of the 6 x 6 rectangle at (3, 1) lie on the 5 x 3 shape.
  ASSERT_NE(outside, nullptr);
  release(outside);
}

}  // namespace
