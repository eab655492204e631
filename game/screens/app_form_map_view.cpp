/*
 * Draws the sailing map in two passes and supplies the dialog that confirms a heading.
 * drawBackground paints from the bottom up, sheet, sea and land, and drawMarkers puts ports, trail
 * and ship on top, so it must run second. Fills are skipped where the graphics report nothing to
 * redraw. The map form owns the voyage's state; the functions here read it, and only the dialog
 * acts on it, by starting the voyage.
 */
#include "game/screens/app_form_map_view.h"

#include <new>

#include "core/kv_resource.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/screens/app_form_map.h"
#include "game/screens/app_screen_support.h"

namespace map_view {
namespace {

int16_t L(uint16_t index) { return AppLayoutValue(index); }

// Modes 'J' and 'K' get the doubled sizes; any other mode, or a map without graphics, gets the
// small ones.
bool large(const CAppMapForm& map) {
  const CKVFGraphics* g = map.getGraphics();
  const uint16_t mode = g ? g->getDisplayMode() : 0;
  return mode == 'J' || mode == 'K';
}

CAppGameForm* gameOf(const CKVFForm& form) {
  CKVFFormHandler* forms = AppFormsOf(&form);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

uint16_t colour(uint8_t r, uint8_t g, uint8_t b) { return CKVFGraphics::makeColour(r, g, b); }

// Tests the whole rectangle: if any caller's area needs no redraw, what was painted there before
// is kept.
void fillIfDirty(CKVFGraphics& g, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t c) {
  if (g.needsRedraw(x, y, w, h)) g.fillRectXY(x, y, w, h, 0, 255, c);
}

// The heading confirmation: asks whether to set sail for the tapped port.
class CAppMapHeadingForm : public CKVFForm {
 public:
  static constexpr uint16_t kText = 20, kOk = 1, kCancel = 2, kStay = 6;
  static constexpr uint16_t kPlainLayout = 1125;

  KVStatus load(uint16_t formId, uint32_t argument) override {
    // Until the chart's own dialog layout is delivered the confirmation
    // borrows the plain confirmation layout.
    KVResourceLock lock;
    // The lock only tests whether the form has a layout of its own, and is given back before the
    // loading.
    const bool own = lock.lock(kKVTypeFRM, formId) != nullptr;
    lock.unlock();
    const KVStatus st = CKVFForm::load(own ? formId : kPlainLayout, argument);
    if (st < 0) return reportFailure("app_form_map_view", __LINE__, st);
    // The borrowed layout has another number, so the id asked for is put back and the form can be
    // found under it.
    m_formId = formId;
    // The argument is the port's id. Without a running game the text stays as the layout gave it.
    if (CAppGameForm* g = gameOf(*this)) {
      char16_t text[200] = u"Set sail for ";
      KVFWStrCat(text, 200, g->getPortName(int16_t(argument)));
      KVFWStrCat(text, 200, u"?");
      setGadgetText(kText, text);
    }
    // The borrowed layout's third button has no answer in this dialog.
    removeGadget(kStay);
    return kKVOk;
  }
  int32_t onGadgetEvent(const GadgetEvent& event) override {
    if (event.kind != kGadgetEventButton) return kKVNotHandled;
    if (event.gadgetId == kOk) {
      markClosing();
      // The dialog is marked for closing before the voyage starts; if the map cannot be found, it
      // just closes.
      if (CAppMapForm* map = AppFindMap(this)) (void)map->startVoyage();
      return kKVHandled;
    }
    if (event.gadgetId == kCancel) {
      markClosing();
      return kKVHandled;
    }
    return kKVNotHandled;
  }
  int32_t onMenuEvent(const MenuEvent& event) override { return AppPassCommand(this, event); }
};

}  // namespace

int16_t markerSize(const CAppMapForm& map) { return large(map) ? 14 : 7; }

void setPortButtonLook(const CAppMapForm&, GadgetDefinition& d, int16_t, int16_t size) {
  // Each state takes four fields, of which the first three are cleared: offsets 0 to 2, 4 to 6 and
  // 8 to 10. The map draws the marker itself, so the button needs no pieces.
  for (int state = 0; state < 3; ++state)
    for (int piece = 0; piece < 3; ++piece) d.fields[kBtnNormalLeft + state * 4 + piece] = kKVFNone;
  d.fields[kBtnFixedWidth] = uint16_t(size);
  d.fields[kBtnFont] = 0;
}

// Two pixels larger than a port marker, so the ship shows one pixel beyond it on each side. In the
// small modes the side is 9 and, as 9 / 2 gives 4, a ship at x 100 covers 96 to 104.
KVRect shipMarkerRect(const CAppMapForm& map) {
  const int16_t s = int16_t(markerSize(map) + 2);
  return KVRect{int16_t(map.shipX() - s / 2), int16_t(map.shipY() - s / 2), s, s};
}

void drawBackground(CAppMapForm& map) {
  CKVFGraphics* g = map.getGraphics();
  CAppGameForm* game = gameOf(map);
  if (!g || !game) return;
  const int16_t left = L(kLayoutScreenLandscapeOffsetX);
  const int16_t width = large(map) ? 480 : 240;
  // The top of the row just past the last one is the bottom edge of the grid.
  const int16_t height = int16_t(map.cellScreenY(CDataMapGrid::kRows));
  fillIfDirty(*g, 0, 0, L(kLayoutScreenWidth), L(kLayoutScreenHeight), colour(232, 217, 144));
  fillIfDirty(*g, left, 0, width, height, colour(127, 169, 181));
  // The land from the grid the ship sails by, cell by cell.
  const int16_t cw = int16_t(map.cellScreenX(1) - map.cellScreenX(0));
  for (int row = 0; row < CDataMapGrid::kRows; ++row) {
    const int16_t y = map.cellScreenY(uint16_t(row));
    // Height is taken from the next row's top, so rows that differ by a pixel after scaling still
    // meet without a gap.
    const int16_t h = int16_t(map.cellScreenY(uint16_t(row + 1)) - y);
    for (int column = 0; column < CDataMapGrid::kColumns; ++column) {
      // Water cells are left alone, since the sea colour already lies under them.
      if (!map.isLand(column, row)) continue;
      fillIfDirty(*g, map.cellScreenX(uint16_t(column)), y, cw, h,
                  colour(214, 190, 130));
    }
  }
}

void drawMarkers(CAppMapForm& map) {
  CKVFGraphics* g = map.getGraphics();
  CAppGameForm* game = gameOf(map);
  if (!g || !game) return;
  const int16_t s = markerSize(map);
  // Ports: ink when open, red when hostile, grey when closed.
  for (int slot = 0; slot < 10; ++slot) {
    const int16_t id = game->getPortIdAt(slot);
    const int16_t x = game->getPortMapXAt(slot), y = game->getPortMapYAt(slot);
    uint16_t c = colour(150, 140, 120);
    // Hostility is asked only of open ports, so a closed port is grey even when hostile.
    if (game->isPortOpenAt(slot)) c = game->isPortHostile(id) ? colour(163, 52, 42) : colour(43, 29, 14);
    fillIfDirty(*g, int16_t(x - s / 2), int16_t(y - s / 2), s, s, c);
  }
  // The trail: every fourth cell sailed.
  if (map.route() && map.step() > 0) {
    const int16_t d = large(map) ? 4 : 2;
    // With 9 steps sailed, cells 0, 4 and 8 get a dot. The second test keeps the index inside the
    // route if the step count runs past it.
    for (uint16_t i = 0; i < map.step() && i < map.routeLength(); i += 4) {
      const int16_t x = map.cellScreenX(map.route()[i].x), y = map.cellScreenY(map.route()[i].y);
      fillIfDirty(*g, int16_t(x - d / 2), int16_t(y - d / 2), d, d, colour(43, 29, 14));
    }
  }
  const KVRect ship = shipMarkerRect(map);
  // Ship, storm and pirate marker share one rectangle, so a single test serves all three.
  if (!g->rectNeedsRedraw(ship)) return;
  if (map.isShipShown()) g->fillRect(ship, 0, 255, colour(120, 72, 30));
  // The frames go over the ship; when both are due, the pirate frame is drawn last and covers the
  // storm's.
  if (map.stormMarkerShown()) g->drawFrameRect(ship, 2, 255, colour(60, 70, 90));
  if (map.pirateMarkerShown()) g->drawFrameRect(ship, 2, 255, colour(20, 20, 20));
}

// The dialog's class is private to this code, so the map gets it as a plain form.
CKVFForm* newHeadingForm() { return new (std::nothrow) CAppMapHeadingForm(); }

}  // namespace map_view
