/*
 * Shows the game mode given as the form argument and opens a new title screen when the back button
 * is pressed.
 */
#include "game/screens/app_form_character_standin.h"

#include <new>

#include "framework/kvf_resource_manager.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_screen_support.h"

CAppCharacterStandInForm::CAppCharacterStandInForm() = default;
CAppCharacterStandInForm::~CAppCharacterStandInForm() = default;

int32_t CAppCharacterStandInForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened && getResourceManager()) {
    char16_t mode[40] = {};
    // Argument 1 picks string 6251 and every other value 6252. The buffer starts zeroed, so it is
    // a valid empty string before the call.
    getResourceManager()->getString(getArgument() == 1 ? 6251 : 6252, mode, 40);
    replaceGadgetText(kModeLabel, u"#a", mode);
  }
  return kKVHandled;
}

int32_t CAppCharacterStandInForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton || event.gadgetId != kBack) return kKVNotHandled;
  AppCloseAboveUserForm(this);
  AppOpenScreen(this, kAppFormTitle, new (std::nothrow) CAppTitleForm(), 0);
  return kKVHandled;
}
