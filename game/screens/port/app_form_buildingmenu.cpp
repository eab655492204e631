/*
 * Turns a tap on a building's button into a request to the port form, after load has removed the
 * buttons of buildings the current port lacks. A chosen button closes the menu and hands the
 * building's kind on; the port opens the building from its own update, once it is active again.
 * The button order is written down both in kindOfButton and in load, so the two tables must be
 * changed together.
 */
#include "game/screens/port/app_form_buildingmenu.h"

#include "framework/kvf_application.h"
#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_port_buildings.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_buildingmenu";
}  // namespace

CAppBuildingMenuForm::CAppBuildingMenuForm() = default;
CAppBuildingMenuForm::~CAppBuildingMenuForm() = default;

// Maps a gadget id to a kind by its distance from kFirstButton: 3443 is 3441 + 2 and gives the
// bank, while 3448 lies past the seven buttons and gives kNoKind.
uint8_t CAppBuildingMenuForm::kindOfButton(uint16_t gadgetId) {
  static const uint8_t kKinds[kButtons] = {port::kTavern, port::kShipyard, port::kBank,  port::kLender,
                                           port::kGovernor, port::kWarehouse, port::kMarket};
  if (gadgetId < kFirstButton || gadgetId >= kFirstButton + kButtons) return port::kNoKind;
  return kKinds[gadgetId - kFirstButton];
}

KVStatus CAppBuildingMenuForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus status = CKVFForm::load(formId, argument);
  if (status < 0) return status;
  CKVFApplication* app = getApplication();
  m_graphicsLink = app ? app->graphics : nullptr;
  if (!m_graphicsLink) return KVF_FAIL(kSource, kKVErrMissingOwner);
  CKVFFormHandler* forms = AppFormsOf(this);
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
  // Without a running game or its port list the menu still loads, with its full set of buttons.
  if (!game || !game->m_portList) return kKVOk;
  const int32_t slot = game->m_portList->indexOfPort(game->getCurrentPort());
  const COBJPort* p = game->m_portList->getPortAt(slot);
  if (!p) return kKVOk;
  // The port's flag of each button's building; every port has a market.
  const int flags[kButtons] = {COBJPort::kTavern, COBJPort::kShipyard, COBJPort::kBank, COBJPort::kLender,
                               COBJPort::kGovernor, COBJPort::kWarehouse, -1};
  // The market's -1 fails the first test, so it is never used as an index. A port without a
  // shipyard loses button 1, id 3442.
  for (int i = 0; i < kButtons; ++i)
    if (flags[i] >= 0 && !p->m_buildings[flags[i]]) removeGadget(uint16_t(kFirstButton + i));
  return kKVOk;
}

int32_t CAppBuildingMenuForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kClose) {
    markClosing();
    return kKVHandled;
  }
  const uint8_t kind = kindOfButton(event.gadgetId);
  if (kind == port::kNoKind) return kKVNotHandled;
  // The menu must leave the port uncovered for the building to open.
  markClosing();
  AppEnterBuildingFromMenu(this, kind);
  return kKVNotHandled;
}

int32_t CAppBuildingMenuForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
int32_t CAppBuildingMenuForm::onFormEvent(const FormEvent&) { return kKVHandled; }
