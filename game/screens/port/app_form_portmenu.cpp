/*
 * Turns taps on the port menu's buttons into screens to open. A tap passes through onGadgetEvent,
 * which reads the unlocked goods from the running game, asks screenOf for a form id and hands that
 * id to AppOpenScreen. Loading must succeed first, as it takes the graphics link and removes one
 * gadget of the layout.
 */
#include "game/screens/port/app_form_portmenu.h"

#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/screens/port/app_form_buildingmenu.h"
#include "game/screens/port/app_port_buildings.h"
#include "game/ui/app_screen_support.h"

#include <new>

namespace {
constexpr const char* kSource = "app_form_portmenu";
}  // namespace

CAppPortMenuForm::CAppPortMenuForm() = default;
CAppPortMenuForm::~CAppPortMenuForm() = default;

KVStatus CAppPortMenuForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus status = CKVFForm::load(formId, argument);
  if (status < 0) return status;
  CKVFApplication* app = getApplication();
  m_graphicsLink = app ? app->graphics : nullptr;
  // The base form is already loaded here; without an application or its graphics the load still
  // ends in an error, before any gadget is removed.
  if (!m_graphicsLink) return KVF_FAIL(kSource, kKVErrMissingOwner);
  removeGadget(kUnused);
  return kKVOk;
}

uint16_t CAppPortMenuForm::screenOf(uint16_t gadgetId, const uint8_t unlocked[10]) {
  static const uint16_t kHolds[5] = {kAppFormHold, kAppFormHoldUpTo7, kAppFormHoldUpTo6, kAppFormHoldUpTo5,
                                     kAppFormHoldUpTo4};
  switch (gadgetId) {
    case kBuildings: return CAppBuildingMenuForm::kFormId;
    case kItems: return kAppFormItems;
    case kTasks: return kAppFormTasks;
    case kHold: return port::goodsLayout(unlocked, kHolds);
    case kLog: return kAppFormLog;
    case kShip: return kAppFormShip;
    default: return 0;
  }
}

int32_t CAppPortMenuForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kClose) {
    markClosing();
    return kKVHandled;
  }
  CKVFFormHandler* forms = AppFormsOf(this);
  auto* game = forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
  // The flags start at zero, so with no game found the hold opens as kAppFormHoldUpTo4, the layout
  // for none of goods 5 to 8.
  uint8_t unlocked[10] = {};
  if (game)
    for (uint32_t g = 0; g < 10; ++g) unlocked[g] = game->isGoodUnlocked(g);
  const uint16_t screen = screenOf(event.gadgetId, unlocked);
  if (!screen) return kKVNotHandled;
  // The building menu takes the port menu's place.
  if (event.gadgetId == kBuildings) markClosing();
  (void)AppOpenScreen(this, screen, 0);
  return kKVNotHandled;
}

int32_t CAppPortMenuForm::onMenuEvent(const MenuEvent& event) {
  // Item 1005 also closes this menu; the event is passed on either way, and that call's result is
  // returned.
  if (event.kind == kMenuEventItemChosen && event.itemId == 1005) markClosing();
  return AppPassCommand(this, event);
}

int32_t CAppPortMenuForm::onFormEvent(const FormEvent&) { return kKVHandled; }
