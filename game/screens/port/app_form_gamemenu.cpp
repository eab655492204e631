/*
 * Answers the game menu's buttons. Items shared with other menus are tried first through
 * AppRunSharedMenuItem, and only the ids it does not take reach the switch; keys and menu events
 * go straight to shared helpers.
 */
#include "game/screens/port/app_form_gamemenu.h"

#include <new>

#include "game/screens/front_door/app_form_titlemenu.h"
#include "game/ui/app_screen_support.h"

CAppGameMenuForm::CAppGameMenuForm() = default;
CAppGameMenuForm::~CAppGameMenuForm() = default;

int32_t CAppGameMenuForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  bool closes = false;
  if (AppRunSharedMenuItem(this, event.gadgetId, &closes)) return kKVHandled;
  switch (event.gadgetId) {
    case kAppGadgetMenuLoad:
    case kAppGadgetMenuResume:
      return kKVHandled;
    case kAppGadgetMenuToTitle:
      // The close runs before the title opens, so the title cannot be among the forms it closes.
      AppCloseAboveUserForm(this);
      AppOpenScreen(this, kAppFormTitle, 0);
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppGameMenuForm::onKey(const KeyEvent& event) { return AppMenuKey(this, event); }
int32_t CAppGameMenuForm::onMenuEvent(const MenuEvent& event) { return AppMenuMenuEvent(this, event); }
int32_t CAppGameMenuForm::onFormEvent(const FormEvent&) { return kKVHandled; }
