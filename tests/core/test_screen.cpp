// Screen geometry (scale rule, presentation, offsets, borders, back buffer),
// the closest-pixel scaler, presentation through the headless display, pen
// mapping and the application state words.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/kv_core_state.h"
#include "core/kv_plane.h"
#include "core/kv_preferences.h"
#include "core/kv_screen.h"
#include "core/kv_startup.h"
#include "platform/pf_backend.h"
#include "platform/pf_display.h"

// Found by argument lookup for the global record.
inline bool operator==(const KVRect& a, const KVRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// GoogleTest prints a failed comparison through this operator; without it the report would show
// the raw bytes of the record.
inline std::ostream& operator<<(std::ostream& o, const KVRect& r) {
  return o << "{" << r.x << "," << r.y << "," << r.width << "," << r.height << "}";
}

namespace {

// The callback below is a plain function, so the size it was asked for goes through these globals.
// A test zeroes them first, which lets 0 mean that no back buffer was requested.
int32_t gBackW = 0, gBackH = 0;
bool recordBackBuffer(int32_t w, int32_t h) {
  gBackW = w;
  gBackH = h;
  return true;
}
// Returning false reports that the back buffer could not be made.
bool refuseBackBuffer(int32_t, int32_t) { return false; }

// One display and logical size with the geometry expected from them. A border left as {} means
// that side has none.
struct GeometryCase {
  const char* name;
  KVDisplayInfo display;
  int16_t logicalW, logicalH;
  int16_t visibleW, visibleH;
  // Fixed point with 2048 as one to one. The tighter side decides and the division truncates: in
  // "bars" the height gives 268 * 2048 / 320 = 1715, below the 2048 of the width.
  int32_t scale;
  KVRect presentation;
  // Can be wider than the presentation: "query fails" shows 401 columns from a buffer 404 wide, so
  // the two widths are not interchangeable.
  int32_t backW, backH;  // 0: none made
  // Added to a display position to give the position in the presentation, hence negative for a
  // centred picture: 294 - 268 leaves 26 rows, so -13. An odd remainder truncates: 480 - 401 = 79
  // gives -39.
  int16_t offsetX, offsetY;
  // Borders reach slightly into the picture. In "taller, centred" the gap is 13 rows but the top
  // border has 15, and the bottom one starts at 13 + 268 = 281.
  KVRect left, right, top, bottom;
};

// With the flag set the whole display counts as visible; without it noPanel below loses two bars,
// 640 - 2 * 52 = 536 rows.
KVDisplayInfo fullScreen(int16_t w, int16_t h) {
  KVDisplayInfo d;
  d.displayWidth = w;
  d.displayHeight = h;
  d.fullScreen = true;
  return d;
}

TEST(ScreenGeometry, WorkedCases) {
  KVDisplayInfo bars;  // 240 x 320 with the task bar and the menu bar
  bars.displayWidth = 240;
  bars.displayHeight = 320;
  bars.panelQueryOk = true;
  // The desktop rectangle has already lost the 26 rows of the task bar; 26 more for the menu bar
  // leave the 268 visible rows expected below.
  bars.visibleDesktop = KVRect{0, 26, 240, 294};
  bars.inputPanel = KVRect{0, 240, 240, 80};
  KVDisplayInfo noPanel;  // 480 x 640 whose input-panel query fails: two bars of 52
  noPanel.displayWidth = 480;
  noPanel.displayHeight = 640;
  const GeometryCase cases[] = {
      {"equal", fullScreen(240, 320), 240, 320, 240, 320, 2048, {0, 0, 240, 320}, 0, 0, 0, 0, {}, {}, {}, {}},
      {"one pixel smaller", fullScreen(479, 640), 480, 640, 479, 640, 2048, {0, 0, 480, 640}, 0, 0, 0, 0,
       {}, {}, {}, {}},
      {"taller, centred", fullScreen(240, 294), 240, 268, 240, 294, 2048, {0, 0, 240, 268}, 0, 0, 0, -13,
       {}, {}, {0, 0, 240, 15}, {0, 281, 240, 15}},
      {"bars", bars, 240, 320, 240, 268, 1715, {0, 0, 200, 267}, 200, 267, -20, 0, {0, 0, 21, 269},
       {219, 0, 22, 269}, {0, 0, 240, 2}, {0, 267, 240, 2}},
      {"query fails", noPanel, 240, 320, 480, 536, 3430, {0, 0, 401, 535}, 404, 535, -39, 0, {0, 0, 40, 537},
       {439, 0, 41, 537}, {0, 0, 480, 2}, {0, 535, 480, 2}},
      {"double", fullScreen(480, 640), 240, 320, 480, 640, 4096, {0, 0, 480, 640}, 480, 640, 0, 0, {}, {}, {},
       {}},
  };
  for (const GeometryCase& c : cases) {
    // A new screen for each case, because the result can depend on what an earlier call left in
    // it, as the side-border test below shows.
    KVScreen s;
    s.logical = KVRect{0, 0, c.logicalW, c.logicalH};
    gBackW = gBackH = 0;
    KVComputeScreenGeometry(s, c.display, recordBackBuffer);
    EXPECT_EQ(s.visibleWidth, c.visibleW) << c.name;
    EXPECT_EQ(s.visibleHeight, c.visibleH) << c.name;
    EXPECT_EQ(s.scale, c.scale) << c.name;
    EXPECT_EQ(s.scaled, c.backW != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(s.presentation, c.presentation) << c.name;
    EXPECT_EQ(gBackW, c.backW) << c.name;
    EXPECT_EQ(gBackH, c.backH) << c.name;
    EXPECT_EQ(s.offsetX, c.offsetX) << c.name;
    EXPECT_EQ(s.offsetY, c.offsetY) << c.name;
    // The order has to match the indexes of the borders array.
    const KVRect* expect[] = {&c.left, &c.right, &c.top, &c.bottom};
    for (int b = 0; b < 4; ++b) {
      if (expect[b]->width == 0) {
        EXPECT_TRUE(s.borders[b].width == 0 || s.borders[b].height == 0) << c.name << " border " << b;
      } else {
        EXPECT_EQ(s.borders[b], *expect[b]) << c.name << " border " << b;
      }
    }
  }
}

// This display would take a scale of 4096. The refused buffer drops it to 2048, and the unscaled
// picture is centred: (480 - 240) / 2 = 120 and (640 - 320) / 2 = 160.
TEST(ScreenGeometry, FailedBackBufferShowsOneToOne) {
  KVScreen s;
  s.logical = KVRect{0, 0, 240, 320};
  KVComputeScreenGeometry(s, fullScreen(480, 640), refuseBackBuffer);
  EXPECT_EQ(s.scaled, 0);
  EXPECT_EQ(s.scale, 2048);
  EXPECT_EQ(s.presentation, (KVRect{0, 0, 240, 320}));
  EXPECT_EQ(s.offsetX, -120);
  EXPECT_EQ(s.offsetY, -160);
}

// The same display on a new screen starts its side borders at 0 ("query fails" above). Here the
// full-height setup came first on the same KVScreen, and they start one bar down, so both calls
// must share the object.
TEST(ScreenGeometry, SideBordersStartBelowTheBarAfterAFullHeightSetup) {
  KVScreen s;
  s.logical = KVRect{0, 0, 240, 320};
  KVComputeScreenGeometry(s, fullScreen(480, 640), recordBackBuffer);
  KVDisplayInfo noPanel;
  noPanel.displayWidth = 480;
  noPanel.displayHeight = 640;
  KVComputeScreenGeometry(s, noPanel, recordBackBuffer);
  EXPECT_EQ(s.borders[kKVBorderLeft].y, 52);
  EXPECT_EQ(s.borders[kKVBorderRight].y, 52);
}

// The scaler against a per-pixel reference: each destination row by its own y.
TEST(ScaleBlit, MatchesClosestPixelReference) {
  std::mt19937 rng(5);
  for (int iter = 0; iter < 300; ++iter) {
    const int sw = 1 + int(rng() % 50), sh = 1 + int(rng() % 50);
    // From about a third to nearly three times the size, so both shrinking and enlarging occur.
    const int32_t scale = 700 + int32_t(rng() % 5000);
    const int dw = 1 + int(rng() % 120), dh = 1 + int(rng() % 120);
    std::vector<uint16_t> src(size_t(sw * sh));
    for (auto& p : src) p = uint16_t(rng());
    // Both buffers start with the same filler and are compared whole, so a write outside the
    // rectangle, or where no source pixel exists, shows up too.
    std::vector<uint16_t> real(size_t(dw * dh), 0xABCD), ref = real;
    const int rx = int(rng() % uint32_t(dw)), ry = int(rng() % uint32_t(dh));
    // The + 1 lets the size reach the far edge as well as 0: empty rectangles occur, but none
    // leaves the destination.
    const KVRect rect{int16_t(rx), int16_t(ry), int16_t(rng() % uint32_t(dw - rx + 1)),
                      int16_t(rng() % uint32_t(dh - ry + 1))};
    KVScaleBlit(src.data(), real.data(), sw, sh, dw, scale, rect);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      // Maps back from destination to source, truncating: at scale 4096 row 5 reads source row 5 *
      // 2048 / 4096 = 2.
      const int sy = y * 2048 / scale;
      if (sy < 0 || sy >= sh) continue;
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        const int sx = x * 2048 / scale;
        if (sx >= 0 && sx < sw) ref[size_t(y * dw + x)] = src[size_t(sy * sw + sx)];
      }
    }
    ASSERT_EQ(real, ref) << "iteration " << iter << " scale " << scale;
  }
}

// Presentation through the headless display.
class ScreenPresent : public ::testing::Test {
 protected:
  // The startup parameters and the screen record are global, so they are reset before the graphics
  // start. The backend has to outlive the graphics: it starts first here and stops last in
  // TearDown.
  void start(int w, int h) {
    pf::BackendOptions options;
    options.displayWidth = w;
    options.displayHeight = h;
    std::string error;
    ASSERT_TRUE(pf::startBackend(pf::BackendKind::Headless, options, &error)) << error;
    gKVStartup = KVStartupParameters{};
    KVGetScreen() = KVScreen{};
    ASSERT_EQ(KVStartGraphics(), kKVOk);
  }
  void TearDown() override {
    KVStopGraphics();
    KVGetScreen() = KVScreen{};
    pf::stopBackend();
  }
  // A copy, so that later drawing does not alter a picture kept for comparison.
  std::vector<uint16_t> display() {
    const uint16_t* p = pf::displayPixels();
    return std::vector<uint16_t>(p, p + size_t(pf::displayWidth()) * size_t(pf::displayHeight()));
  }
};

TEST_F(ScreenPresent, ScaledPartialPresentEqualsTheSameRegionOfAFullPresent) {
  start(400, 600);  // 240 x 320 scaled by 3413 to 400 x 533, centred
  ASSERT_EQ(KVSetScreenMode(16, 240, 320), kKVOk);
  ASSERT_EQ(KVCreateScreenPlane(240, 320), kKVOk);
  const KVScreen& s = KVGetScreen();
  ASSERT_EQ(s.scaled, 1);
  // The width is the tighter side: 400 * 2048 / 240 = 3413 against 600 * 2048 / 320 = 3840. Half
  // of the 600 - 533 = 67 spare rows gives the offset of -33.
  ASSERT_EQ(s.scale, 3413);
  ASSERT_EQ(s.offsetY, -33);
  KVPlane* screen = KVGetScreenPlane();
  std::mt19937 rng(11);
  for (int i = 0; i < 240 * 320; ++i) screen->pixels[i] = uint16_t(rng() | 1);  // never 0
  ASSERT_EQ(KVUpdateScreen(nullptr), kKVOk);
  const std::vector<uint16_t> full = display();
  const int dw = pf::displayWidth();
  // The whole plane, an inner part, one running over the right and bottom edges, the last pixel
  // and an empty one, which must succeed and draw nothing.
  const KVRect rects[] = {{0, 0, 240, 320}, {17, 33, 50, 41}, {230, 300, 40, 40}, {239, 319, 1, 1}, {5, 7, 0, 9}};
  for (const KVRect& r : rects) {
    SCOPED_TRACE(testing::Message() << "row " << (&r - rects));
    // Clearing to 0, a value no plane pixel has, tells untouched pixels from presented ones.
    pf::fillDisplay(0, 0, 400, 600, 0);
    ASSERT_EQ(KVUpdateScreen(&r), kKVOk);
    const std::vector<uint16_t> part = display();
    // Where the rectangle lands: scaled outwards, cut to the presentation.
    const int x0 = r.x * s.scale / 2048, y0 = r.y * s.scale / 2048;
    // The start rounds down and the size rounds up: for x 17 and width 50, x0 is 28 and the width
    // (170650 + 2047) / 2048 = 84, so x1 is 112. A width of 0 stays 0.
    const int x1 = std::min<int>(s.presentation.width, x0 + (r.width * s.scale + 2047) / 2048);
    const int y1 = std::min<int>(s.presentation.height, y0 + (r.height * s.scale + 2047) / 2048);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 400; ++x) {
        const int px = x + s.offsetX, py = y + s.offsetY;  // in the presentation
        const bool inside = px >= x0 && px < x1 && py >= y0 && py < y1;
        const size_t i = size_t(y * dw + x);
        ASSERT_EQ(part[i], inside ? full[i] : 0) << r << " at " << x << "," << y;
      }
  }
}

TEST_F(ScreenPresent, OneToOneCopiesAtTheOffsetAndBordersArePainted) {
  start(240, 294);
  ASSERT_EQ(KVSetScreenMode(16, 240, 268), kKVOk);
  ASSERT_EQ(KVCreateScreenPlane(240, 268), kKVOk);
  KVPlane* screen = KVGetScreenPlane();
  for (int i = 0; i < 240 * 268; ++i) screen->pixels[i] = 0x1234;
  pf::fillDisplay(0, 0, 240, 294, 0xFFFF);
  gKVStartup.borderColour = 255;  // the colour table's black
  // Painted before the present, since the borders overlap the outermost picture rows and would
  // cover them afterwards.
  KVPaintBorders();
  ASSERT_EQ(KVUpdateScreenRect(10, 7, 5, 1), kKVOk);
  // Logical row 7 lands on display row 7 + 13 = 20, columns 10 to 14; columns 9 and 15 must keep
  // the white fill.
  const std::vector<uint16_t> d = display();
  EXPECT_EQ(d[size_t(20 * 240 + 10)], 0x1234);  // offset y -13
  EXPECT_EQ(d[size_t(20 * 240 + 14)], 0x1234);
  EXPECT_EQ(d[size_t(20 * 240 + 9)], 0xFFFF);
  EXPECT_EQ(d[size_t(20 * 240 + 15)], 0xFFFF);
  EXPECT_EQ(d[0], 0);                           // top border, black
  EXPECT_EQ(d[size_t(293 * 240 + 100)], 0);     // bottom border
  EXPECT_EQ(d[size_t(100 * 240 + 100)], 0xFFFF);
  int16_t lx, ly;
  KVDisplayToLogical(10, 13, &lx, &ly);
  EXPECT_EQ(lx, 10);
  EXPECT_EQ(ly, 0);
}

TEST_F(ScreenPresent, PenPositionsFollowTheScale) {
  start(480, 640);
  ASSERT_EQ(KVSetScreenMode(16, 240, 320), kKVOk);
  int16_t x, y;
  // The scale is 4096, so the last display pixel maps to 479 * 2048 / 4096 = 239 and 639 * 2048 /
  // 4096 = 319.
  KVDisplayToLogical(479, 639, &x, &y);
  EXPECT_EQ(x, 239);
  EXPECT_EQ(y, 319);
  EXPECT_EQ(KVGetScreenWidth(), 240);
  EXPECT_EQ(KVGetVisibleHeight(), 640);
  EXPECT_EQ(KVIsLandscape(), 0);
  // A refused mode must leave the current one in place, so the width is read again.
  EXPECT_EQ(KVSetScreenMode(32, 240, 320), kKVErrNoScreenMode);
  EXPECT_EQ(KVGetScreenWidth(), 240);
}

TEST(ScreenState, RequestedAndCurrentWords) {
  gKVShell.quit = 0;
  gKVLibraryState.currentState = 512;
  gKVLibraryState.requestedState = 512;
  // 256 is not stored as a request: it raises the quit flag and leaves the requested word at 512.
  KVSetRequestedState(256);
  EXPECT_EQ(gKVShell.quit, 1);
  EXPECT_EQ(gKVLibraryState.requestedState, 512u);
  gKVShell.quit = 0;
  // Equal words mean nothing is pending and give 0. Taking the 7 makes it current, so the next
  // take gives 0 again.
  EXPECT_EQ(KVTakeRequestedState(), 0u);
  KVSetRequestedState(7);
  EXPECT_EQ(KVTakeRequestedState(), 7u);
  EXPECT_EQ(KVGetCurrentState(), 7u);
  EXPECT_EQ(KVTakeRequestedState(), 0u);
  KVStatePair pair;
  KVStatePairSet(&pair, 3);
  KVStatePairRequest(&pair, 5);
  EXPECT_EQ(KVStatePairIsPending(&pair), 1);
  // 2 shares a bit with the current value 3 but none with the requested 5, so this tells which of
  // the two is tested.
  EXPECT_EQ(KVStatePairTest(&pair, 2), 1);
  EXPECT_EQ(KVStatePairCommit(&pair), 1);
  EXPECT_EQ(KVStatePairGet(&pair), 5u);
  EXPECT_EQ(KVStatePairCommit(&pair), 0);
  // These words are global; later tests in the same program expect them settled.
  gKVLibraryState.currentState = 512;
  gKVLibraryState.requestedState = 512;
}

TEST(ScreenOrientation, CodesOutsideTheRangeAndNothingSaved) {
  EXPECT_EQ(KVSetDisplayOrientation(5), 2);
  KVGetScreen().savedOrientation = 0;
  EXPECT_EQ(KVRestoreOrientation(), 2);
  EXPECT_EQ(KVCanRotateDisplay(), 0);  // the desktop display does not turn
  EXPECT_EQ(KVGetDisplayOrientation(), 0);
}

}  // namespace

namespace {

// The half-turn copy and its presentation companion (offered operations).
TEST_F(ScreenPresent, HalfTurnCopyAndMirroredPresentation) {
  start(240, 320);
  ASSERT_EQ(KVSetScreenMode(16, 240, 320), kKVOk);
  ASSERT_EQ(KVCreateScreenPlane(240, 320), kKVOk);
  ASSERT_EQ(KVCreatePlane(1, 240, 320, 0), kKVOk);
  KVPlane* source = KVGetPlane(1, 0);
  for (int i = 0; i < 240 * 320; ++i) source->pixels[i] = uint16_t(i);
  KVPlane* screen = KVGetScreenPlane();
  // Pixel (x, y) goes to (239 - x, 319 - y), so (9, 1) lands on (230, 318).
  KVCopyPlaneRotated180(source, screen, KVRect{0, 0, 10, 2});
  EXPECT_EQ(screen->pixels[319 * 240 + 239], 0);    // (0, 0) lands at the far corner
  EXPECT_EQ(screen->pixels[318 * 240 + 230], uint16_t(1 * 240 + 9));
  EXPECT_EQ(KVUpdateScreenOld(nullptr, 7), kKVErrNoPlane);
  pf::fillDisplay(0, 0, 240, 320, 0);
  KVDrawToScreen();
  const KVRect r{0, 0, 4, 1};
  ASSERT_EQ(KVUpdateScreenOld(&r, 1), kKVOk);
  const std::vector<uint16_t> d = display();
  // The value comes from plane 1 at the mirrored place. The screen plane holds 3 there after the
  // copy above, so presenting the wrong plane would fail here.
  EXPECT_EQ(d[size_t(319 * 240 + 236)], uint16_t(319 * 240 + 236));  // the mirrored place, from the plane
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(KVGetDrawPlane(), source);
  // The update left plane 1 as the draw plane; drawing is moved off it before it is deleted.
  KVDrawToScreen();
  KVDeletePlane(1);
}

}  // namespace
