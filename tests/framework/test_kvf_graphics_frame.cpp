// The graphics service and the bitmap fonts on a real headless start: mode
// choice, queued drawing with the framework's alpha, frames, blob ids from
// layout data, counted sets at shutdown, text in the generated game font, and
// a whole frame compared with a golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/kv_blob.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"
#include "platform/pf_display.h"
#include "tests/framework/headless_app.h"
#include "tests/golden.h"

namespace {

const KVChar kGameMap[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

// Spacing and space width as the game sets them for small and large screens.
class GameFont : public CKVFFontManager {
 public:
  using CKVFFontManager::CKVFFontManager;
  bool large() { return getGraphics() && getGraphics()->screenWidth() > 320; }
  int16_t getCharSpacing(uint16_t) override { return large() ? 2 : 1; }
  int16_t getSpaceWidth(uint16_t) override { return large() ? 6 : 3; }
};

uint16_t pixelAt(int x, int y) {
  const KVPlane* screen = KVGetScreenPlane();
  return screen->pixels[y * screen->rowLength + x];
}

void fillScreen(CKVFGraphics& g, uint16_t colour) {
  g.fillRectXY(0, 0, g.screenWidth(), g.screenHeight(), 0, 255, colour);
  g.flushPipe();
}

TEST(GraphicsService, ChoosesTheDisplaysModeAndSetsUpTheScreen) {
  struct Case {
    int w, h;
    char mode;
    uint16_t cellW, cellH;
  };
  for (const Case& c : {Case{480, 640, 'J', 24, 32}, Case{240, 320, 'D', 12, 16}, Case{640, 480, 'K', 32, 24}}) {
    SCOPED_TRACE(c.mode);
    kvtest::HeadlessApp run;
    ASSERT_TRUE(run.start(c.w, c.h));
    CKVFGraphics& g = *run.app()->graphics;
    EXPECT_EQ(g.getDisplayMode(), uint16_t(c.mode));
    EXPECT_EQ(g.screenWidth(), c.w);
    EXPECT_EQ(g.screenHeight(), c.h);
    EXPECT_EQ(g.grid().cellWidth(), c.cellW);
    EXPECT_EQ(g.grid().cellHeight(), c.cellH);
    EXPECT_TRUE(g.isFullRedraw());
    ASSERT_NE(g.getPipe(), nullptr);
    EXPECT_EQ(g.getPipe()->getCapacity(), 8192u);
    EXPECT_EQ(g.getResourceManager(), run.app()->resourceManager);
  }
}

TEST(GraphicsService, NoFittingModeFailsWithQuitAndADefaultBeforeInit) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(480, 640));
  CKVFGraphics spare(run.app());
  EXPECT_EQ(spare.getDisplayMode(), CKVFGraphics::kNoDisplayMode);
  // Without its resource service: set loads fail, plane requests do nothing.
  EXPECT_EQ(spare.loadBlobSet(0, 0), kKVErrMissingOwner);
  EXPECT_EQ(spare.loadBlobSetInto(0, 9, 0), kKVErrMissingOwner);
  EXPECT_EQ(spare.createPlane(3, 0), kKVOk);
  EXPECT_FALSE(spare.planeExists(3));
  EXPECT_EQ(spare.releasePlane(3), kKVOk);
  EXPECT_EQ(spare.releaseBlobSet(0), kKVOk);
  const DisplayMode deep[] = {{'J', 24, 480, 640, 0, {}}};  // a depth the display lacks
  EXPECT_EQ(spare.init(1, deep), kKVErrQuit);
  EXPECT_EQ(spare.init(0, nullptr), kKVErrQuit);
  EXPECT_TRUE(pf::headless::boxes().empty());  // alert 51 has no text to show
  EXPECT_EQ(spare.getDisplayMode(), CKVFGraphics::kNoDisplayMode);
}

TEST(GraphicsService, ColoursAlphaAndFrames) {
  EXPECT_EQ(CKVFGraphics::makeColour(255, 255, 255), 0xFFFF);
  EXPECT_EQ(CKVFGraphics::makeColour(255, 0, 0), 0xF800);
  EXPECT_EQ(CKVFGraphics::makeColour(0, 255, 0), 0x07E0);
  EXPECT_EQ(CKVFGraphics::makeColour(0, 0, 255), 0x001F);

  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  CKVFGraphics& g = *run.app()->graphics;
  fillScreen(g, 0x0000);
  // A solid 2 x 2 test blob registered by hand at a free map slot.
  uint16_t pixels[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  KVBlob blob;
  blob.active = 1;
  blob.width = blob.height = 2;
  blob.pixelFormat = kKVBlobFormat565;
  blob.pixels = pixels;
  blob.pixelByteCount = 8;
  KVSetBlobMapEntry(1500, &blob);

  g.drawBlob(1500, 10, 10, 0, 255);  // 255 is opaque
  g.drawBlob(1500, 20, 10, 0, 0);    // 0 queues nothing
  g.drawBlob(1500, 30, 10, 0, 128);
  EXPECT_EQ(g.getPipe()->getUsed(), 40u);
  g.flushPipe();
  EXPECT_EQ(pixelAt(10, 10), 0xFFFF);
  EXPECT_EQ(pixelAt(20, 10), 0x0000);
  EXPECT_EQ(pixelAt(30, 10), 0x7BEF);

  // Ids beyond the map's size, or whose own slot is empty, find nothing and
  // queue nothing, even when the slot their low 11 bits name holds a blob.
  EXPECT_EQ(g.blobWidth(1500), 2);
  EXPECT_EQ(g.blobWidth(1501), 0);  // empty slot
  KVSetBlobMapEntry(0x7FF, &blob);
  for (uint16_t bad : {uint16_t(0xFFFF), uint16_t(0x0800 | 1500), uint16_t(0x2000 | 1500)}) {
    SCOPED_TRACE(testing::Message() << "bad " << int(bad));
    EXPECT_EQ(g.getBlob(bad), nullptr) << bad;
    EXPECT_EQ(g.blobWidth(bad), 0);
    EXPECT_EQ(g.blobHeight(bad), 0);
    const uint32_t before = g.getPipe()->getUsed();
    g.drawBlob(bad, 0, 0, 0, 255);
    EXPECT_EQ(g.getPipe()->getUsed(), before);
  }
  KVClearBlobMapEntry(0x7FF);
  KVClearBlobMapEntry(1500);

  // A blob registered above the 11 bits (the portraits' ids) is found in its
  // own slot and drawn from its record, not from the slot its low bits name.
  uint16_t grey[4] = {0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF};
  KVBlob high = blob;
  high.pixels = grey;
  const uint16_t highId = 0x0800 | 1500;
  KVSetBlobMapEntry(1500, &blob);
  KVSetBlobMapEntry(highId, &high);
  EXPECT_EQ(g.getBlob(highId), &high);
  fillScreen(g, 0x0000);
  g.drawBlob(highId, 40, 40, 0, 255);
  g.flushPipe();
  EXPECT_EQ(pixelAt(40, 40), 0x7BEF);
  EXPECT_EQ(pixelAt(41, 41), 0x7BEF);
  KVClearBlobMapEntry(highId);
  KVClearBlobMapEntry(1500);

  // A frame of thickness 3 at alpha 128 blends its corners twice.
  fillScreen(g, 0x0000);
  g.drawFrame(50, 50, 20, 20, 3, 128, 0xFFFF);
  g.flushPipe();
  EXPECT_EQ(pixelAt(51, 60), 0x7BEF);  // left bar, once
  EXPECT_EQ(pixelAt(60, 51), 0x7BEF);  // top bar, once
  EXPECT_EQ(pixelAt(51, 51), 0xBDF7);  // corner, twice
  EXPECT_EQ(pixelAt(60, 60), 0x0000);  // inside

  // A negative size fills nothing (the record's unsigned size would reach the edge).
  fillScreen(g, 0x0000);
  g.fillRectXY(100, 100, -5, 10, 0, 255, 0xFFFF);
  g.fillGradientXY(100, 120, 10, -3, 0, 255, 0xFFFF, 0xFFFF);
  g.flushPipe();
  EXPECT_EQ(pixelAt(200, 105), 0x0000);
  EXPECT_EQ(pixelAt(105, 200), 0x0000);
}

// A list of blobs drawn at once lands after what the pipe holds and draws
// what the same list queued draws: in order, clipped, with the framework's
// alpha (0 draws nothing).
TEST(GraphicsService, ABlobListDrawnAtOnceDrawsAsTheQueuedList) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  CKVFGraphics& g = *run.app()->graphics;
  uint16_t white[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, red[4] = {0xF800, 0xF800, 0xF800, 0xF800};
  KVBlob a, b;
  for (KVBlob* blob : {&a, &b}) {
    blob->active = 1;
    blob->width = blob->height = 2;
    blob->pixelFormat = kKVBlobFormat565;
    blob->pixelByteCount = 8;
  }
  a.pixels = white;
  b.pixels = red;
  const KVBlobAt items[] = {{&a, 10, 10}, {&b, 11, 11}, {nullptr, 0, 0}, {&a, 38, 20}, {&b, 20, 20}};
  std::vector<uint16_t> queued, now;
  for (std::vector<uint16_t>* picture : {&queued, &now}) {
    fillScreen(g, 0x0000);
    g.fillRectXY(0, 0, 30, 30, 0, 255, 0x001F);  // waits in the pipe
    g.setClip(0, 0, 39, 40);
    for (uint8_t alpha : {uint8_t(255), uint8_t(128), uint8_t(0)}) {
      if (picture == &queued) g.queueBlobPtrs(items, 5, 0, alpha);
      else g.drawBlobPtrsNow(items, 5, 0, alpha);
    }
    g.flushPipe();
    g.clearClip();
    const KVPlane* screen = KVGetScreenPlane();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) picture->push_back(screen->pixels[y * screen->rowLength + x]);
  }
  EXPECT_EQ(now, queued);
  EXPECT_EQ(now[10 * 40 + 10], 0xFFFF);  // over the queued fill
  EXPECT_EQ(now[12 * 40 + 12], 0xF800);
  EXPECT_EQ(now[20 * 40 + 38], 0xFFFF);
  EXPECT_EQ(now[20 * 40 + 39], 0x0000);  // past the clip
}

TEST(GraphicsService, ShutdownReleasesEachListedSetOnce) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  CKVFGraphics& g = *run.app()->graphics;
  ASSERT_EQ(g.loadBlobSet(0, 0), kKVOk);
  ASSERT_EQ(g.loadBlobSet(0, 0), kKVOk);
  ASSERT_TRUE(g.isBlobSetLoaded(0));
  EXPECT_EQ(g.blobSetCount(), 1);
  EXPECT_EQ(g.shutdown(), kKVOk);
  EXPECT_TRUE(g.isBlobSetLoaded(0));  // a second user still holds it
  EXPECT_EQ(g.getPipe(), nullptr);
}

TEST(GraphicsService, ShadowPlaneReplacesItsTargetAndNeedsItsSource) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  CKVFGraphics& g = *run.app()->graphics;
  EXPECT_EQ(g.createShadowPlane(7, 6, KVRect{0, 0, 4, 4}, 2, 0xFFFF, 100, 0), kKVErrMissingOwner);
  ASSERT_EQ(KVCreatePlane(6, 8, 8, 1), kKVOk);
  ASSERT_EQ(KVCreatePlane(7, 3, 3, 0), kKVOk);
  EXPECT_EQ(g.createShadowPlane(7, 6, KVRect{2, 2, 4, 4}, 2, 0xFFFF, 100, 0), kKVOk);
  ASSERT_TRUE(g.planeExists(7));
  EXPECT_GT(g.planeWidth(7), 3);
  EXPECT_EQ(g.planeWidth(99), 0);
  EXPECT_EQ(g.planeHeight(99), 0);
  EXPECT_FALSE(g.planeExists(99));
}

// Only the dirty cells' rectangles are copied to the display; a background
// plane is repainted only where the form being drawn sees dirty cells.
TEST(GraphicsService, OnlyDirtyRectanglesReachTheDisplay) {
  kvtest::HeadlessApp run;
  ASSERT_TRUE(run.start(240, 320));
  CKVFGraphics& g = *run.app()->graphics;
  const uint16_t blue = 0x001F, red = 0xF800, green = 0x07E0;
  fillScreen(g, blue);
  g.setFullRedraw();
  g.flushDirtyRects();  // the whole screen
  g.clearRedraw();

  // A green background plane, drawn where dirty, into a red screen.
  ASSERT_EQ(KVCreatePlane(5, 240, 320, 0), kKVOk);
  KVPlane* plane = KVGetPlane(5, 0);
  for (int i = 0; i < 240 * 320; ++i) plane->pixels[i] = green;
  fillScreen(g, red);
  g.invalidate(30, 40, 5, 5);     // cell (2, 2)
  g.invalidate(100, 200, 20, 1);  // cells (8..9, 12)
  g.buildDirtyRects();
  ASSERT_EQ(g.grid().dirtyRects().size(), 2u);
  g.coverRect(KVRect{});  // one transparent form
  g.uncoverStep();
  ASSERT_TRUE(g.computeVisibleMask());
  g.buildVisibleDirtyRects();
  g.drawPlaneToDirtyRects(5);
  g.flushPipe();
  g.flushDirtyRects();
  g.clearRedraw();

  int fw = 0, fh = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
  ASSERT_EQ(fw, 240);
  auto at = [&](int x, int y) { return frame[size_t(y * fw + x)]; };
  EXPECT_EQ(at(24, 32), green);   // cell (2, 2) whole
  EXPECT_EQ(at(35, 47), green);
  EXPECT_EQ(at(96, 192), green);  // cells (8, 12) and (9, 12)
  EXPECT_EQ(at(119, 207), green);
  EXPECT_EQ(at(23, 32), blue);    // outside: the earlier frame stays
  EXPECT_EQ(at(120, 200), blue);
  EXPECT_EQ(at(0, 0), blue);
  EXPECT_EQ(at(200, 300), blue);
  KVDeletePlane(5);
}

class GameText : public ::testing::Test {
 protected:
  void start(int w, int h) {
    ASSERT_TRUE(run_.start(w, h));
    g_ = run_.app()->graphics;
    font_ = new GameFont(run_.app());
    ASSERT_EQ(font_->init(kGameMap), kKVOk);
    ASSERT_EQ(g_->loadBlobSet(0, 0), kKVOk);
    ASSERT_TRUE(g_->isBlobSetLoaded(0));
  }
  void TearDown() override { delete font_; }

  kvtest::HeadlessApp run_;
  CKVFGraphics* g_ = nullptr;
  GameFont* font_ = nullptr;
};

TEST_F(GameText, GlyphsOfTheGeneratedFontCoverTheMapInThreeColours) {
  start(240, 320);
  const int16_t line = font_->getLineHeight(0);
  EXPECT_GE(line, 10);
  EXPECT_LE(line, 12);
  // The panels' amount columns are 57 pixels wide.
  EXPECT_LE(font_->getTextWidth(u"1,234,567", 0), 57);
  for (uint16_t font : {0, 80, 160})
    for (int i = 0; i < 80; ++i) {
      ASSERT_NE(g_->getBlob(uint16_t(font + i)), nullptr) << font + i;
      EXPECT_EQ(g_->blobHeight(uint16_t(font + i)), line);
    }
  EXPECT_GT(font_->getCharWidth(u'W', 0), font_->getCharWidth(u'i', 0));
}

// The large modes read the large glyphs in their place.
TEST_F(GameText, LargeModesUseTheLargeGlyphs) {
  start(480, 640);
  EXPECT_GE(font_->getLineHeight(0), 20);
  EXPECT_LE(font_->getLineHeight(0), 24);
  EXPECT_LE(font_->getTextWidth(u"1,234,567", 0), 114);
}

TEST_F(GameText, ApostrophesAlternateBetweenMirroredAndPlain) {
  start(240, 320);
  fillScreen(*g_, 0xFFFF);
  g_->setFullRedraw();
  font_->drawText(u"'A'", 0, 0, 100, 0, 0, 255);
  g_->flushPipe();
  const int16_t q = int16_t(g_->blobWidth(font_->getGlyph(u'\'', 0)));
  const int16_t second = int16_t(font_->getTextWidth(u"'A", 0));
  const int16_t line = font_->getLineHeight(0);
  bool differs = false;
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < q; ++x) {
      // The first is the second turned over left to right.
      EXPECT_EQ(pixelAt(x, y), pixelAt(second + q - 1 - x, y)) << x << "," << y;
      differs = differs || pixelAt(x, y) != pixelAt(second + x, y);
    }
  EXPECT_TRUE(differs) << "the quote glyph looks the same both ways";
}

TEST_F(GameText, WrappedTextStopsAtAnEmptyLineAndLinesOnlyDrawWhereDirty) {
  start(240, 320);
  const int16_t line = font_->getLineHeight(0);
  auto inkRows = [&](int fromY, int toY) {
    int rows = 0;
    for (int y = fromY; y < toY; ++y)
      for (int x = 0; x < 100; ++x)
        if (pixelAt(x, y) != 0xFFFF) {
          ++rows;
          break;
        }
    return rows;
  };
  fillScreen(*g_, 0xFFFF);
  g_->setFullRedraw();
  font_->drawWrappedText(u"AB\n\nCD", 0, 0, 100, 100, 0, 0, 255);
  g_->flushPipe();
  EXPECT_GT(inkRows(0, line), 0);
  EXPECT_EQ(inkRows(line, 4 * line), 0);

  // Outside a full redraw a line is drawn only when the grid says so.
  fillScreen(*g_, 0xFFFF);
  g_->clearRedraw();
  g_->computeVisibleMask();  // everything visible, nothing dirty
  font_->drawText(u"AB", 0, 0, 100, 0, 0, 255);
  g_->flushPipe();
  EXPECT_EQ(inkRows(0, line), 0);
  g_->invalidate(0, 0, 10, 10);
  g_->computeVisibleMask();
  font_->drawText(u"AB", 0, 0, 100, 0, 0, 255);
  g_->flushPipe();
  EXPECT_GT(inkRows(0, line), 0);
}

// A wrapped line is drawn while its top lies at or above the box's bottom
// edge; the first line always is.
TEST_F(GameText, AWrappedLineIsDrawnWhenItsTopLiesOnTheBoxsBottomEdge) {
  start(240, 320);
  const int16_t line = font_->getLineHeight(0);
  const auto linesDrawn = [&]() {
    int lines = 0;
    for (int band = 0; band < 4; ++band) {
      bool ink = false;
      for (int y = band * line; y < (band + 1) * line && !ink; ++y)
        for (int x = 0; x < 100 && !ink; ++x) ink = pixelAt(x, y) != 0xFFFF;
      lines += ink ? 1 : 0;
    }
    return lines;
  };
  const struct {
    int boxHeight, lines;
  } cases[] = {{line - 1, 1}, {line, 2}, {2 * line - 1, 2}, {2 * line, 3}, {3 * line, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("box height " + std::to_string(c.boxHeight));
    fillScreen(*g_, 0xFFFF);
    g_->setFullRedraw();
    font_->drawWrappedText(u"AB\nCD\nEF", 0, 0, 100, int16_t(c.boxHeight), 0, 0, 255);
    g_->flushPipe();
    EXPECT_EQ(linesDrawn(), c.lines);
  }
}

// A whole frame in the generated font: drawn through the framework, copied to
// the display, compared with the golden picture (KV_UPDATE_GOLDEN=1 rewrites).
class GoldenFrame : public GameText, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GoldenFrame, TextInTheGameFontMatchesTheGoldenPicture) {
  const auto [w, h] = GetParam();
  start(w, h);
  CKVFGraphics& g = *g_;
  const int16_t W = g.screenWidth(), H = g.screenHeight();
  const int16_t line = font_->getLineHeight(0);
  const int16_t pad = font_->getVerticalPadding(0);
  g.setFullRedraw();
  g.fillRectXY(0, 0, W, H, 0, 255, CKVFGraphics::makeColour(0xEE, 0xDF, 0xB8));
  g.fillGradientXY(0, 0, W, int16_t(line * 2), 0, 255, CKVFGraphics::makeColour(0xC9, 0xB0, 0x7A),
                   CKVFGraphics::makeColour(0xEE, 0xDF, 0xB8));
  g.drawFrame(0, 0, W, H, 3, 255, CKVFGraphics::makeColour(0x5A, 0x3A, 0x1C));
  int16_t y = int16_t(line / 2);
  font_->drawText(u"Maralto 2", 0, y, W, 1, 0, 255);
  y = int16_t(y + line + 2 * pad);
  const int16_t x = int16_t(W / 24);
  const int16_t box = int16_t(W - 2 * x);
  font_->drawText(u"The Governor: 'Welcome, Captain!'", x, y, box, 0, 0, 255);
  y = int16_t(y + line + pad);
  font_->drawText(u"Sugar", x, y, box, 0, 0, 255);
  font_->drawText(u"120$", x, y, box, 2, 80, 255);
  y = int16_t(y + line + pad);
  font_->drawText(u"Tobacco (x3)", x, y, box, 0, 0, 255);
  font_->drawText(u"1,250$", x, y, box, 2, 160, 255);
  y = int16_t(y + line + 2 * pad);
  font_->drawWrappedText(
      u"Fair winds and a full hold: buy sugar cheap in Port Royal, sell it dear in "
      u"Tortuga, and keep clear of the pirates off Nassau. The bank pays interest "
      u"on your savings each month; the money lender wants his back with more.\n"
      u"0123456789 ?!:;/+()={}@% abcdefghijklmnopqrstuvwxyz",
      x, y, box, int16_t(H - y - line), 1, 0, 255);
  g.flushPipe();
  g.flushDirtyRects();

  int fw = 0, fh = 0;
  const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
  ASSERT_EQ(fw, w);
  ASSERT_EQ(fh, h);
  const std::string name = "frame_text_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
  kvtest::expectFrameMatchesGolden(frame, fw, fh, name);
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenFrame,
                         ::testing::Values(std::pair{240, 320}, std::pair{480, 640}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
