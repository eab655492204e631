/*
 * Shows the captain's ship as it stands, from hull and hold to guns, fitting and special shot. The
 * game's modifiers supply the figures in force and the ship record those of the type, and the
 * difference between them is appended to the line. The lines are built one after another in the
 * same buffer, so each must be set to its gadget before the next begins. The class name and the
 * rest of the ship's display are left to showShip() at the end.
 */
#include "game/screens/trade/app_form_game_ship.h"

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"

namespace {
constexpr const char* kSource = "app_form_game_ship";
}  // namespace

CAppShipForm::CAppShipForm() : CAppShipScreen(kSource) {}
CAppShipForm::~CAppShipForm() = default;

int32_t CAppShipForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  const KVStatus st = fill();
  // Only a failure is passed on; a status of 0 or more becomes a handled event.
  return st < 0 ? st : kKVHandled;
}

KVStatus CAppShipForm::fill() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  if (!g || !c) return kKVOk;
  const CDataShips* ship = c->m_shipRecord;
  setTitle(c->m_shipName);
  char16_t separator[8] = {};
  text(kStringSeparator, separator, 8);
  char16_t line[kLineSize] = {};
  char16_t number[32] = {};

  // Hull: now / most, and how far the items move the most from the type's.
  const int64_t maxHull = g->getModifier(kAppModifierMaxHull) / 100;
  KVFInt64ToWStr(line, kLineSize, c->m_hull);
  KVFWStrCat(line, kLineSize, u"/");
  KVFInt64ToWStr(number, 32, maxHull);
  KVFWStrCat(line, kLineSize, number);
  // Without a ship record the figure is compared with itself, which makes the difference 0.
  shipyard::appendDifference(line, kLineSize, maxHull, ship ? ship->hull : maxHull, separator);
  setGadgetText(kHull, line);

  // Hold: the load (summed wide, a full hold must not wrap) / the capacity.
  int64_t load = ship ? int64_t(ship->spacePerCannon) * c->m_cannons : 0;
  for (const CargoHold& h : c->m_holds) load += h.quantity;
  const int64_t hold = g->getModifier(kAppModifierHold) / 100;
  KVFInt64ToWStr(line, kLineSize, load);
  KVFWStrCat(line, kLineSize, u"/");
  KVFInt64ToWStr(number, 32, hold);
  KVFWStrCat(line, kLineSize, number);
  shipyard::appendDifference(line, kLineSize, hold, ship ? ship->hold : hold, separator);
  setGadgetText(kHold, line);

  // Guns: the count, then "of #" with the most the decks mount.
  KVFInt64ToWStr(line, kLineSize, c->m_cannons);
  KVFWStrCat(line, kLineSize, separator);
  char16_t of[40] = {};
  text(kStringCannonsOf, of, 40);
  KVFWStrCat(line, kLineSize, of);
  setGadgetText(kCannons, line);
  KVFInt64ToWStr(number, 32, ship ? ship->cannons : 0);
  // The placeholder is replaced in the gadget, so the text must have been set there first. Without
  // a ship record it becomes 0.
  replaceGadgetText(kCannons, u"#", number);

  const int64_t reload = g->getModifier(kAppModifierReload) / 100;
  KVFInt64ToWStr(line, kLineSize, reload);
  shipyard::appendDifference(line, kLineSize, reload, ship ? ship->reload : reload, separator);
  setGadgetText(kReload, line);

  itemName(c->m_items[0].itemId, line, kLineSize);
  setGadgetText(kFitting, line);

  // The special shot: a row for each kind aboard; none aboard, no heading.
  const uint8_t counts[3] = {c->m_firePots, c->m_chainShots, c->m_voodooDolls};
  // Just the heading and the column are removed; the loop below still runs and blanks the three
  // rows.
  if (!counts[0] && !counts[1] && !counts[2]) {
    for (uint16_t id : {kWeaponsHeading, kWeaponsColumn})
      if (getGadget(id)) removeGadget(id);
  }
  for (uint16_t k = 0; k < 3; ++k) {
    // Both buffers are emptied for each kind. With 3 fire pots and no chain shots, the second row
    // would otherwise repeat the name and the 3 of the first.
    line[0] = number[0] = 0;
    if (counts[k]) {
      text(uint16_t(kFirstWeaponString + k), line, kLineSize);
      KVFInt64ToWStr(number, 32, counts[k]);
    }
    setGadgetText(uint16_t(kFirstWeaponName + k), line);
    setGadgetText(uint16_t(kFirstWeaponCount + k), number);
  }
  // The status goes back through onFormEvent(), so a failure here becomes the result of opening
  // the form.
  return showShip(c->m_shipType, kClassName);
}

int32_t CAppShipForm::onGadgetEvent(const GadgetEvent& event) {
  // The kind is tested as well as the id, so other events from the back gadget do not close the
  // form.
  if (event.kind != kGadgetEventButton || event.gadgetId != kBack) return kKVNotHandled;
  markClosing();
  return kKVHandled;
}
