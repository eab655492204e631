/*
 * Works out which sprite a map marker shows and where its top-left corner lies. The setters take a
 * centre point, choose a sprite from the state of the running game, and store the corner worked
 * out from that sprite's size. Game state is read only at that moment, so a later change of
 * hostility or ship type shows only after the setter runs again. The static rules need no marker
 * and turn a port id into its sprite, plate and layout entries.
 */
#include "game/screens/map/app_map_markers.h"

#include "framework/kvf_application.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_object_mappoint";

// The ports in the map's order: a port's place gives its name plate's blob
// and the layout entries of the plate's position.
constexpr int16_t kMapOrder[kAppMapPortCount] = {19, 10, 15, 7, 20, 17, 18, 6, 16, 24,
                                                 13, 25, 21, 22, 23, 8, 11, 9, 12, 14};
// The plate of place i sits at (entry 531 + entry 372 - 2i, entry 371 - 2i).
constexpr uint16_t kFirstIconX = 372, kFirstIconY = 371;
// Ties the arithmetic to the named layout entries at both ends: place 19 must land on entries 334
// and 333. Moving entries in the table breaks the build here instead of misplacing plates.
static_assert(kLayoutMapIcon00X == kFirstIconX && kLayoutMapIcon00Y == kFirstIconY);
static_assert(kLayoutMapIcon19X == kFirstIconX - 38 && kLayoutMapIcon19Y == kFirstIconY - 38);

// Climbs from the object to its form, then asks that form's handler for the game form. The result
// is null if any link is missing, so callers must check it.
CAppGameForm* gameOf(const CKVFObject* object) {
  const auto* form = static_cast<const CKVFForm*>(object ? object->findAncestor(kKVFTypeForm) : nullptr);
  CKVFFormHandler* forms = form ? AppFormsOf(form) : nullptr;
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}
}  // namespace

// A virtual call made during construction runs this class's init, not an override in a derived
// class; the same holds for release in the destructor.
COBJMapPoint::COBJMapPoint(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kTypeId, this);
  (void)init();  // without graphics a marker has no size and sits on its point
}

COBJMapPoint::~COBJMapPoint() { (void)release(); }

KVStatus COBJMapPoint::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

// The graphics belong to the application, so the pointer is only dropped. Later moves then count
// the sprite's size as 0.
KVStatus COBJMapPoint::release() {
  m_graphics = nullptr;
  return kKVOk;
}

KVStatus COBJMapPoint::serialize(KVFStream&) { return kKVOk; }

uint16_t COBJMapPoint::portBlob(bool open, bool hostile) {
  if (!open) return kAppMapClosedPort;
  return hostile ? kAppMapHostilePort : kAppMapOpenPort;
}

uint16_t COBJMapPoint::shipBlob(uint16_t shipType) { return shipyard::shipMarker(shipType); }

// The index picks both the plate's sprite and its layout entries, so reordering the table changes
// both.
int COBJMapPoint::portOrder(int16_t portId) {
  for (int i = 0; i < kAppMapPortCount; ++i)
    if (kMapOrder[i] == portId) return i;
  return -1;
}

// Port 7 is at place 3, so its plate is blob 1403, with x from entry 366 and y from entry 365.
uint16_t COBJMapPoint::portIcon(int16_t portId) {
  const int i = portOrder(portId);
  return i < 0 ? 0 : uint16_t(kAppMapFirstPortIcon + i);
}

int16_t COBJMapPoint::portIconX(int16_t portId) {
  const int i = portOrder(portId);
  if (i < 0) return 0;
  return int16_t(AppLayoutValue(kLayoutScreenLandscapeOffsetX) + AppLayoutValue(uint16_t(kFirstIconX - 2 * i)));
}

int16_t COBJMapPoint::portIconY(int16_t portId) {
  const int i = portOrder(portId);
  return i < 0 ? int16_t(0) : AppLayoutValue(uint16_t(kFirstIconY - 2 * i));
}

void COBJMapPoint::place(uint16_t blob, int16_t x, int16_t y) {
  // The sprite must be set before the move, which measures the current sprite to centre it.
  m_blob = blob;
  moveTo(x, y);
}

// The point itself is not kept, only the corner: a sprite 21 wide centred on 100 gets x = 90, as
// the half rounds down.
void COBJMapPoint::moveTo(int16_t x, int16_t y) {
  const uint16_t w = m_graphics ? m_graphics->blobWidth(m_blob) : 0;
  const uint16_t h = m_graphics ? m_graphics->blobHeight(m_blob) : 0;
  m_x = centred(x, w);
  m_y = centred(y, h);
}

// Without a running game the port counts as friendly.
void COBJMapPoint::setPort(int16_t x, int16_t y, int16_t portId) {
  const CAppGameForm* game = gameOf(this);
  place(portBlob(true, game && game->isPortHostile(portId)), x, y);
  m_portId = portId;
  m_iconX = portIconX(portId);
  m_iconY = portIconY(portId);
}

void COBJMapPoint::setClosedPort(int16_t x, int16_t y, int16_t portId) {
  place(kAppMapClosedPort, x, y);
  m_portId = portId;
  // Only the plate's position is cleared. The port id stays, so getPortIcon can still return a
  // plate for a closed port, and the drawing code has to check the open flag.
  m_iconX = m_iconY = 0;
}

// Without a game or a captain, ship type 0 picks the sprite. The port id is left untouched.
void COBJMapPoint::setPlayerShip(int16_t x, int16_t y) {
  const CAppGameForm* game = gameOf(this);
  const COBJCharacter* captain = game ? game->getCaptain() : nullptr;
  place(shipBlob(captain ? captain->m_shipType : 0), x, y);
}
