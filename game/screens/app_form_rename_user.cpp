/*
 * Renames a user once the confirmation is answered: the name is checked, then the application is
 * asked to make the change.
 */
#include "game/screens/app_form_rename_user.h"

#include <new>

#include "game/app/app_application.h"
#include "game/model/app_preferences.h"

KVStatus CAppRenameUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppRenameUserForm::renameUser() {
  if (!userForm() || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  if (!getGadget(kName)) return fail(__LINE__, kKVErrMissingOwner);
  const char16_t* name = getGadgetText(kName);
  // The user's own name counts as taken too.
  if (const uint32_t error = checkNewName(name)) {
    // A refused name is left with the application as a pending error, and no rename is requested.
    m_app->setPendingError(error);
    return kKVErrGeneral;
  }
  m_app->requestRenameUser(name, uint16_t(m_user));
  return kKVOk;
}

int32_t CAppRenameUserForm::onGadgetEvent(const GadgetEvent& event) {
  // The status is dropped here; a refused name is reported through the pending error.
  return answerConfirmation(event, kAppGadgetRenameConfirm, [this] { renameUser(); });
}

