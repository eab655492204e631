// What the sailing map draws over its picture: the port markers with the
// focus highlight and the open ports' name plates, the trail of dots along
// the part of the route already sailed, the ship with the storm or pirate
// marker over it, and the date panel. The map form's drawing hooks call
// these; every piece is tested against the redraw grid first, so only what
// changed is drawn. Drawing goes through a canvas, so that tests can see it.
#pragma once
#include <cstdint>

class CAppDisplayScale;
class CDataMapGrid;
class CKVFForm;
class CKVFGraphics;
class COBJMapPoint;
struct CAppPathCell;

// What the map draws with: the form's graphics in the game, a recorder in
// tests. Coordinates are the screen's.
class AppMapCanvas {
 public:
  virtual ~AppMapCanvas() = default;
  virtual bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) = 0;
  virtual uint16_t blobWidth(uint16_t id) = 0;
  virtual uint16_t blobHeight(uint16_t id) = 0;
  virtual void blob(uint16_t id, int16_t x, int16_t y) = 0;
  virtual void invalidate(int16_t x, int16_t y, int16_t w, int16_t h) = 0;
  virtual void text(const char16_t* text, int16_t x, int16_t y, int16_t width) = 0;
};

// The canvas of a form: its graphics and its fonts.
class AppMapFormCanvas : public AppMapCanvas {
 public:
  AppMapFormCanvas(CKVFForm* form, CKVFGraphics* graphics) : m_form(form), m_graphics(graphics) {}
  bool needsRedraw(int16_t x, int16_t y, int16_t w, int16_t h) override;
  uint16_t blobWidth(uint16_t id) override;
  uint16_t blobHeight(uint16_t id) override;
  void blob(uint16_t id, int16_t x, int16_t y) override;
  void invalidate(int16_t x, int16_t y, int16_t w, int16_t h) override;
  void text(const char16_t* text, int16_t x, int16_t y, int16_t width) override;

 private:
  CKVFForm* m_form;
  CKVFGraphics* m_graphics;
};

// What the drawing reads of the map.
struct AppMapView {
  static constexpr int kPortMarkers = 10;
  const COBJMapPoint* ports[kPortMarkers] = {};  // any may be none
  uint8_t portOpen[kPortMarkers] = {};           // each marker's port is open
  uint16_t focusId = 0;                          // the focused gadget; 0 none
  const COBJMapPoint* ship = nullptr;
  bool shipShown = false, stormShown = false, pirateShown = false;
  const CAppPathCell* route = nullptr;  // none: no route
  uint16_t routeLength = 0;
  uint16_t step = 0;
  const CDataMapGrid* grid = nullptr;
  const CAppDisplayScale* app = nullptr;  // the application's scale
};

// The map's port buttons are 2695 + port id.
constexpr uint16_t kAppMapFirstPortButton = 2701;
constexpr uint16_t kAppMapLastPortButton = 2720;
constexpr uint16_t kAppMapPortButtonBase = 2695;

// Queues the map picture (plane 1) with its top-left corner at (layout entry
// 531, 0).
void AppMapDrawPicture(CKVFGraphics& graphics);

// The screen position of a grid cell: the top-left corner of the cell as the
// map places the ship and the trail.
void AppMapCellPosition(const CDataMapGrid& grid, const CAppDisplayScale& scale, uint16_t column, uint16_t row,
                        int16_t* x, int16_t* y);

// The port of the focused gadget: focus id - 2695 for the port buttons, 0
// for any other gadget.
int16_t AppMapFocusedPort(uint16_t focusId);
// The route indices that carry a trail dot: 0, 4, 8 ... below the step,
// within the route; returns how many were written (at most capacity).
int AppMapTrailIndices(uint16_t step, uint16_t routeLength, uint16_t* out, int capacity);

// The markers, the focus highlight and the open ports' name plates.
void AppMapDrawPortMarkers(AppMapCanvas& canvas, const AppMapView& view);
void AppMapDrawRouteTrail(AppMapCanvas& canvas, const AppMapView& view);
// The ship and, while shown, the storm and the pirate markers over it.
void AppMapDrawShipMarkers(AppMapCanvas& canvas, const AppMapView& view);
// Steps 1 to 5 of the map's drawing after its gadgets, in their order:
// markers, trail, ship, storm, pirates.
void AppMapDrawMarkers(AppMapCanvas& canvas, const AppMapView& view);
// The date panel (blob 502) at (AppMapDatePanelX, entry 214) and the date
// over it, drawn after the markers. The panel's column is the chart's left
// edge (entry 531): its north-west corner, where no port's marker or plate
// lies and no voyage sails.
int16_t AppMapDatePanelX();
void AppMapDrawDatePanel(AppMapCanvas& canvas, const char16_t* date, int16_t formX, int16_t formY);

// Marks dirty the rectangle of the ship marker's current sprite.
void AppMapInvalidateShipMarker(AppMapCanvas& canvas, const COBJMapPoint& ship);
// Marks dirty the highlight around the focused port's marker.
void AppMapInvalidateFocusHighlight(AppMapCanvas& canvas, const AppMapView& view);
