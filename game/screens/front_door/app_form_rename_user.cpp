/*
 * Takes a new name for one user and hands it to the application. load records the user's index,
 * and the confirm button runs renameUser, which checks the typed name before it makes the request.
 */
#include "game/screens/front_door/app_form_rename_user.h"

#include <new>

#include "game/app/app_application.h"
#include "game/model/app_preferences.h"

KVStatus CAppRenameUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppRenameUserForm::renameUser() {
  if (!userForm() || !m_app) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  if (!getGadget(kName)) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  const char16_t* name = getGadgetText(kName);
  // The user's own name counts as taken too.
  if (const uint32_t error = checkNewName(name)) {
    // A non-zero result is the reason for refusal: it is left pending for the player, and no
    // request goes out.
    setPendingError(error);
    return kKVErrGeneral;
  }
  m_app->requestRenameUser(name, uint16_t(m_user));
  return kKVOk;
}

int32_t CAppRenameUserForm::onGadgetEvent(const GadgetEvent& event) {
  // The form reports its own failure.
  return answerConfirmation(event, kAppGadgetRenameConfirm, [this] { (void)renameUser(); });
}

