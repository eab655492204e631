// The sailing map's markers and drawing: the marker of a port by its state,
// the ship by its type, the ports' map order and name plates, the trail's
// route indices, what the map draws and in which order (through a recording
// canvas), and the chart drawn where the grid's cells are in every mode.
// KV_MAP_PREVIEW=DIR writes each mode's chart with every marker for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/kv_plane.h"
#include "framework/kvf_display_mode.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/data/app_data_port.h"
#include "game/model/world/app_path_finder.h"
#include "game/screens/map/app_map_drawing.h"
#include "game/screens/map/app_map_markers.h"
#include "game/ui/app_object_hud.h"
#include "tests/game/game_program.h"
#include "tools/kvpack/kv_pack.h"

namespace {

// Every rectangle is dirty unless told otherwise; sprites are 10 x 10, the
// focus ring 20 x 20.
class Recorder : public AppMapCanvas {
 public:
  // The rectangle is ignored: one switch answers for the whole screen, so a test sees either
  // everything drawn or nothing.
  bool needsRedraw(int16_t, int16_t, int16_t, int16_t) override { return dirty; }
  // The ring differs in size from the markers so that its centring shows in the recorded position:
  // around the point 100,50 it lands at 100 - 20 / 2 = 90 and 50 - 20 / 2 = 40.
  uint16_t blobWidth(uint16_t id) override { return id == kAppMapFocusHighlight ? 20 : 10; }
  uint16_t blobHeight(uint16_t id) override { return blobWidth(id); }
  // Calls are kept in the order they arrive, so comparing the log checks the stacking as well as
  // the places.
  void blob(uint16_t id, int16_t x, int16_t y) override {
    ops.push_back(std::to_string(id) + "@" + std::to_string(x) + "," + std::to_string(y));
  }
  // The word "dirty" keeps an invalidated area apart from a drawn picture in the same log.
  void invalidate(int16_t x, int16_t y, int16_t w, int16_t h) override {
    ops.push_back("dirty " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                  std::to_string(h));
  }
  // The characters are dropped; only the place and the width allowed for the text are recorded.
  void text(const char16_t*, int16_t x, int16_t y, int16_t width) override {
    ops.push_back("date@" + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width));
  }
  // An empty log gives an empty string, which is how the tests assert that nothing was drawn.
  std::string joined() const {
    std::string s;
    for (const std::string& op : ops) s += (s.empty() ? "" : " ") + op;
    return s;
  }
  bool dirty = true;
  // Entries pile up across calls, so a test that draws again clears the list first.
  std::vector<std::string> ops;
};

// AppLayoutValue reads a table set for the whole process. These tests choose mode E's table
// themselves, since most of them run without a started program.
class MapDrawing : public ::testing::Test {
 protected:
  void SetUp() override { KVFSetLayoutTable(AppLayoutTableOfMode('E')); }
  // The table is global, so it is taken away again lest a later test depend on this one having
  // run.
  void TearDown() override { KVFSetLayoutTable(nullptr); }
};

TEST(MapMarkers, APortsMarkerFollowsItsState) {
  const struct {
    bool open, hostile;
    uint16_t blob;
  } cases[] = {{true, false, 1420}, {true, true, 1423}, {false, false, 1422}, {false, true, 1422}};
  // Being closed outranks being hostile: both closed rows expect 1422. On failure the two flags
  // print as digits, "01" for closed and hostile.
  for (const auto& c : cases) EXPECT_EQ(COBJMapPoint::portBlob(c.open, c.hostile), c.blob) << c.open << c.hostile;

  // Without a game a marker has no size and sits on its point; a closed
  // port keeps no plate.
  COBJMapPoint open(nullptr), closed(nullptr);
  open.setPort(50, 60, 19);
  closed.setClosedPort(70, 80, 10);
  EXPECT_EQ(open.blob(), kAppMapOpenPort);
  EXPECT_EQ(closed.blob(), kAppMapClosedPort);
  EXPECT_EQ(open.x(), 50);
  EXPECT_EQ(open.y(), 60);
  // Closing a port zeroes the plate's position but leaves its icon, so the icon alone does not
  // tell whether there is a plate to draw.
  EXPECT_EQ(closed.getPortX(), 0);
  EXPECT_EQ(closed.getPortY(), 0);
  EXPECT_EQ(closed.getPortIcon(), 1401);  // the plate stays the port's, but is not drawn
}

// Only the listed even types have a picture of their own. The neighbours 754 and 757 and the type
// 0 all fall back to 1421, so an unknown type still shows a ship.
TEST(MapMarkers, TheShipsPictureFollowsTheShipType) {
  const struct {
    uint16_t type, blob;
  } cases[] = {{756, 1431}, {758, 1427}, {760, 1426}, {762, 1429}, {764, 1428}, {766, 1430},
               {754, 1421}, {757, 1421}, {0, 1421}};
  for (const auto& c : cases) EXPECT_EQ(COBJMapPoint::shipBlob(c.type), c.blob) << c.type;
}

// The three lookups share the port's order: the icon is 1400 + order, and the layout entries run
// backwards in pairs, x at 372 - 2 * order and y one below. Port 8 has order 15, hence icon 1415
// and entries 342 and 341. Ids 5 and 26, just outside the range, have order -1 and zeros.
TEST_F(MapDrawing, PortsTakeTheirPlatesInMapOrder) {
  const struct {
    int16_t port;
    int order;
    uint16_t icon, xEntry, yEntry;
  } cases[] = {{19, 0, 1400, 372, 371}, {10, 1, 1401, 370, 369}, {8, 15, 1415, 342, 341},
               {14, 19, 1419, 334, 333}, {5, -1, 0, 0, 0},       {26, -1, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(COBJMapPoint::portOrder(c.port), c.order) << c.port;
    EXPECT_EQ(COBJMapPoint::portIcon(c.port), c.icon) << c.port;
    // Only x is shifted by the landscape offset. An id without a plate must give a plain 0, not
    // the offset.
    const int16_t x = c.order < 0 ? 0 : int16_t(AppLayoutValue(kLayoutScreenLandscapeOffsetX) + AppLayoutValue(c.xEntry));
    const int16_t y = c.order < 0 ? 0 : AppLayoutValue(c.yEntry);
    EXPECT_EQ(COBJMapPoint::portIconX(c.port), x) << c.port;
    EXPECT_EQ(COBJMapPoint::portIconY(c.port), y) << c.port;
  }
  // Every port has its own place.
  std::vector<int> seen(20, 0);
  // Twenty ids fall on twenty places, so a count of 1 everywhere proves that none is shared and
  // none is left out.
  for (int16_t id = 6; id <= 25; ++id) ++seen[size_t(COBJMapPoint::portOrder(id))];
  for (size_t place = 0; place < seen.size(); ++place) EXPECT_EQ(seen[place], 1) << "place " << place;
}

// An index must lie below both the step and the length. Step 4 gives only 0, as 4 is not below 4;
// step 5 adds it. Step 13 on a route of 10 stops at 8, and a route of length 0 gives nothing
// whatever the step.
TEST(MapDrawingRules, TheTrailMarksEveryFourthCellBelowTheStep) {
  const struct {
    uint16_t step, length;
    std::vector<uint16_t> indices;
  } cases[] = {{0, 10, {}},          {1, 10, {0}},       {4, 10, {0}},          {5, 10, {0, 4}},
               {9, 10, {0, 4, 8}},   {13, 10, {0, 4, 8}}, {40, 0, {}},          {12, 30, {0, 4, 8}}};
  for (const auto& c : cases) {
    uint16_t out[64];
    const int n = AppMapTrailIndices(c.step, c.length, out, 64);
    // Only the first n entries are compared, as the rest of the array is never filled.
    EXPECT_EQ(std::vector<uint16_t>(out, out + n), c.indices) << c.step << " of " << c.length;
  }
  // A step and length of 100 would give 25 indices, 0 to 96. With room for two, the function must
  // stop there and return what it wrote.
  uint16_t two[2];
  EXPECT_EQ(AppMapTrailIndices(100, 100, two, 2), 2) << "the caller's room bounds the list";
}

// A port's button is 2695 + its id, so 2714 is port 19. The ids next to the range, 2700 and 2721,
// and those of other gadgets give 0, which stands for no port.
TEST(MapDrawingRules, OnlyThePortButtonsFocusAPort) {
  const struct {
    uint16_t focus;
    int16_t port;
  } cases[] = {{2701, 6}, {2720, 25}, {2714, 19}, {2700, 0}, {2721, 0}, {3508, 0}, {4145, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(AppMapFocusedPort(c.focus), c.port) << c.focus;
}

TEST_F(MapDrawing, DrawsMarkersHighlightPlatesTrailAndShipInOrder) {
  // Built without a game, the markers keep exactly the points given, so the expected log can be
  // written with plain numbers.
  COBJMapPoint antigua(nullptr), barbados(nullptr), belize(nullptr), ship(nullptr);
  antigua.setPort(100, 50, 19);
  barbados.setClosedPort(120, 60, 10);
  belize.setPort(40, 70, 15);
  ship.setPlayerShip(30, 40);
  AppMapView view;
  view.ports[0] = &antigua;
  view.ports[1] = &barbados;
  view.ports[2] = &belize;
  // Slot 1 is not marked open. Its marker is still drawn, but the expected log has no plate for
  // it.
  view.portOpen[0] = 1;
  view.portOpen[2] = 1;
  view.focusId = 2695 + 19;
  view.ship = &ship;
  view.shipShown = true;
  view.stormShown = true;

  Recorder r;
  AppMapDrawMarkers(r, view);
  const std::string plate0 = std::to_string(COBJMapPoint::portIconX(19)) + "," + std::to_string(COBJMapPoint::portIconY(19));
  const std::string plate2 = std::to_string(COBJMapPoint::portIconX(15)) + "," + std::to_string(COBJMapPoint::portIconY(15));
  // The ring comes after all the port markers, the plates after the ring, and the ship with the
  // storm last, so a later picture lies over an earlier one. Slot 1's plate would stand between
  // 1400 and 1402.
  EXPECT_EQ(r.joined(), "1420@100,50 1422@120,60 1420@40,70 1432@90,40 1400@" + plate0 + " 1402@" + plate2 +
                            " 1421@30,40 1424@30,40");

  // Focus elsewhere: no ring; the pirates instead of the storm; nothing
  // where nothing needs drawing.
  view.focusId = 3508;
  view.stormShown = false;
  view.pirateShown = true;
  // The pirates are still expected at the ship's point though the ship itself is hidden, so the
  // two are drawn independently. Their picture, 1423, is also the one of an open hostile port.
  view.shipShown = false;
  r.ops.clear();
  AppMapDrawMarkers(r, view);
  EXPECT_EQ(r.joined(), "1420@100,50 1422@120,60 1420@40,70 1400@" + plate0 + " 1402@" + plate2 + " 1423@30,40");
  r.ops.clear();
  // The view is left as it was, so the empty log can only come from the redraw check.
  r.dirty = false;
  AppMapDrawMarkers(r, view);
  EXPECT_EQ(r.joined(), "");
}

TEST_F(MapDrawing, MarksTheShipAndTheRingDirtyAndDrawsTheDate) {
  COBJMapPoint port(nullptr), ship(nullptr);
  port.setPort(100, 50, 7);
  ship.setPlayerShip(30, 40);
  AppMapView view;
  // The port sits in slot 4 and has id 7: the ring must be found by the id from the focus, not by
  // the slot.
  view.ports[4] = &port;
  view.focusId = 2695 + 7;
  Recorder r;
  AppMapInvalidateShipMarker(r, ship);
  AppMapInvalidateFocusHighlight(r, view);
  // This focus is not a port's button, so the second call must add nothing; the expected log has a
  // single ring.
  view.focusId = 4145;
  AppMapInvalidateFocusHighlight(r, view);
  EXPECT_EQ(r.joined(), "dirty 30,40 10x10 dirty 90,40 20x20");

  // The date panel at the map's corner (entry 531, entry 214), the date
  // over it.
  const int16_t x = AppLayoutValue(kLayoutScreenLandscapeOffsetX), y = AppLayoutValue(kLayoutDatePanelY);
  r.ops.clear();
  AppMapDrawDatePanel(r, u"1 January 1700", 3, 4);
  // The offsets 3 and 4 move the text but not the panel, and the text's y is not counted from the
  // panel's top.
  EXPECT_EQ(r.joined(), "502@" + std::to_string(x) + "," + std::to_string(y) + " date@" +
                            std::to_string(3 + x + AppLayoutValue(kLayoutDateMapTextX)) + "," +
                            std::to_string(4 + AppLayoutValue(kLayoutDateTextY)) + " " +
                            std::to_string(AppLayoutValue(kLayoutDateTextWidth)));
  r.ops.clear();
  r.dirty = false;
  AppMapDrawDatePanel(r, u"1 January 1700", 3, 4);
  EXPECT_EQ(r.joined(), "");
}

TEST_F(MapDrawing, TheTrailFollowsTheRouteCells) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(320, 240));
  CDataMapGrid grid(program.app());
  const CAppPathCell route[] = {{10, 20}, {11, 20}, {12, 21}, {13, 21}, {14, 22}, {15, 22}};
  AppMapView view;
  view.route = route;
  view.routeLength = 6;
  // With step 5 the trail has indices 0 and 4, the cells 10,20 and 14,22, which are the two
  // positions worked out below.
  view.step = 5;
  view.grid = &grid;
  view.app = program.app();
  Recorder r;
  AppMapDrawRouteTrail(r, view);
  int16_t x0, y0, x4, y4;
  AppMapCellPosition(grid, *program.app(), 10, 20, &x0, &y0);
  AppMapCellPosition(grid, *program.app(), 14, 22, &x4, &y4);
  // That is 120 at this display size.
  EXPECT_EQ(x0, 80 + 20 + 2 * 10) << "the landscape offset, the grid's left edge, two pixels a column";
  // The division drops the fraction: 5120 / 86 gives 59.
  EXPECT_EQ(y0, 256 * 20 / 86);
  EXPECT_EQ(r.joined(), "1425@" + std::to_string(x0) + "," + std::to_string(y0) + " 1425@" + std::to_string(x4) + "," +
                            std::to_string(y4));
  // The length and the step stay set, so the null route alone must stop the trail.
  view.route = nullptr;
  r.ops.clear();
  AppMapDrawRouteTrail(r, view);
  EXPECT_EQ(r.joined(), "") << "no route, no trail";
}

// The chart on the screen, where the map form puts it: every cell whose
// neighbours are all of its kind shows sea or land as the grid says, in
// every display mode (the chart's rose and lettering aside).
// Beside it, the date ribbon lies clear of every port's marker and name
// plate: the ribbon is drawn over the markers, so it would hide a port
// under it.
TEST(MapPicture, TheChartOnTheScreenAgreesWithTheGridInEveryMode) {
  // When the variable is unset this is null, and the pictures at the end of each mode are skipped.
  const char* preview = std::getenv("KV_MAP_PREVIEW");
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(m.w, m.h)) << m.letter;
    CAppApplication* app = program.app();
    CKVFGraphics* g = app->graphics;
    CDataMapGrid grid(app);
    ASSERT_EQ(grid.load(), kKVOk);
    ASSERT_GE(g->loadBlobSet(3, 0), 0);
    const KVRect ribbon{AppLayoutValue(kLayoutScreenLandscapeOffsetX), AppLayoutValue(kLayoutDatePanelY),
                        int16_t(g->blobWidth(COBJHUD::kDatePanel)), int16_t(g->blobHeight(COBJHUD::kDatePanel))};
    // A ribbon without width would overlap next to nothing, and the checks below would pass
    // without testing anything.
    ASSERT_GT(ribbon.width, 0);
    // Two rectangles are apart when one lies wholly beside, above or below the other; edges that
    // touch count as clear.
    auto clear = [&](int x, int y, uint16_t blob) {
      const int w = g->blobWidth(blob), h = g->blobHeight(blob);
      return x >= ribbon.x + ribbon.width || x + w <= ribbon.x || y >= ribbon.y + ribbon.height || y + h <= ribbon.y;
    };
    for (int16_t id = CDataPort::kFirstPort; id <= CDataPort::kLastPort; ++id) {
      CDataPort port(nullptr);
      ASSERT_EQ(port.load(id), kKVOk);
      int16_t x = 0, y = 0;
      AppMapCellPosition(grid, *app, port.column, port.row, &x, &y);
      // Given the app, the marker has its picture's size, so the test uses the marker's own corner
      // rather than the cell's position.
      COBJMapPoint marker(app);
      marker.setPort(x, y, id);
      EXPECT_TRUE(clear(marker.x(), marker.y(), marker.blob())) << m.letter << " port " << id << " marker";
      EXPECT_TRUE(clear(marker.getPortX(), marker.getPortY(), marker.getPortIcon()))
          << m.letter << " port " << id << " plate";
    }
    g->releaseBlobSet(3);
    // The whole screen is marked for redraw so that the fill and the chart both reach every pixel;
    // clearRedraw ends this at the bottom of the loop.
    g->setFullRedraw();
    // The green has neither red nor blue, so it fails the sea test below: sea cells the chart did
    // not cover are noticed.
    g->fillRectXY(0, 0, int16_t(m.w), int16_t(m.h), 0, 255, 0);
    AppMapDrawPicture(*g);
    // The drawing has to be flushed to the screen plane before its pixels are read.
    g->flushPipe();
    const KVPlane* screen = KVGetScreenPlane();
    ASSERT_NE(screen, nullptr);
    // Rows are rowLength pixels apart, which need not equal the visible width.
    auto pixel = [&](int x, int y) { return screen->pixels[y * screen->rowLength + x]; };
    const int scale = m.w >= 480 ? 2 : 1;
    int checked = 0;
    // The outermost cells are left out because each cell is compared with all eight neighbours.
    for (int row = 1; row < CDataMapGrid::kRows - 1; ++row)
      for (int col = 1; col < CDataMapGrid::kColumns - 1; ++col) {
        // Kind 0 is sea; other values count as land.
        const uint8_t kind = grid.getCell(col, row);
        // Cells on a coast are passed over, since there a single pixel may fall on either side of
        // the drawn shoreline.
        bool uniform = true;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) uniform = uniform && grid.getCell(col + dc, row + dr) == kind;
        // The rose in the north east and the sea's name.
        if (!uniform || (col >= 60 && col <= 80 && row <= 17) || (col >= 10 && col <= 55 && row >= 40 && row <= 45))
          continue;
        int16_t x = 0, y = 0;
        AppMapCellPosition(grid, *app, uint16_t(col), uint16_t(row), &x, &y);
        // The sample is taken one pixel in from the cell's corner at the small size and two at the
        // large.
        const uint16_t c = pixel(x + scale, y + scale);
        // Pixels hold five bits of red, six of green and five of blue. Red and blue have the same
        // range and can be compared without scaling.
        const int red = c >> 11, blue = c & 31;
        EXPECT_EQ(blue > red, kind == 0) << m.letter << " cell " << col << "," << row;
        ++checked;
      }
    // Guards against a pass in which nearly every cell was skipped.
    EXPECT_GT(checked, 3000) << m.letter;
    if (preview) {
      // Every port open, the home port's ship on a short trail, the storm
      // over it, the focus on the first port.
      std::vector<std::unique_ptr<COBJMapPoint>> markers;
      AppMapView view;
      for (int16_t id = CDataPort::kFirstPort; id <= CDataPort::kLastPort; ++id) {
        CDataPort port(nullptr);
        ASSERT_EQ(port.load(id), kKVOk);
        int16_t x = 0, y = 0;
        AppMapCellPosition(grid, *app, port.column, port.row, &x, &y);
        // The vector owns the markers and the view only borrows pointers to them. Each marker is
        // allocated on its own, so its address holds while the vector grows.
        markers.push_back(std::make_unique<COBJMapPoint>(app));
        // Of the ids 6 to 25, this closes 7, 14 and 21, so the picture also shows closed ports.
        if (id % 7 == 0) markers.back()->setClosedPort(x, y, id);
        else markers.back()->setPort(x, y, id);
      }
      AppMapFormCanvas canvas(nullptr, g);
      // The view is filled with ten ports at a time, so the twenty are drawn in two passes through
      // the same slots.
      for (size_t half = 0; half < 2; ++half) {
        for (size_t i = 0; i < 10; ++i) {
          view.ports[i] = markers[half * 10 + i].get();
          view.portOpen[i] = markers[half * 10 + i]->blob() != kAppMapClosedPort;
        }
        // The focus is 2701 in the first pass and 2711 in the second, so ports 6 and 16 each get a
        // ring.
        view.focusId = uint16_t(2695 + 6 + half * 10);
        AppMapDrawPortMarkers(canvas, view);
      }
      COBJMapPoint ship(app);
      int16_t sx = 0, sy = 0;
      AppMapCellPosition(grid, *app, 40, 36, &sx, &sy);
      ship.setPlayerShip(sx, sy);
      const CAppPathCell route[] = {{30, 36}, {31, 36}, {32, 36}, {33, 36}, {34, 36}, {35, 36}, {36, 36},
                                    {37, 36}, {38, 36}, {39, 36}, {40, 36}};
      view.ship = &ship;
      view.shipShown = view.stormShown = true;
      view.route = route;
      view.routeLength = 11;
      // Step 10 puts dots at indices 0, 4 and 8, the columns 30, 34 and 38, short of the ship at
      // column 40.
      view.step = 10;
      view.grid = &grid;
      view.app = app;
      // The order matters: the ship goes over the trail, and the date ribbon over everything
      // before it.
      AppMapDrawRouteTrail(canvas, view);
      AppMapDrawShipMarkers(canvas, view);
      AppMapDrawDatePanel(canvas, u"Jan 1st 1700", 0, 0);
      g->flushPipe();
      kvpack::Image im;
      im.width = screen->width;
      im.height = screen->height;
      // k counts visible pixels only; splitting it into row and column by the width skips any
      // padding at the end of a row.
      for (uint32_t k = 0; k < uint32_t(screen->width) * screen->height; ++k) {
        const uint16_t c = screen->pixels[(k / screen->width) * screen->rowLength + k % screen->width];
        // The shifts widen each colour to eight bits but leave the low bits empty, so full red or
        // blue becomes 248 and full green 252.
        im.rgba.insert(im.rgba.end(), {uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 63) << 2), uint8_t((c & 31) << 3), 255});
      }
      std::string error;
      kvpack::writePng(std::string(preview) + "/map_" + m.letter + ".png", im, error);
    }
    g->clearRedraw();
  }
}

// On the way to a port its name stays in sight: no trail dot and no ship,
// on any cell of the route from any other port, covers the destination's
// name plate, in every display mode; and no ship sails under the date
// ribbon, which is drawn over it. The route is the map's: the route
// finder's search between the cells of the two ports' map positions.
TEST(MapPicture, NoRouteCoversItsDestinationsName) {
  for (const gametest::DisplaySize& m : gametest::kDisplaySizes) {
    gametest::GameProgram program;
    ASSERT_TRUE(program.start(m.w, m.h)) << m.letter;
    CAppApplication* app = program.app();
    CKVFGraphics* g = app->graphics;
    CDataMapGrid grid(app);
    ASSERT_EQ(grid.load(), kKVOk);
    ASSERT_GE(g->loadBlobSet(3, 0), 0);
    const int16_t left = AppLayoutValue(kLayoutScreenLandscapeOffsetX);
    // Column and row are grid cells worked back from the port's screen position, and the search
    // runs between these rather than the record's own pair.
    struct Port {
      int16_t id;
      uint16_t column, row;
      KVRect plate;
    };
    std::vector<Port> ports;
    for (int16_t id = CDataPort::kFirstPort; id <= CDataPort::kLastPort; ++id) {
      CDataPort record(nullptr);
      ASSERT_EQ(record.load(id), kKVOk);
      int16_t x = 0, y = 0;
      AppMapCellPosition(grid, *app, record.column, record.row, &x, &y);
      const uint16_t icon = COBJMapPoint::portIcon(id);
      // The landscape offset is taken off x before scaling up, as the grid knows nothing of it; y
      // has no such offset.
      ports.push_back({id,
                       uint16_t(grid.screenXToColumn(app->scaleUp(int16_t(x - left)))),
                       uint16_t(grid.screenYToRow(app->scaleUp(y))),
                       {COBJMapPoint::portIconX(id), COBJMapPoint::portIconY(id), int16_t(g->blobWidth(icon)),
                        int16_t(g->blobHeight(icon))}});
    }
    const uint16_t dot = 1425;
    const KVRect ribbon{left, AppLayoutValue(kLayoutDatePanelY), int16_t(g->blobWidth(COBJHUD::kDatePanel)),
                        int16_t(g->blobHeight(COBJHUD::kDatePanel))};
    // The largest width and the largest height are taken separately, so one box covers every ship
    // picture even if the widest is not the tallest.
    uint16_t shipW = 0, shipH = 0;
    for (uint16_t ship : {1421, 1426, 1427, 1428, 1429, 1430, 1431}) {
      shipW = std::max(shipW, g->blobWidth(ship));
      shipH = std::max(shipH, g->blobHeight(ship));
    }
    ASSERT_GT(shipW, 0);
    // Rectangles that only touch do not meet: with x 0 and width 10, one starting at x 10 is
    // clear.
    auto meets = [](const KVRect& a, const KVRect& b) {
      return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    CAppPathFinder finder;
    int routes = 0;
    for (const Port& from : ports)
      for (const Port& to : ports) {
        if (from.id == to.id) continue;
        uint16_t length = 0;
        const CAppPathCell* route = finder.findPath(grid.cells, CDataMapGrid::kRows, CDataMapGrid::kColumns,
                                                    from.column, from.row, to.column, to.row, &length);
        // A pair without a route is passed over here; the count after the loops keeps too many of
        // these from going unnoticed.
        if (!route) continue;
        ++routes;
        for (uint16_t i = 0; i < length; ++i) {
          int16_t x = 0, y = 0;
          AppMapCellPosition(grid, *app, route[i].x, route[i].y, &x, &y);
          // The ship is centred on the cell's position, while the trail's dot below has its top
          // left corner there.
          const KVRect ship{COBJMapPoint::centred(x, shipW), COBJMapPoint::centred(y, shipH), int16_t(shipW),
                            int16_t(shipH)};
          EXPECT_FALSE(meets(ship, to.plate)) << m.letter << " the ship from " << from.id << " to " << to.id
                                              << " on cell " << route[i].x << "," << route[i].y;
          EXPECT_FALSE(meets(ship, ribbon)) << m.letter << " the ship from " << from.id << " to " << to.id
                                            << " under the date ribbon on cell " << route[i].x << "," << route[i].y;
          const KVRect trail{x, y, int16_t(g->blobWidth(dot)), int16_t(g->blobHeight(dot))};
          // Only every fourth cell can carry a dot. The step is left out, so each dot the trail
          // could show along the full route is tested.
          EXPECT_FALSE(i % 4 == 0 && meets(trail, to.plate))
              << m.letter << " the trail from " << from.id << " to " << to.id << " at " << i;
        }
      }
    // Twenty ports make 20 * 19 = 380 ordered pairs, so more than 300 of them must have a route.
    EXPECT_GT(routes, 300) << m.letter;
    g->releaseBlobSet(3);
  }
}

}  // namespace
