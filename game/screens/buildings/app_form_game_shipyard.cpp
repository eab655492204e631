/*
 * Acts as the hub of the shipyard: it shows the yard's name and greeting, draws the shipwright,
 * and opens the separate screens for repair, purchase and guns. No deal is made here; each button
 * only opens another screen or closes this one. The shipwright is painted in onDraw() over the
 * ground that fill() puts in the picture gadget.
 */
#include "game/screens/buildings/app_form_game_shipyard.h"

#include <new>

#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_graphics.h"
#include "game/model/app_form_game.h"
#include "game/model/economy/app_shipyard_deals.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/buildings/app_form_game_shipyard_buy.h"
#include "game/screens/buildings/app_form_game_shipyard_repair.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_shipyard";
}  // namespace

CAppShipyardForm::CAppShipyardForm() : CAppShipScreen(kSource) {}
CAppShipyardForm::~CAppShipyardForm() = default;

int32_t CAppShipyardForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  const KVStatus st = fill();
  // A negative status is passed on to the caller as the event's result; anything else counts as
  // handled.
  return st < 0 ? st : kKVHandled;
}

KVStatus CAppShipyardForm::fill() {
  CAppGameForm* g = game();
  if (g && g->m_portList) {
    const int16_t here = g->getCurrentPort();
    // A null name leaves the title as it was.
    if (const char16_t* name = g->m_portList->getShipyardName(here)) setTitle(name);
    setGadgetText(kGreeting, g->getRandomText(kAppTextsShipyardGreeting, here));
  }
  setGadgetValue(kPicture, kPortraitGround);
  // The button goes when no task conversation waits here, and the gadget is checked first because
  // it may be absent.
  if (!AppHasTaskConversation(this, kBuildingKind) && getGadget(kTaskButton)) removeGadget(kTaskButton);
  return kKVOk;
}

void CAppShipyardForm::onDraw() {
  CAppGameForm* g = game();
  if (!g || !getGraphics() || !getGadget(kPicture)) return;
  KVRect area;
  getGadgetBounds(kPicture, area);
  const KVRect& content = getContentRect();
  // Gadget bounds are relative to the content area, so its origin is added for this test but not
  // for the drawing call below.
  if (!getGraphics()->needsRedraw(int16_t(content.x + area.x), int16_t(content.y + area.y), area.width, area.height))
    return;
  // Takes the keeper's number, 3, not the building kind, 4, which the task calls use; the two must
  // not be swapped.
  g->drawBuildingNpc(kKeeperKind, area.x, area.y, this);
}

int32_t CAppShipyardForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    // The result of opening is dropped, so the click counts as handled even if the screen did not
    // open.
    case kRepair: (void)AppOpenScreen(this, CAppShipYardRepairForm::kFormId, 0); return kKVHandled;
    case kBuy: (void)AppOpenScreen(this, CAppShipYardBuyForm::kFormId, 0); return kKVHandled;
    case kGuns:
      // The guns and shot are one of the trading screens.
      (void)AppOpenScreen(this, kAppFormGuns, 0);
      return kKVHandled;
    case kTaskButton: AppOpenTaskOffer(this, kBuildingKind); return kKVHandled;
    case kLeave: markClosing(); return kKVHandled;
    default: return kKVNotHandled;
  }
}
