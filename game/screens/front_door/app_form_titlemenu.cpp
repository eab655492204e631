/*
 * Turns the title menu's button presses, keys and menu commands into opened screens. A press goes
 * first to AppRunSharedMenuItem, which opens the screen but only reports through closes whether
 * the menu should go, leaving the closing to its caller. Buttons it does not know come back as 0
 * and are then tried as load or select user. Keys and menu events go straight to the shared
 * handlers.
 */
#include "game/screens/front_door/app_form_titlemenu.h"

#include <new>

#include "framework/kvf_application.h"
#include "game/ui/app_screen_support.h"

// closes is cleared first, so it is valid on a 0 return too. About and quit return 1 with it still
// false, which leaves the menu open.
int32_t AppRunSharedMenuItem(CKVFForm* menu, uint16_t gadgetId, bool* closes) {
  *closes = false;
  switch (gadgetId) {
    case kAppGadgetMenuOptions:
      AppOpenScreen(menu, kAppFormOptions, 0);
      *closes = true;
      return 1;
    case kAppGadgetMenuAbout: AppOpenScreen(menu, kAppFormAbout, 0); return 1;
    case kAppGadgetMenuQuit:
      if (CKVFApplication* app = menu->getApplication()) app->requestQuit();
      return 1;
    case kAppGadgetMenuNewGame:
      AppOpenScreen(menu, kAppFormNewGame, 0);
      *closes = true;
      return 1;
    case kAppGadgetMenuHelp:
      AppOpenScreen(menu, kAppFormHelpPage, 0);
      *closes = true;
      return 1;
    case kAppGadgetMenuTips:
      AppOpenScreen(menu, kAppFormTipsPage, 0);
      *closes = true;
      return 1;
    default:
      return 0;
  }
}

int32_t AppMenuKey(CKVFForm* menu, const KeyEvent& event) {
  if (event.code == kAppKeyHighScores) {
    menu->markClosing();
    AppOpenScreen(menu, kAppFormHighScores, 0);
  }
  return kKVNotHandled;
}

int32_t AppMenuMenuEvent(CKVFForm* menu, const MenuEvent& event) {
  // Closing does not use the event up: it still goes on to AppPassCommand, whose result is
  // returned.
  if (event.kind == kMenuEventItemChosen && event.itemId == kAppCommandCloseMenu) menu->markClosing();
  return AppPassCommand(menu, event);
}

CAppTitleMenuForm::CAppTitleMenuForm() { setName("frmtitlem"); }
CAppTitleMenuForm::~CAppTitleMenuForm() = default;

KVStatus CAppTitleMenuForm::serialize(KVFStream&) { return kKVOk; }

int32_t CAppTitleMenuForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  bool closes = false;
  if (AppRunSharedMenuItem(this, event.gadgetId, &closes)) {
    if (closes) markClosing();
    return kKVHandled;
  }
  if (event.gadgetId == kAppGadgetMenuLoad) {
    AppOpenScreen(this, kAppFormSlots, 0);
    return kKVHandled;
  }
  if (event.gadgetId == kAppGadgetMenuUsers) AppOpenScreen(this, kAppFormSelectUser, 0);
  return kKVNotHandled;
}

int32_t CAppTitleMenuForm::onKey(const KeyEvent& event) { return AppMenuKey(this, event); }
int32_t CAppTitleMenuForm::onMenuEvent(const MenuEvent& event) { return AppMenuMenuEvent(this, event); }
int32_t CAppTitleMenuForm::onFormEvent(const FormEvent&) { return kKVHandled; }
