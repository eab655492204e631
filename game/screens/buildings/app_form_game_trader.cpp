/*
 * Opening the form shows the trader and his greeting, and each button then moves to the buy, sell
 * or tavern form or opens the waiting task conversation.
 */
#include "game/screens/buildings/app_form_game_trader.h"

#include <new>

#include "framework/kvf_events.h"
#include "game/screens/buildings/app_form_game_trader_buy.h"
#include "game/screens/buildings/app_form_game_trader_sell.h"
#include "game/screens/buildings/app_form_tavern.h"
#include "game/screens/tasks/app_task_screens.h"

CAppTraderForm::CAppTraderForm() = default;
CAppTraderForm::~CAppTraderForm() = default;

int32_t CAppTraderForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  showTrader();
  setGadgetValue(kCaptainFace, kPortraitGround);
  say('4', '2');
  // With no task conversation waiting for this building kind the offer button is taken away, so
  // kTaskOffer can only be pressed when there is one to open.
  if (!AppHasTaskConversation(this, kBuildingKind)) removeAll({kTaskOffer});
  return kKVHandled;
}

int32_t CAppTraderForm::onGadgetEvent(const GadgetEvent& event) {
  switch (event.gadgetId) {
    case kToBuy: moveTo(CAppTraderBuyForm::kFormId); return kKVHandled;
    case kToSell: moveTo(CAppTraderSellForm::kFormId); return kKVHandled;
    case kTaskOffer:
      AppOpenTaskOffer(this, kBuildingKind);
      invalidate();
      return kKVHandled;
    case kBack: moveTo(CAppTavernForm::kFormId); return kKVHandled;
    default: return kKVNotHandled;
  }
}

void CAppTraderForm::onDraw() {
  // The base screen is drawn first, so the captain's face is painted after it.
  CAppTraderScreen::onDraw();
  drawFace(kCaptainFace, captainPortrait());
}
