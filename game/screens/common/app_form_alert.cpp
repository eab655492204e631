/*
 * Turns the buttons of a text page into closing it, opening a further page or quitting the
 * application. The class keeps no state: getFormId() tells the pages apart wherever they behave
 * differently.
 */
#include "game/screens/common/app_form_alert.h"

#include <new>

#include "framework/kvf_application.h"
#include "game/ui/app_screen_support.h"

CAppAlertForm::CAppAlertForm() = default;
CAppAlertForm::~CAppAlertForm() = default;

int32_t CAppAlertForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kAppGadgetOk:
    case kAppGadgetCancel:
      // Both answers close the page first; the quit request below is added for the fatal alert
      // alone.
      markClosing();
      // The fatal alert says the game must close: its answer closes it.
      if (getFormId() == kAppFormFatalAlert) {
        if (CKVFApplication* app = getApplication()) app->requestQuit();
      }
      return kKVHandled;
    case kAppGadgetPage1907: AppOpenScreen(this, kAppFormPage1907, 0); return kKVHandled;
    case kAppGadgetPage1908: AppOpenScreen(this, kAppFormPage1908, 0); return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

uint16_t CAppAlertForm::escapeAnswer() const {
  const uint16_t id = getFormId();
  // The conditional applies to the whole "or" test: either id gives kAppGadgetOk, every other id
  // gives 0.
  return id == kAppFormAlert || id == kAppFormLoadFailed ? kAppGadgetOk : 0;
}

int32_t CAppAlertForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
