/*
 * Sets up the sailing map, turns input into a destination, and draws the result. load builds the
 * grid, the route finder, the markers and the port buttons in that order; a tap then stores the
 * destination and opens the heading screen, from which the voyage is started. After that onUpdate
 * drives everything: it blinks the idle ship, moves the voyage on one step and finishes what a won
 * fight left waiting. The voyage flags, above all m_sailing, are shared with the voyage code and
 * decide whether taps count and whether the ship blinks.
 */
#include "game/screens/map/app_form_map.h"

#include <cstdlib>
#include <new>

#include "core/kv_system.h"
#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_services.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/map/app_map_drawing.h"
#include "game/screens/map/app_map_markers.h"
#include "game/ui/app_object_hud.h"
#include "game/ui/app_screen_support.h"

namespace {

constexpr const char* kSource = "app_form_map";

int16_t L(uint16_t index) { return AppLayoutValue(index); }

bool logListShown(uint16_t mode) { return mode != 'C' && mode != 'E' && mode != 'K'; }

}  // namespace

CAppMapForm::CAppMapForm() {
  setName(kObjectName);
  setFullScreen(true);
}

CAppMapForm::~CAppMapForm() {
  delete m_finder;  // frees the route
  m_route = nullptr;
  for (COBJMapPoint*& marker : m_portMarkers) delete marker;
  delete m_shipMarker;
  delete m_panel;
  delete m_grid;
}

// A marker that already exists is set again instead of replaced, so a second call neither leaks
// nor loses one. A slot whose allocation fails stays null and the map goes on without it.
void CAppMapForm::makeMarkers() {
  CAppGameForm* g = game();
  if (!g) return;
  for (int slot = 0; slot < 10; ++slot) {
    COBJMapPoint* marker = m_portMarkers[slot] ? m_portMarkers[slot] : new (std::nothrow) COBJMapPoint(this);
    m_portMarkers[slot] = marker;
    if (!marker) continue;
    if (g->isPortOpenAt(slot)) marker->setPort(g->getPortMapXAt(slot), g->getPortMapYAt(slot), g->getPortIdAt(slot));
    else marker->setClosedPort(g->getPortMapXAt(slot), g->getPortMapYAt(slot), g->getPortIdAt(slot));
  }
  if (!m_shipMarker) m_shipMarker = new (std::nothrow) COBJMapPoint(this);
  if (m_shipMarker) m_shipMarker->setPlayerShip(m_shipX, m_shipY);
}

void CAppMapForm::fillView(AppMapView& view) const {
  CAppGameForm* g = game();
  for (int slot = 0; slot < AppMapView::kPortMarkers; ++slot) {
    view.ports[slot] = m_portMarkers[slot];
    view.portOpen[slot] = g && g->isPortOpenAt(slot) ? 1 : 0;
  }
  view.focusId = m_gadgets ? m_gadgets->getFocusId() : 0;
  // A focus id without a gadget behind it is dropped, so no highlight is worked out for something
  // that is not on the map.
  if (!getGadget(view.focusId)) view.focusId = 0;
  view.ship = m_shipMarker;
  view.shipShown = m_shipShown != 0;
  view.stormShown = m_stormShown != 0;
  view.pirateShown = m_pirateShown != 0;
  view.route = m_route;
  // Without a route the length is 0 as well, so a reader that loops up to the length never touches
  // the null route.
  view.routeLength = m_route ? m_routeLength : 0;
  view.step = m_step;
  view.grid = m_grid;
  view.app = CAppDisplayScale::of(this);
}

// Looked up anew on each call and null when the game form is not open, which is why callers test
// the result before using it.
CAppGameForm* CAppMapForm::game() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

uint16_t CAppMapForm::displayMode() const { return m_graphics ? m_graphics->getDisplayMode() : 0; }

// The chart starts at the landscape offset, so that offset is added after scaling down; rows have
// none. portCell undoes these steps in reverse, and a change here needs the same change there.
int16_t CAppMapForm::cellScreenX(uint16_t column) const {
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  if (!scale || !m_grid) return 0;
  return int16_t(scale->scaleDown(m_grid->columnToScreenX(column)) + L(kLayoutScreenLandscapeOffsetX));
}

int16_t CAppMapForm::cellScreenY(uint16_t row) const {
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  if (!scale || !m_grid) return 0;
  return scale->scaleDown(m_grid->rowToScreenY(row));
}

// False leaves column and row as they were.
bool CAppMapForm::portCell(int16_t portId, uint8_t& column, uint8_t& row) const {
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  CAppGameForm* g = game();
  if (!scale || !g || !m_grid || !g->hasPort(portId)) return false;
  const int16_t x = g->getPortMapX(portId), y = g->getPortMapY(portId);
  const int32_t c = m_grid->screenXToColumn(scale->scaleUp(x - L(kLayoutScreenLandscapeOffsetX)));
  const int32_t r = m_grid->screenYToRow(scale->scaleUp(y));
  // Checked while the values are still 32 bits wide: a column of -1 narrowed to uint8_t would
  // become 255 and no longer look negative.
  if (c < 0 || r < 0 || c >= CDataMapGrid::kColumns || r >= CDataMapGrid::kRows) return false;
  column = uint8_t(c);
  row = uint8_t(r);
  return true;
}

KVStatus CAppMapForm::load(uint16_t formId, uint32_t argument) {
  CKVFApplication* app = getApplication();
  if (!app || !app->graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  KVStatus status = CKVFForm::load(formId, argument);
  if (status < 0) return KVF_FAIL(kSource, status);
  CAppGameForm* g = game();
  if (!g) return KVF_FAIL(kSource, kKVErrMissingOwner);

  // Now and then a port turns hostile while the captain is ashore; a game
  // with no other open port has none to turn.
  if (KVRandom(100) < 3) {
    // Done before buildPortButtons, which picks each button's picture by whether its port is
    // hostile. The captain's own port is excluded, and a result of 0 means that no port could be
    // drawn.
    if (const int16_t port = drawOpenPortOtherThan(g->getCurrentPort())) g->setPortHostile(port, 1);
  }

  m_idleBlinkStart = KVGetTicks();
  m_shipShown = 1;
  m_sailing = m_stormShown = m_pirateShown = m_stormPending = m_battlePending = m_encounterWon = 0;
  m_stormBlinkStart = m_pirateBlinkStart = 0;
  m_stormBlinks = m_pirateBlinks = 0;

  m_grid = new (std::nothrow) CDataMapGrid(this);
  m_finder = new (std::nothrow) CAppPathFinder();
  // serialize leaves out the grid or the panel when it is null, so a save and its restore only
  // line up if both exist by then. What was already allocated on a failed load is freed by the
  // destructor.
  if (!m_grid || !m_finder) return KVF_FAIL(kSource, kKVErrNoMemory);
  if ((status = m_grid->load()) < 0) return KVF_FAIL(kSource, status);
  // The position has to be known before makeMarkers, which places the ship marker there.
  m_shipX = g->getPortMapX(g->getCurrentPort());
  m_shipY = g->getPortMapY(g->getCurrentPort());
  makeMarkers();
  playMapMusic();

  m_panel = new (std::nothrow) COBJHUD(this);
  if (!m_panel) return KVF_FAIL(kSource, kKVErrNoMemory);
  (void)m_panel->createGadgets(0);  // the map gets no panel gadget

  m_destColumn = m_destRow = 0;
  m_encounterTask = -1;
  if (logListShown(displayMode())) fillRecentLogList();
  buildPortButtons();
  int16_t here = g->getCurrentPort();
  // A closed port has no button, so the focus falls back to the first port, and is left alone if
  // that one has no button either. Port 12, for example, has button 2695 + 12 = 2707.
  if (here < kFirstPort || here > kLastPort || !getGadget(uint16_t(kPortButtonBase + here))) here = kFirstPort;
  if (m_gadgets && getGadget(uint16_t(kPortButtonBase + here))) m_gadgets->setFocus(uint16_t(kPortButtonBase + here));
  // Makes the first onUpdate take the focus just set for a move and draw its highlight.
  m_lastFocus = -1;
  if (m_graphics) m_graphics->setFullRedraw();
  // Starts the short pause during which onGadgetEvent and onMenuEvent ignore taps and menu
  // choices, counted from the end of the load.
  m_inputStart = KVGetTicks();
  return kKVOk;
}

// One button over each open port of the game, sized like its marker; the
// keys move between them by direction, to the nearest port that way.
void CAppMapForm::buildPortButtons() {
  CAppGameForm* g = game();
  if (!g || !m_graphics) return;
  // Room for the 20 port ids from 6 to 25, the back button and the log: 22 in all. A wider port
  // range needs a larger array.
  struct Spot {
    uint16_t id;
    int16_t x, y;
  } spots[22];
  int count = 0;
  for (int16_t id = kFirstPort; id <= kLastPort; ++id) {
    if (!g->hasPort(id) || !g->isPortOpen(id)) continue;
    spots[count++] = {uint16_t(kPortButtonBase + id), g->getPortMapX(id), g->getPortMapY(id)};
  }
  KVRect back{};
  const bool hasBack = getGadget(kBackButton) != nullptr;
  if (hasBack) {
    getGadgetBounds(kBackButton, back);
    spots[count++] = {kBackButton, int16_t(back.x + back.width / 2), int16_t(back.y + back.height / 2)};
  }
  // The recent log, where the mode has room to show it, is one more spot:
  // the keys reach it to scroll it.
  CKVFGadget* log = getGadget(COBJHUD::kRecentLogList);
  if (log && log->rect().width > 0 && log->rect().height > 0) {
    const KVRect& r = log->rect();
    spots[count++] = {COBJHUD::kRecentLogList, int16_t(r.x + r.width / 2), int16_t(r.y + r.height / 2)};
  } else {
    // With no spot carrying the log's id, the loop below never reaches the setNeighbour call on
    // this null pointer.
    log = nullptr;
  }
  // The nearest spot in a direction: within the quarter that way, weighing
  // the sideways distance double.
  auto nearest = [&](int from, int dir) -> uint16_t {
    uint16_t best = kKVNoId;
    int32_t bestScore = 0x7FFFFFFF;
    for (int k = 0; k < count; ++k) {
      if (k == from) continue;
      const int32_t dx = spots[k].x - spots[from].x, dy = spots[k].y - spots[from].y;
      int32_t along = 0, across = 0;
      switch (dir) {
        case 0: along = -dy, across = dx; break;   // up
        case 1: along = dx, across = dy; break;    // right
        case 2: along = dy, across = dx; break;    // down
        default: along = -dx, across = dy; break;  // left
      }
      // A spot counts if it lies ahead and its sideways distance is at most twice the forward one.
      // Going right, a spot 30 right and 50 down passes (50 <= 60) and scores 30 + 100 = 130, but
      // one 60 right and 10 down scores 60 + 20 = 80 and wins.
      if (along <= 0 || std::abs(across) > along * 2) continue;
      const int32_t score = along + 2 * std::abs(across);
      // On equal scores the earlier spot stays, so among ports the lower id wins.
      if (score < bestScore) bestScore = score, best = spots[k].id;
    }
    return best;
  };
  for (int k = 0; k < count; ++k) {
    uint16_t links[4];
    for (int dir = 0; dir < 4; ++dir) links[dir] = nearest(k, dir);
    // The back button comes with the layout and is not built here, so its links are kept aside and
    // onKey follows them itself.
    if (spots[k].id == kBackButton) {
      for (int dir = 0; dir < 4; ++dir) m_backLinks[dir] = links[dir];
      continue;
    }
    if (spots[k].id == COBJHUD::kRecentLogList) {
      for (int dir = 0; dir < 4; ++dir) log->setNeighbour(dir, links[dir]);
      continue;
    }
    // The button is the port's marker: its picture, its size, its place.
    const int16_t port = int16_t(spots[k].id - kPortButtonBase);
    const uint16_t blob = COBJMapPoint::portBlob(true, g->isPortHostile(port));
    GadgetDefinition d;
    COBJHUD::makeGadgetDef(d, spots[k].id, spots[k].x, COBJMapPoint::centred(spots[k].y, m_graphics->blobHeight(blob)),
                           1, links, kKVNoId, nullptr, nullptr);
    // The picture fields of the three button states lie four apart. The whole marker goes into the
    // left piece and the other two stay empty; the states look alike because the map draws the
    // focus highlight itself.
    for (int state = 0; state < 3; ++state) {
      d.fields[kBtnNormalLeft + state * 4] = blob;
      d.fields[kBtnNormalMiddle + state * 4] = kKVNoId;
      d.fields[kBtnNormalRight + state * 4] = kKVNoId;
    }
    d.fields[kBtnFont] = kKVNoId;
    auto* button = new (std::nothrow) CKVFGadgetButton(this);
    if (!button) return;
    addGadget(d, button);
  }
}

void CAppMapForm::fillRecentLogList() {
  CAppGameForm* g = game();
  AppFillRecentLogList(this, g ? g->m_log : nullptr);
}

void CAppMapForm::playMapMusic() {
  CKVFApplication* app = getApplication();
  if (app && app->audioManager) app->audioManager->playMusic(9);
}

// Refused under way, since it would overwrite the destination of the running voyage. If the
// captain's port is hostile the map stays open, with that port as the destination.
void CAppMapForm::backToPort() {
  if (m_sailing) return;
  CAppGameForm* g = game();
  if (!g) return;
  m_destination = g->getCurrentPort();
  if (!g->isPortHostile(m_destination)) openPortScreen();
}

int32_t CAppMapForm::onGadgetEvent(const GadgetEvent& event) {
  if (!KVTicksElapsed(KVGetTicks(), m_inputStart, kGadgetDelay + 1)) return kKVNotHandled;
  if (event.gadgetId == kBackButton) {
    if (event.kind == kGadgetEventButton) backToPort();
    return kKVHandled;
  }
  if (event.kind == kGadgetEventButton) {
    // Swallowed while sailing, so that a tap cannot change m_destination in the middle of a
    // voyage.
    if (m_sailing) return kKVHandled;
    CAppGameForm* g = game();
    const int16_t port = int16_t(event.gadgetId - kPortButtonBase);
    if (!g || port < kFirstPort || port > kLastPort) return kKVHandled;
    // Stored before the heading screen opens, because startVoyage takes its destination from this
    // field.
    m_destination = port;
    if (!g->hasPort(port) || !g->isPortOpen(port)) return kKVHandled;
    // A voyage needs a port other than the one the ship lies in; tapping the current port means
    // going ashore.
    if (port == g->getCurrentPort()) {
      backToPort();
      return kKVHandled;
    }
    (void)AppOpenScreen(this, kHeadingForm, uint32_t(port));
    return kKVHandled;
  }
  if (event.gadgetId == COBJHUD::kRecentLogList) return kKVHandled;
  return kKVNotHandled;
}

int32_t CAppMapForm::onKey(const KeyEvent& event) {
  if (!m_gadgets) return kKVNotHandled;
  // Called before and after the key is handled: first for the place the highlight leaves, then for
  // the one it reaches.
  invalidateFocusHighlight();
  int32_t result = kKVNotHandled;
  // The back button's way to the ports depends on which ports are open.
  if (event.isVirtual && m_gadgets->getFocusId() == kBackButton) {
    int dir = -1;
    if (event.code == kKeyUp) dir = 0;
    else if (event.code == kKeyRight) dir = 1;
    else if (event.code == kKeyDown) dir = 2;
    else if (event.code == kKeyLeft) dir = 3;
    // A link that is unset or whose gadget is missing falls through to the general key handling
    // below.
    if (dir >= 0 && m_backLinks[dir] != kKVNoId && getGadget(m_backLinks[dir])) {
      m_gadgets->setFocus(m_backLinks[dir]);
      result = kKVHandled;
    }
  }
  if (result == kKVNotHandled) result = m_gadgets->handleKey(event.code, event.isVirtual);
  invalidateFocusHighlight();
  return result;
}

int32_t CAppMapForm::onMenuEvent(const MenuEvent& event) {
  if (event.kind == kMenuEventItemChosen && KVTicksElapsed(KVGetTicks(), m_inputStart, kMenuDelay + 1)) {
    if (event.itemId == kMenuGame) (void)AppOpenScreen(this, kAppFormGameMenu, 0);
    else if (event.itemId == kMenuBack) backToPort();
  }
  // Passed on in every case, also after one of the map's own items was chosen.
  return AppPassCommand(this, event);
}

KVStatus CAppMapForm::onUpdate() {
  // Holds the voyage still while the form is not active. Once a storm or pirate marker has
  // finished blinking, each further pass would open its dialog or battle again.
  if (!isActive()) return kKVNotHandled;
  if (m_gadgets) {
    // The focus moved (a key, a tap): the highlight follows it.
    const int16_t focus = int16_t(m_gadgets->getFocusId());
    if (focus != m_lastFocus) {
      invalidateFocusHighlight();
      m_lastFocus = focus;
      invalidateFocusHighlight();
    }
  }
  blinkShipMarker();
  advanceVoyage();
  if (m_fightWon) {
    // Cleared before the tasks go on, so whatever they start finds the flag already used up.
    m_fightWon = 0;
    CAppGameForm* g = game();
    if (g && g->m_tasksManager) g->m_tasksManager->resumeAfterBattleWon();
  }
  if (m_encounterWon && m_encounterTask >= 0) {
    m_encounterWon = 0;
    // The task index is copied and both fields are reset first, so the task is resumed once and
    // may set up a new encounter without having it wiped afterwards.
    const int16_t task = m_encounterTask;
    m_encounterTask = -1;
    CAppGameForm* g = game();
    if (g && g->m_tasksManager) g->m_tasksManager->resumeTask(task);
  }
  return kKVNotHandled;
}

// A sailing ship is shown steadily; one hidden by the idle blink is brought back on the first pass
// after departure.
void CAppMapForm::blinkShipMarker() {
  if (m_sailing) {
    if (!m_shipShown) {
      m_shipShown = 1;
      invalidateShipMarker();
    }
    return;
  }
  const uint32_t now = KVGetTicks();
  // Unsigned subtraction stays right when the tick counter wraps round. With a start of 1000, the
  // ship is hidden from tick 1051 and shown again at 1101, where the next round begins.
  const uint32_t elapsed = now - m_idleBlinkStart;
  if (elapsed > 100) {
    m_shipShown = 1;
    m_idleBlinkStart = now;
    invalidateShipMarker();
  } else if (elapsed > 50 && m_shipShown) {
    m_shipShown = 0;
    invalidateShipMarker();
  }
}

void CAppMapForm::moveShipTo(uint16_t column, uint16_t row) {
  // The old place has to be invalidated before the coordinates change, or the marker's last
  // picture would stay on the chart; the second call covers the new place.
  invalidateShipMarker();
  m_shipX = cellScreenX(column);
  m_shipY = cellScreenY(row);
  if (m_shipMarker) m_shipMarker->moveTo(m_shipX, m_shipY);
  invalidateShipMarker();
}

// Uses the port's own map coordinates and not the centre of its grid cell, so a ship at rest sits
// exactly on the port's marker.
void CAppMapForm::placeShipAtPort(int16_t portId) {
  CAppGameForm* g = game();
  if (!g) return;
  invalidateShipMarker();
  m_shipX = g->getPortMapX(portId);
  m_shipY = g->getPortMapY(portId);
  if (m_shipMarker) m_shipMarker->moveTo(m_shipX, m_shipY);
  invalidateShipMarker();
}

void CAppMapForm::invalidateShipMarker() {
  if (!m_graphics || !m_shipMarker) return;
  AppMapFormCanvas canvas(this, m_graphics);
  AppMapInvalidateShipMarker(canvas, *m_shipMarker);
}

void CAppMapForm::invalidateFocusHighlight() {
  if (!m_graphics) return;
  AppMapFormCanvas canvas(this, m_graphics);
  AppMapView view;
  fillView(view);
  AppMapInvalidateFocusHighlight(canvas, view);
}

void CAppMapForm::onDrawBackground() {
  if (!m_graphics) return;
  // The panel's parchment wherever the chart does not reach; the panel and
  // the gadgets are drawn over it.
  const int16_t left = L(kLayoutScreenLandscapeOffsetX);
  const int16_t w = L(kLayoutScreenWidth), h = L(kLayoutScreenHeight);
  // Without the chart's plane both sizes are 0, so the right-hand strip grows to cover everything
  // beside the left one.
  const bool chart = m_graphics->planeExists(kAppMapPlane);
  const int16_t chartW = chart ? int16_t(m_graphics->planeWidth(kAppMapPlane)) : 0;
  const int16_t chartH = chart ? int16_t(m_graphics->planeHeight(kAppMapPlane)) : 0;
  const uint16_t parchment = CKVFGraphics::makeColour(232, 217, 144);
  auto fill = [&](int16_t x, int16_t y, int16_t fw, int16_t fh) {
    // Strips with no area are skipped, as happens where the chart reaches the edge of the screen.
    if (fw > 0 && fh > 0 && m_graphics->needsRedraw(x, y, fw, fh))
      m_graphics->fillRectXY(x, y, fw, fh, 0, 255, parchment);
  };
  // Left, right and below the chart. On a screen of 800 by 480 with an offset of 40 and a chart of
  // 700 by 400, the right strip is 60 wide from x = 740 and the lower one 80 high from y = 400.
  fill(0, 0, left, h);
  fill(int16_t(left + chartW), 0, int16_t(w - left - chartW), h);
  fill(left, chartH, chartW, int16_t(h - chartH));
  if (chart) AppMapDrawPicture(*m_graphics);
}

void CAppMapForm::onDraw() {
  CKVFFormHandler* forms = AppFormsOf(this);
  // Nothing of the map shows through an open battle.
  if (!m_graphics || !m_panel || (forms && forms->findForm(kBattleForm))) return;
  AppMapFormCanvas canvas(this, m_graphics);
  AppMapView view;
  fillView(view);
  AppMapDrawMarkers(canvas, view);
  (void)m_panel->draw();
  (void)m_panel->drawMoneyPanel();
  CAppGameForm* g = game();
  // Stays empty without a calendar; the date panel is drawn all the same.
  char16_t date[100] = {};
  if (g && g->m_calendar) {
    const COBJDate* c = g->m_calendar;
    c->formatDate(c->m_day, c->m_month, c->m_year, c->m_daySuffixId, date, 100);
  }
  AppMapDrawDatePanel(canvas, date, m_content.x, m_content.y);
  // The layout's own gadgets come back over the panel.
  for (uint16_t id : {kBackButton, COBJHUD::kRecentLogList})
    if (CKVFGadget* gadget = getGadget(id); gadget && gadget->isDirty()) gadget->render(255);
}

// --- what other screens ask of the map ---

void CAppMapForm::afterBattle(AppBattleOutcome outcome) {
  // After a fight at sea the voyage goes on, and the flag tells whether the ship escaped. A won
  // assault makes the port peaceful, so the next update, with the ship still on the destination
  // cell, enters it; an escape ends the voyage.
  switch (outcome) {
    case AppBattleOutcome::SeaWon: resumeAfterBattle(false); break;
    case AppBattleOutcome::SeaEscaped: resumeAfterBattle(true); break;
    case AppBattleOutcome::AssaultWon: resumeAfterAssaultVictory(); break;
    case AppBattleOutcome::AssaultEscaped: resumeAfterAssaultEscape(); break;
  }
}
