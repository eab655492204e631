/*
 * Checks the colour table, the fills, plotting and lines, and the rectangle helpers. The drawing
 * tests use a small plane set as the draw target and read its pixels back, mostly at edges, where
 * clipping or an excluded end point shows. The span fills are instead compared with the one-pixel
 * blend and add operations, which serve as the reference.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_draw.h"
#include "core/kv_plane.h"

namespace {

struct Draw : ::testing::Test {
  KVPlane plane;
  void SetUp() override {
    ASSERT_EQ(KVCreatePlaneBitmaps(&plane, 8, 6, 1), kKVOk);
    KVDrawToPlanePointer(&plane);
  }
  // The target goes back to the screen first, so it does not point at the plane while its memory
  // is freed.
  void TearDown() override {
    KVDrawToScreen();
    KVFreePlane(&plane);
  }
  // Rows are stepped by rowLength, not by the width.
  uint16_t at(int x, int y) const { return plane.pixels[y * plane.rowLength + x]; }
};

TEST(Colours, MakeColourCheckPoints) {
  struct Case {
    uint8_t r, g, b;
    int32_t index;
  };
  for (Case c : {Case{0, 0, 0, 255}, Case{255, 255, 255, 0}, Case{192, 192, 192, 225}, Case{200, 200, 200, 25},
                 Case{255, 0, 0, 125}, Case{0, 0, 1, 230}, Case{0x80, 0, 0, 226}, Case{0, 0x80, 0x80, 229},
                 Case{0x11, 0x11, 0x11, 215}, Case{0, 0x33, 0, 214}, Case{0, 0, 0x33, 209}}) {
    EXPECT_EQ(KVMakeColour(c.r, c.g, c.b), c.index) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  EXPECT_EQ(KVGetColourTableEntry(25), KVGdiColour(0xCC, 0xCC, 0xCC));
  // Entry 254 is exactly (0, 0, 1), yet KVMakeColour gives 230 for that colour above, so an exact
  // entry is not always the one chosen.
  EXPECT_EQ(KVGetColourTableEntry(254), KVGdiColour(0, 0, 1));
  uint8_t r, g, b;
  KVSplitColour(0xFFFF, &r, &g, &b);
  // Five bits of red give 31 << 3 = 0xF8 and six of green 63 << 2 = 0xFC; the low bits stay zero.
  EXPECT_EQ(r, 0xF8);
  EXPECT_EQ(g, 0xFC);
  EXPECT_EQ(b, 0xF8);
}

TEST_F(Draw, GradientRowsFromBlackToWhite) {
  ASSERT_EQ(KVFillGradient(0, 0, 8, 4, 0x0000, 0xFFFF, 0, 256), kKVOk);
  for (int k = 0; k < 4; ++k) {
    uint8_t r, g, b;
    KVSplitColour(at(3, k), &r, &g, &b);
    // Row k stands k/4 of the way down: 0, 62, 124, 186, which five bits cut to 0, 56, 120, 184.
    EXPECT_EQ(r & 0xF8, (248 * k / 4) & 0xF8) << k;
  }
  EXPECT_EQ(at(0, 4), 0);  // the bottom colour is not reached
  // Clipped rows keep their place in the ramp.
  ASSERT_EQ(KVFillGradient(-2, -2, 3, 2, 0x0000, 0xFFFF, 0, 256), kKVOk);
  uint8_t r, g, b;
  KVSplitColour(at(0, 0), &r, &g, &b);
  // The rows run from -2 to 1, so plane row 0 is k = 2 and gives 120. A ramp restarted at the
  // clipped edge would give 0.
  EXPECT_EQ(r, (248 * 2 / 4) & 0xF8);
}

TEST_F(Draw, FillsClipAndBlend) {
  KVFillPlane(0xFFFF, 0);
  KVLLFill16BPP(-5, -5, 100, 2, 0x0000, 0, 256);  // clipped to the plane
  EXPECT_EQ(at(7, 1), 0);
  EXPECT_EQ(at(7, 2), 0xFFFF);
  KVLLFill16BPP(3, 3, 3, 6, 0x0000, 0, 256);  // left = right: nothing
  EXPECT_EQ(at(3, 3), 0xFFFF);
  KVLLFill16BPP(0, 3, 8, 4, 0x0000, 0, 128);
  // Half of 31, 63, 31 rounds down to 15, 31, 15, which packs to 0x7BEF.
  EXPECT_EQ(at(0, 3), 0x7BEF);
  KVLLFill16BPP(0, 4, 8, 5, 0x8410, 0, 0);  // alpha 0 leaves it
  EXPECT_EQ(at(0, 4), 0xFFFF);
  KVLLFill16BPP(0, 5, 8, 6, 0x0000, 0, 256);
  // 0x8410 is 16, 32, 16, so adding it twice to black gives 32, 64, 32, one past the limit in each
  // channel.
  KVLLFill16BPP(0, 5, 8, 6, 0x8410, kKVFillAdditive, 256);
  KVLLFill16BPP(0, 5, 8, 6, 0x8410, kKVFillAdditive, 256);
  EXPECT_EQ(at(0, 5), 0xFFFF);  // saturated
  KVFillRectIndexed(125, nullptr);
  KVRect r{6, 0, 10, 10};
  KVFillRectIndexed(125, &r);
  EXPECT_EQ(at(7, 5), 0xF800);
  KVFillPlane(0xFFFF, 1);
  EXPECT_EQ(plane.mask[8 * 6 - 1], 0xFFFF);
}

// Blended fills pixel for pixel against the one-pixel operations, for every
// row length 0..70 at each alignment, every alpha up to 256 and some above.
TEST(FillSpans, EveryLengthAlignmentAndAlpha) {
  std::mt19937 rng(17);
  uint32_t next = 0;
  for (int n = 0; n <= 70; ++n)
    for (int offset = 0; offset < 8; ++offset)
      for (const bool additive : {false, true}) {
        // The first 1028 calls run through the alphas 0 to 256 four times. Additive alternates
        // with each call and 257 is odd, so an alpha meets the other mode on the next pass. The
        // remaining 108 calls use 385 to 492.
        const uint32_t alpha = next < 257 * 4 ? next % 257 : 257 + next % 300;
        ++next;
        const uint16_t colour = uint16_t(rng());
        std::vector<uint16_t> real(size_t(n + 16));
        for (auto& p : real) p = uint16_t(rng());
        std::vector<uint16_t> ref = real;
        if (additive) {
          KVAddFill565(real.data() + offset, n, colour, alpha);
        } else {
          KVBlendFill565(real.data() + offset, n, colour, alpha);
        }
        for (int i = 0; i < n; ++i) {
          uint16_t& d = ref[size_t(offset + i)];
          d = additive ? KVAdd565(d, colour, alpha) : KVBlend565(d, colour, alpha);
        }
        // The whole buffers are compared, so a write before or after the span fails too.
        ASSERT_EQ(real, ref) << "length " << n << " offset " << offset << " additive " << additive << " alpha "
                             << alpha;
      }
}

TEST_F(Draw, PlotsAndPixelsClipToThePlane) {
  ASSERT_EQ(KVStartPlanes(), kKVOk);
  ASSERT_EQ(KVCreatePlane(4, 3, 3, 0), kKVOk);
  KVDrawToPlane(4);
  // 16 is the byte offset of the pixel: (2 * 3 + 2) * 2.
  EXPECT_EQ(KVLLPlot(2, 2, 0x1234), 16);
  // With rows of three pixels, an unclipped (3, 0) would land on (0, 1), which is read back below.
  KVLLPlot(3, 0, 0x5555);   // right of the plane: nothing, no wrap into the next row
  KVLLPlot(-1, 1, 0x5555);
  KVLLPlot(0, 3, 0x5555);
  EXPECT_EQ(KVGetPixel(4, 2, 2), 0x1234);
  EXPECT_EQ(KVGetPixel(4, 0, 1), 0);
  EXPECT_EQ(KVGetPixel(4, 3, 0), 0);
  EXPECT_EQ(KVGetPixel(4, 0, -1), 0);
  EXPECT_EQ(KVGetPixel(5, 0, 0), 0);
  const int16_t list[] = {0, 0, 0x11, 1, 0, 0x22, 9, 9, 0x33};
  // The count is in points of three values (x, y, colour), not in values; the point at (9, 9) lies
  // outside.
  KVPlotList(list, 3);
  EXPECT_EQ(KVGetPixel(4, 1, 0), 0x22);
  KVDeleteAllPlanes();
  KVStopPlanes();
}

TEST_F(Draw, LineStopsBeforeItsEndPoint) {
  KVLineDraw(0, 0, 4, 0, 0xF800);
  EXPECT_EQ(at(3, 0), 0xF800);
  EXPECT_EQ(at(4, 0), 0);
  KVLineDraw(0, 1, 5, 6, 0x07E0);
  EXPECT_EQ(at(2, 3), 0x07E0);
  EXPECT_EQ(at(5, 6 - 1), 0);
  KVLineDraw(-3, 2, 20, 2, 0x001F);  // clipped
  EXPECT_EQ(at(7, 2), 0x001F);
}

TEST(Rects, IntersectAndPointTests) {
  KVRect a{0, 0, 10, 10}, b{5, 5, 10, 10}, c{20, 20, 2, 2}, out;
  KVIntersectRect(&a, &b, &out);
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.width, 5);
  KVIntersectRect(&a, &c, &out);
  EXPECT_EQ(out.width, 0);
  EXPECT_EQ(out.height, 0);
  EXPECT_EQ(KVPointInRect(9, 9, &a), 1);
  // The right edge is excluded: x = 0 with width 10 covers 0 to 9.
  EXPECT_EQ(KVPointInRect(10, 9, &a), 0);
}

}  // namespace
