#include "game/screens/front_door/app_form_import_user.h"

#include <new>

#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_user.h"

KVStatus CAppImportUserForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  m_user = int16_t(argument);
  return kKVOk;
}

int32_t CAppImportUserForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == kAppGadgetCancel) {
    CAppUserForm* user = userForm();
    // A file that cannot be read or written stays as it is, and the player is told.
    if (!user || user->resetProfile(m_user) < 0) setPendingError(kAppUserErrorRefused);
  } else if (event.gadgetId == kAppGadgetKeepUser) {
    markClosing();
  }
  return kKVHandled;
}
