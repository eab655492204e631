/*
 * Shows the ship this port has for sale and buys it on request. fill() gathers the offer from
 * three places: the type from the port's ship offer, the figures from the data set, and the name
 * and price from the port. It keeps them in members, and buyShip() later hands the type, name,
 * fitting and price from those members to the deal, so the player pays the price that was shown.
 */
#include "game/screens/buildings/app_form_game_shipyard_buy.h"

#include <memory>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"

namespace {
constexpr const char* kSource = "app_form_game_shipyard_buy";
}  // namespace

CAppShipYardBuyForm::CAppShipYardBuyForm() : CAppShipScreen(kSource) {}
CAppShipYardBuyForm::~CAppShipYardBuyForm() = default;

int32_t CAppShipYardBuyForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  const KVStatus st = fill();
  return st < 0 ? st : kKVHandled;
}

KVStatus CAppShipYardBuyForm::fill() {
  CAppGameForm* g = game();
  COBJCharacter* c = captain();
  const int16_t here = g ? g->getCurrentPort() : int16_t(0);
  const CDataShips* offer = g ? g->getPortShipOffer(here) : nullptr;
  const COBJPort* port = g && g->m_portList ? g->m_portList->getPortAt(g->m_portList->indexOfPort(here)) : nullptr;
  // With no captain, offer or port there is nothing to sell: Buy is removed and the form still
  // opens normally, as this is not an error.
  if (!c || !offer || !port) {
    if (getGadget(kBuy)) removeGadget(kBuy);
    return kKVOk;
  }
  // The offer's figures as the data set gives them for its type.
  std::unique_ptr<CDataShips> record(new (std::nothrow) CDataShips(this));
  if (!record) return KVF_FAIL(kSource, kKVErrNoMemory);
  const KVStatus loaded = record->load(offer->id);
  // The early return frees the record through its unique_ptr.
  if (loaded < 0) return KVF_FAIL(kSource, loaded);
  m_shipType = record->id;
  m_hull = record->hull;
  m_hold = record->hold;
  m_cannons = record->cannons;
  m_reload = record->reload;
  m_item = g->getPortItemOffer(here);
  m_price = port->m_shipPrice;
  // Copies a fixed number of characters and then adds the terminator. m_name has 41 places, so
  // kTextLength must not exceed 40.
  for (int i = 0; i < COBJPort::kTextLength; ++i) m_name[i] = port->m_shipName[i];
  m_name[COBJPort::kTextLength] = 0;
  setTitle(m_name);

  char16_t number[64] = {};
  const struct {
    uint16_t id;
    int64_t value;
  } figures[] = {{kHull, m_hull}, {kHold, m_hold}, {kCannons, m_cannons}, {kReload, m_reload}};
  // The figures have different widths, so each is widened to 64 bits and goes through the same
  // conversion and buffer.
  for (const auto& f : figures) {
    KVFInt64ToWStr(number, 64, f.value);
    setGadgetText(f.id, number);
  }
  char16_t item[kLineSize] = {};
  itemName(m_item, item, kLineSize);
  setGadgetText(kFitting, item);
  g->formatMoney(int64_t(m_price), number, 1);
  setGadgetText(kPrice, number);
  showPurse(kPurse);
  // Checked once on opening, to hide a button that could not succeed; the deal in buyShip() still
  // gives the final answer.
  if (!shipyard::affords(c->m_money, m_price) && getGadget(kBuy)) removeGadget(kBuy);
  return showShip(m_shipType, kClassName);
}

bool CAppShipYardBuyForm::buyShip() {
  CAppGameForm* g = game();
  // Any answer but kDone leaves the form open, with no sound.
  if (!g || shipyard::buyShip(*g, {m_shipType, m_name, m_item, m_price}) != deals::Answer::kDone) return false;
  playSound(kSoundBought);
  markClosing();
  return true;
}

int32_t CAppShipYardBuyForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kBuy) {
    (void)buyShip();
    return kKVHandled;
  }
  if (event.gadgetId == kBack) {
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}
