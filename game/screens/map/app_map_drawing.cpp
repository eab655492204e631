/*
 * Paints the moving layers of the sailing map from a read-only snapshot, the view, and keeps no
 * state between calls. Overlap is settled purely by call order: what is drawn later lies on top.
 * Positions come either ready-made from the markers, as top-left corners, or from grid cells
 * converted to screen coordinates. Sprites are painted only where their rectangle is dirty, so a
 * caller that moves or changes something must invalidate the affected rectangle first, and two
 * helpers here do that for the ship and the focus highlight.
 */
#include "game/screens/map/app_map_drawing.h"

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_services.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/world/app_path_finder.h"
#include "game/screens/map/app_map_markers.h"
#include "game/ui/app_object_hud.h"

namespace {
int16_t L(uint16_t index) { return AppLayoutValue(index); }

// A sprite drawn at (x, y) when its rectangle needs it.
void blobIfDirty(AppMapCanvas& c, uint16_t id, int16_t x, int16_t y) {
  if (c.needsRedraw(x, y, int16_t(c.blobWidth(id)), int16_t(c.blobHeight(id)))) c.blob(id, x, y);
}

// The focused port's marker, or none.
const COBJMapPoint* focusedMarker(const AppMapView& view) {
  // Port 0 means no port button has the focus. Leaving here also keeps a marker whose port id is
  // still 0 from matching.
  const int16_t port = AppMapFocusedPort(view.focusId);
  if (port == 0) return nullptr;
  for (const COBJMapPoint* marker : view.ports)
    if (marker && marker->portId() == port) return marker;
  return nullptr;
}

// Drawing and invalidation both take the corner from here, so the rectangle marked dirty is the
// one the highlight is later drawn in.
void highlightCorner(AppMapCanvas& c, const COBJMapPoint& marker, int16_t* x, int16_t* y) {
  *x = COBJMapPoint::centred(marker.x(), c.blobWidth(kAppMapFocusHighlight));
  *y = COBJMapPoint::centred(marker.y(), c.blobHeight(kAppMapFocusHighlight));
}
}  // namespace

bool AppMapFormCanvas::needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) {
  // The graphics pointer is used unchecked here and in the calls below, so the canvas needs a
  // valid one. A null form only costs the text.
  return m_graphics->needsRedraw(x, y, w, h);
}
uint16_t AppMapFormCanvas::blobWidth(uint16_t id) { return m_graphics->blobWidth(id); }
uint16_t AppMapFormCanvas::blobHeight(uint16_t id) { return m_graphics->blobHeight(id); }
void AppMapFormCanvas::blob(uint16_t id, int16_t x, int16_t y) { m_graphics->drawBlob(id, x, y, 0, 255); }
void AppMapFormCanvas::invalidate(int16_t x, int16_t y, int16_t w, int16_t h) { m_graphics->invalidate(x, y, w, h); }
void AppMapFormCanvas::text(const char16_t* text, int16_t x, int16_t y, int16_t width) {
  if (CKVFFontManager* fonts = m_form ? m_form->getFontManager() : nullptr) fonts->drawText(text, x, y, width, 0, 0, 255);
}

void AppMapDrawPicture(CKVFGraphics& graphics) {
  // The plane is queued by its centre, hence the half sizes: with an offset of 40 and a plane 1000
  // wide, x is 540 and the left edge lands on 40.
  const int16_t w = int16_t(graphics.planeWidth(kAppMapPlane));
  const int16_t h = int16_t(graphics.planeHeight(kAppMapPlane));
  graphics.queuePlaneTransformed(kAppMapPlane, int16_t(L(kLayoutScreenLandscapeOffsetX) + w / 2), int16_t(h / 2), 0,
                                 255, 0);
}

// The landscape offset is added after scaling down, so it is not scaled itself. Only the column is
// shifted; rows start at the top of the screen.
void AppMapCellPosition(const CDataMapGrid& grid, const CAppDisplayScale& scale, uint16_t column, uint16_t row,
                        int16_t* x, int16_t* y) {
  *x = int16_t(scale.scaleDown(grid.columnToScreenX(column)) + L(kLayoutScreenLandscapeOffsetX));
  *y = scale.scaleDown(grid.rowToScreenY(row));
}

// Button 2701 gives port 6 and button 2720 gives port 25.
int16_t AppMapFocusedPort(uint16_t focusId) {
  if (focusId < kAppMapFirstPortButton || focusId > kAppMapLastPortButton) return 0;
  return int16_t(focusId - kAppMapPortButtonBase);
}

// Step 10 on a route of 30 cells gives 0, 4 and 8, so 3 is returned; step 0 gives none. The
// counter is wider than the 16-bit inputs because a 16-bit one would wrap from 65532 to 0 and
// never pass a step near the top of the range.
int AppMapTrailIndices(uint16_t step, uint16_t routeLength, uint16_t* out, int capacity) {
  int n = 0;
  // A dot on every fourth cell sailed, never past the route's end.
  for (uint32_t i = 0; i < step && i < routeLength && n < capacity; i += 4) out[n++] = uint16_t(i);
  return n;
}

// Three passes rather than one, so that the highlight covers every marker and the name plates
// cover both, even where neighbouring ports overlap.
void AppMapDrawPortMarkers(AppMapCanvas& c, const AppMapView& view) {
  for (const COBJMapPoint* marker : view.ports)
    if (marker) blobIfDirty(c, marker->blob(), marker->x(), marker->y());
  if (const COBJMapPoint* focused = focusedMarker(view)) {
    int16_t x = 0, y = 0;
    highlightCorner(c, *focused, &x, &y);
    blobIfDirty(c, kAppMapFocusHighlight, x, y);
  }
  // This pass goes by index because the open flags run parallel to the markers. A blob of 0 means
  // the port has no place in the map order, so there is no plate to draw.
  for (int i = 0; i < AppMapView::kPortMarkers; ++i) {
    const COBJMapPoint* marker = view.ports[i];
    if (!marker || !view.portOpen[i]) continue;
    const uint16_t icon = marker->getPortIcon();
    if (icon) blobIfDirty(c, icon, marker->getPortX(), marker->getPortY());
  }
}

void AppMapDrawRouteTrail(AppMapCanvas& c, const AppMapView& view) {
  if (!view.route || !view.grid || !view.app || view.step == 0) return;
  // One slot for every four cells, plus one because the count rounds up: 10 cells need 3 dots, and
  // 10 / 4 + 1 is 3. A longer route would lose its last dots, not overrun the array.
  uint16_t indices[CAppPathFinder::kCapacity / 4 + 1];
  const int n = AppMapTrailIndices(view.step, view.routeLength, indices, int(sizeof indices / sizeof indices[0]));
  for (int k = 0; k < n; ++k) {
    // Each index is below the route length, so the route must hold at least that many cells.
    const CAppPathCell& cell = view.route[indices[k]];
    int16_t x = 0, y = 0;
    AppMapCellPosition(*view.grid, *view.app, cell.x, cell.y, &x, &y);
    blobIfDirty(c, kAppMapTrailDot, x, y);
  }
}

void AppMapDrawShipMarkers(AppMapCanvas& c, const AppMapView& view) {
  // The three flags are independent: a storm or pirates can be drawn while the ship itself is
  // hidden.
  if (!view.ship) return;
  const COBJMapPoint& ship = *view.ship;
  // All three test the ship marker's own rectangle.
  const bool dirty =
      c.needsRedraw(ship.x(), ship.y(), int16_t(c.blobWidth(ship.blob())), int16_t(c.blobHeight(ship.blob())));
  if (!dirty) return;
  if (view.shipShown) c.blob(ship.blob(), ship.x(), ship.y());
  if (view.stormShown) c.blob(kAppMapStorm, ship.x(), ship.y());
  if (view.pirateShown) c.blob(kAppMapPirates, ship.x(), ship.y());
}

void AppMapDrawMarkers(AppMapCanvas& c, const AppMapView& view) {
  AppMapDrawPortMarkers(c, view);
  AppMapDrawRouteTrail(c, view);
  AppMapDrawShipMarkers(c, view);
}

int16_t AppMapDatePanelX() { return L(kLayoutScreenLandscapeOffsetX); }

void AppMapDrawDatePanel(AppMapCanvas& c, const char16_t* date, int16_t formX, int16_t formY) {
  const int16_t x = AppMapDatePanelX(), y = L(kLayoutDatePanelY);
  const uint16_t panel = COBJHUD::kDatePanel;
  const int16_t w = int16_t(c.blobWidth(panel)), h = int16_t(c.blobHeight(panel));
  // The date is drawn only together with its panel, so a changed date appears only once this
  // rectangle is dirty.
  if (!c.needsRedraw(x, y, w, h)) return;
  // The panel goes first so the date lies on top. The form's position is added for the text alone;
  // the panel is placed without it.
  c.blob(panel, x, y);
  if (date)
    c.text(date, int16_t(formX + x + L(kLayoutDateMapTextX)), int16_t(formY + L(kLayoutDateTextY)),
           L(kLayoutDateTextWidth));
}

// Uses the marker's present corner and sprite. To clear the old spot, call it before the marker
// moves or changes sprite, then again afterwards for the new one.
void AppMapInvalidateShipMarker(AppMapCanvas& c, const COBJMapPoint& ship) {
  c.invalidate(ship.x(), ship.y(), int16_t(c.blobWidth(ship.blob())), int16_t(c.blobHeight(ship.blob())));
}

// Follows the focus id in the view, so a change of focus needs one call with the old id and one
// with the new.
void AppMapInvalidateFocusHighlight(AppMapCanvas& c, const AppMapView& view) {
  const COBJMapPoint* focused = focusedMarker(view);
  if (!focused) return;
  int16_t x = 0, y = 0;
  highlightCorner(c, *focused, &x, &y);
  c.invalidate(x, y, int16_t(c.blobWidth(kAppMapFocusHighlight)), int16_t(c.blobHeight(kAppMapFocusHighlight)));
}
