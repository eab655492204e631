/*
 * Checks the typed name, adds it to the preferences and asks the application to carry out the rest
 * of the creation. Errors are left as a pending error on the form, and the status of createUser
 * decides whether the button handler closes the screen. Cancel goes back to the user selection.
 */
#include "game/screens/front_door/app_form_create_user.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "game/app/app_application.h"
#include "game/model/app_preferences.h"
#include "game/ui/app_screen_support.h"

CAppCreateUserForm::CAppCreateUserForm() { setRestoreDespiteLanguage(true); }

KVStatus CAppCreateUserForm::createUser() {
  const char16_t* name = getGadget(kName) ? getGadgetText(kName) : nullptr;
  if (!getGadget(kName)) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  if (!userForm() || !m_app) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  // Zero means the name passed. Otherwise the negative status below keeps the screen open for
  // another try.
  if (const uint32_t error = checkNewName(name)) {
    setPendingError(error);
    return kKVErrGeneral;
  }
  CAppPreferences* prefs = preferences();
  // Read before addUser, so it names the user who was current before the new one; with none it is
  // -1, which the request below carries as 65535.
  const int16_t previous = prefs ? prefs->getCurrentUser() : -1;
  int16_t added = -1;
  if (!prefs || !prefs->addUser(name, &added)) {
    setPendingError(kAppUserErrorRefused);
    return kKVOk;
  }
  // Returns to the user selection if that form is still open, otherwise to the title.
  const uint16_t returnForm = m_forms->findForm(kAppFormSelectUser) ? kAppFormSelectUser : kAppFormTitle;
  m_app->requestCreateUser(name, uint16_t(added), returnForm, uint16_t(previous));
  return kKVOk;
}

int32_t CAppCreateUserForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kAppGadgetCancel) {
    markClosing();
    AppOpenScreen(this, kAppFormSelectUser, 0);
  } else if (event.gadgetId == kAppGadgetCreateConfirm) {
    if (createUser() >= 0) markClosing();
  }
  return kKVHandled;
}

