/*
 * Starts a new game in one of two modes by clearing the screens above the user form and opening
 * the character select with the mode as its argument. A game held elsewhere may forbid this, so
 * AppMayReplaceHeldGame is asked before anything is closed.
 */
#include "game/screens/front_door/app_form_newgame.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/kvf_form_handler.h"
#include "framework/kvf_utilities.h"
#include "game/ui/app_screen_support.h"

CAppNewGameForm::CAppNewGameForm() = default;
CAppNewGameForm::~CAppNewGameForm() = default;

int32_t CAppNewGameForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  CKVFFormHandler* forms = AppFormsOf(this);
  switch (event.gadgetId) {
    case kBack:
      // With a game running, closing this screen is enough; the title menu is opened just when
      // there is no game to return to.
      if (forms && !forms->findForm(kAppFormGameRoot)) AppOpenScreen(this, kAppFormTitleMenu, 0);
      markClosing();
      return kKVHandled;
    case kStory:
    case kFreeTrade: {
      if (!forms) return kKVHandled;
      // A game kept for another display stays until a game begun here is saved.
      if (!AppMayReplaceHeldGame(this, u"Begin a new game here")) return kKVHandled;
      // An open title is uncovered and drawn once before it is closed itself below.
      if (forms->findForm(kAppFormTitle)) {
        forms->closeFormsAbove(kAppFormTitle, 0);
        forms->drawForms();
      }
      const uint32_t mode = event.gadgetId == kStory ? 1 : 0;
      // Nothing above the user form survives: this screen, the title, a running game.
      forms->closeFormsAbove(kAppFormUser, 0);
      AppOpenScreen(this, kAppFormCharacterSelect, mode);
      return kKVHandled;
    }
    default:
      return kKVNotHandled;
  }
}

int32_t CAppNewGameForm::onMenuEvent(const MenuEvent& event) {
  // The command is still passed on below after the title menu has opened.
  if (event.kind == kMenuEventItemChosen && event.itemId == 101) {
    AppOpenScreen(this, kAppFormTitleMenu, 0);
    markClosing();
  }
  return AppPassCommand(this, event);
}

int32_t CAppNewGameForm::onFormEvent(const FormEvent&) { return kKVHandled; }
