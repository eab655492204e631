// The font table: selection by index (moved up on wide screens), nesting,
// refusals, heights, and text placement in the draw target.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/kv_font.h"
#include "core/kv_plane.h"
#include "core/kv_screen.h"
#include "plane_fixture.h"

namespace {

// The logical screen rectangle is shared state that decides which font an index selects, so it is
// saved before a test and put back after it.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = KVGetScreen().logical;
    ASSERT_EQ(KVStartFont(), kKVOk);
  }
  void TearDown() override {
    KVStopFont();
    KVGetScreen().logical = saved;
  }
  void screenWidth(int16_t w) { KVGetScreen().logical = KVRect{0, 0, w, 320}; }
  KVRect saved;
};

TEST_F(FontTest, IndexMovesUpOnWideScreens) {
  screenWidth(240);
  EXPECT_EQ(KVSetFont(2), kKVOk);
  EXPECT_EQ(KVGetSelectedFont(), KVGetFontHandle(2));
  screenWidth(480);
  EXPECT_EQ(KVSetFont(2), kKVOk);
  // On the wide screen four is added to the index, so 2 selects font 6.
  EXPECT_EQ(KVGetSelectedFont(), KVGetFontHandle(6));
  EXPECT_EQ(KVSwitchFont(2), kKVOk);  // exact on every screen
  EXPECT_EQ(KVGetSelectedFont(), KVGetFontHandle(2));
}

TEST_F(FontTest, NestingAndRestore) {
  screenWidth(240);
  const uintptr_t before = KVGetSelectedFont();
  KVRestoreFont();  // nothing pushed: nothing changes
  EXPECT_EQ(KVGetSelectedFont(), before);
  EXPECT_EQ(KVSetFont(3), kKVOk);
  EXPECT_EQ(KVRestoreFont(), kKVOk);
  EXPECT_EQ(KVGetSelectedFont(), before);

  std::vector<uintptr_t> seen;
  // seen[i] is the font in use just before the i-th KVSetFont, which is what the matching restore
  // must bring back.
  for (int i = 0; i < 16; ++i) {
    seen.push_back(KVGetSelectedFont());
    ASSERT_EQ(KVSetFont(i % 8), kKVOk);
  }
  const uintptr_t top = KVGetSelectedFont();
  EXPECT_EQ(KVSetFont(5), kKVErrGeneral);  // the seventeenth: selected, not pushed
  EXPECT_EQ(KVGetSelectedFont(), KVGetFontHandle(5));
  EXPECT_NE(top, KVGetFontHandle(5));
  // The refused seventeenth call left nothing on the stack, so the first restore goes straight to
  // seen[15]. The font in top is not returned to.
  for (int i = 15; i >= 0; --i) {
    KVRestoreFont();
    EXPECT_EQ(KVGetSelectedFont(), seen[size_t(i)]) << i;
  }
  EXPECT_EQ(KVGetFontDepth(), 0);
}

TEST_F(FontTest, RefusesIndexesOutsideTheTableAndReportsFailures) {
  screenWidth(480);
  const uintptr_t before = KVGetSelectedFont();
  EXPECT_EQ(KVSetFont(12), kKVErrListFull);  // 12 + 4 is outside
  // -5 + 4 = -1 is still below the table, so the range is tested after the move.
  EXPECT_EQ(KVSetFont(-5), kKVErrListFull);
  EXPECT_EQ(KVSwitchFont(16), kKVErrListFull);
  EXPECT_EQ(KVGetSelectedFont(), before);
  EXPECT_EQ(KVGetFontDepth(), 0);
  EXPECT_EQ(KVCreateFont(16, u"Tahoma", 12, 0, 0), kKVErrListFull);
  EXPECT_EQ(KVCreateFont(9, u"Tahoma", 0, 0, 0), kKVErrGeneral);
  // A refused creation leaves the slot empty, with handle 0.
  EXPECT_EQ(KVGetFontHandle(9), 0u);
  // Deleting the selected font leaves no dangling selection.
  ASSERT_EQ(KVCreateFont(9, u"Tahoma", 20, 1, 1), kKVOk);
  ASSERT_EQ(KVSwitchFont(9), kKVOk);
  KVDeleteFont(9);
  EXPECT_EQ(KVGetSelectedFont(), 0u);
  EXPECT_EQ(KVGetFontHeight(), 0);
}

TEST_F(FontTest, HeightsAreTheCellHeights) {
  // Fonts 4 to 7 are twice as high as 0 to 3, which is what the move by four on wide screens
  // relies on. One pixel either way is allowed.
  const int heights[] = {14, 14, 18, 18, 28, 28, 36, 36};
  for (int i = 0; i < 8; ++i) {
    KVSwitchFont(i);
    EXPECT_NEAR(KVGetFontHeight(), heights[i], 1) << i;
  }
}

TEST_F(FontTest, TextIsPlacedByAlignment) {
  std::vector<uint16_t> pixels(200 * 40, 0);
  KVPlane plane = planeOver(pixels.data(), 200, 40);
  ASSERT_EQ(KVDrawToPlanePointer(&plane), kKVOk);
  KVSwitchFont(2);
  const KVTextSize size = KVMeasureText(u"Maralto");
  // A width above 20 puts the three alignments at least 10 pixels apart, more than the 3 pixels of
  // slack allowed below, so one cannot pass for another.
  ASSERT_GT(size.width, 20);
  EXPECT_EQ(KVMeasureText(u"Mara\nlto\r").width, size.width);  // control characters take no room
  for (int align = 0; align < 3; ++align) {
    std::fill(pixels.begin(), pixels.end(), 0);
    // The last argument is a colour index, and index 0 is white, so ink shows as non-zero pixels
    // on the cleared picture.
    ASSERT_EQ(KVDrawText(u"Maralto", 100, 5, align, 0), kKVOk);
    // x = 100 is the left edge, the centre or the right edge of the text. A width of 45 would
    // start it at 100, 78 or 55.
    const int left = align == 1 ? 100 - size.width / 2 : align == 2 ? 100 - size.width : 100;
    // If nothing is drawn, inkMin stays 1000 and fails the check against left + 3.
    int inkMin = 1000, inkMax = -1, rowMin = 1000, rowMax = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (pixels[size_t(y * 200 + x)]) {
          inkMin = std::min(inkMin, x);
          inkMax = std::max(inkMax, x);
          rowMin = std::min(rowMin, y);
          rowMax = std::max(rowMax, y);
        }
    EXPECT_GE(inkMin, left) << align;
    EXPECT_LE(inkMin, left + 3) << align;
    EXPECT_LT(inkMax, left + size.width + 1) << align;
    EXPECT_GE(rowMin, 5);
    EXPECT_LT(rowMax, 5 + size.height);
  }
  // Text reaching past the picture is cut at its edges.
  EXPECT_EQ(KVDrawText(u"Maralto Maralto Maralto", 190, 30, 0, 0), kKVOk);
  EXPECT_EQ(KVDrawText(u"Maralto", -30, -10, 0, 0), kKVOk);
  // The target is released before the plane and its pixels go out of scope.
  KVDrawToScreen();
}

}  // namespace
