/*
 * Lets the player choose how many hull points to mend and pays for them through the shipyard deal.
 * fill() copies the ship's state and the quote into members, and the display methods work from
 * those copies. After a successful deal the repair methods must therefore update the copies
 * themselves before finish() redraws the figures, plays the sound and closes the form.
 */
#include "game/screens/buildings/app_form_game_shipyard_repair.h"

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"

namespace {
constexpr const char* kSource = "app_form_game_shipyard_repair";
}  // namespace

CAppShipYardRepairForm::CAppShipYardRepairForm() : CAppShipScreen(kSource) {}
CAppShipYardRepairForm::~CAppShipYardRepairForm() = default;

int32_t CAppShipYardRepairForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  const KVStatus st = fill();
  return st < 0 ? st : kKVHandled;
}

KVStatus CAppShipYardRepairForm::fill() {
  COBJCharacter* c = captain();
  if (!c) return kKVOk;
  setTitle(c->m_shipName);
  m_shipValue = c->m_shipValue;
  m_shipType = c->m_shipType;
  m_hull = c->m_hull;
  m_maxHull = c->getMaxHull();
  const shipyard::RepairQuote quote = shipyard::repairQuote(m_shipValue, m_maxHull, m_hull);
  // The choice starts at the full damage, which is also the upper limit for choose().
  m_damage = m_chosen = quote.damage;
  m_pricePerPoint = quote.pricePerPoint;
  m_fullPrice = quote.fullPrice;
  showHull();
  showChoice();
  showPurse(kPurse);
  // This form has no gadget for the class name, so 0 goes where the sale screen passes kClassName.
  return showShip(m_shipType, 0);
}

void CAppShipYardRepairForm::showHull() {
  char16_t line[kLineSize] = {};
  char16_t number[32] = {};
  // Builds the current and greatest hull as one text, such as 45/60.
  KVFInt64ToWStr(line, kLineSize, m_hull);
  KVFWStrCat(line, kLineSize, u"/");
  KVFInt64ToWStr(number, 32, m_maxHull);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(kHull, line);
}

void CAppShipYardRepairForm::showChoice() {
  CAppGameForm* g = game();
  char16_t separator[8] = {};
  text(kStringSeparator, separator, 8);
  char16_t line[kLineSize] = {};
  char16_t number[64] = {};
  text(kStringPoints, line, kLineSize);
  KVFWStrCat(line, kLineSize, separator);
  KVFInt64ToWStr(number, 64, m_chosen);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(kPoints, line);
  // Loading the next label overwrites the points line, which its gadget has already been given, so
  // one buffer serves both.
  text(kStringPrice, line, kLineSize);
  KVFWStrCat(line, kLineSize, separator);
  // At most 65,535 points of at most 2,147,483,647: the price fits 63 bits.
  const uint64_t price = shipyard::repairPrice(m_chosen, m_pricePerPoint);
  // Without a game the number would still hold the points converted above, since the buffer is
  // shared.
  if (g) g->formatMoney(int64_t(price), number, 0);
  KVFWStrCat(line, kLineSize, number);
  setGadgetText(kPrice, line);
}

void CAppShipYardRepairForm::choose(int delta) {
  // Keeps the choice between 0 and m_damage. At either end the method returns without redrawing,
  // as nothing has changed.
  if (delta > 0 && m_chosen < m_damage) ++m_chosen;
  else if (delta < 0 && m_chosen > 0) --m_chosen;
  else return;
  showChoice();
}

void CAppShipYardRepairForm::finish() {
  showChoice();
  showHull();
  showPurse(kPurse);
  playSound(kSoundRepaired);
  markClosing();
}

bool CAppShipYardRepairForm::repairChosen() {
  CAppGameForm* g = game();
  // An undamaged ship is turned away before the deal is tried, and a refused deal leaves every
  // member as it was.
  if (!g || m_damage == 0 || shipyard::repair(*g, m_chosen) != deals::Answer::kDone) return false;
  // The hull must be raised before the next line overwrites m_chosen. With hull 40, damage 20 and
  // 5 chosen, the hull becomes 45, and damage and choice both become 15.
  m_hull = uint16_t(m_hull + m_chosen);
  m_damage = m_chosen = uint16_t(m_damage - m_chosen);
  finish();
  return true;
}

bool CAppShipYardRepairForm::repairAll() {
  CAppGameForm* g = game();
  // Pays for m_damage whatever the player has chosen, so lowering the points does not affect this
  // button.
  if (!g || m_damage == 0 || shipyard::repair(*g, m_damage) != deals::Answer::kDone) return false;
  m_hull = m_maxHull;
  m_damage = m_chosen = 0;
  finish();
  return true;
}

int32_t CAppShipYardRepairForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kMore: choose(1); return kKVHandled;
    case kFewer: choose(-1); return kKVHandled;
    case kRepairChosen: (void)repairChosen(); return kKVHandled;
    case kRepairAll: (void)repairAll(); return kKVHandled;
    case kBack: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
