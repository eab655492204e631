/*
 * Removes a user from the preferences together with the database stored under the user's name,
 * then decides where the player goes next. While other users remain, the application is asked to
 * load one and return to the selection; after the last one the create screen opens without its
 * cancel button.
 */
#include "game/screens/front_door/app_form_delete_user.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "game/app/app_application.h"
#include "game/model/app_preferences.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr size_t kNameSize = CAppPreferences::kNameSize;
}  // namespace

KVStatus CAppDeleteUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppDeleteUserForm::deleteUser() {
  CAppPreferences* prefs = preferences();
  if (!prefs || !m_app) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  // Taken before the deletion, so 2 or more means at least one user is left afterwards.
  const int16_t countBefore = prefs->getUserCount();
  if (!userForm()) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  const int16_t current = prefs->getCurrentUser();
  if (prefs->isValidUser(m_user)) {
    char16_t name[kNameSize] = {};
    // The name must be read before deleteUser removes the entry, because the database is found by
    // it.
    prefs->getUserName(m_user, name);
    prefs->deleteUser(m_user);
    const KVStatus st = DeleteUserDatabase(name);
    // Running out of memory is reported but does not stop the deletion; other results pass without
    // a report.
    if (st == kKVErrNoMemory) KVF_FAIL(kSourceUserSetup, st);
  }
  if (countBefore >= 2) {
    // Deleting the current user loads user 0. Otherwise the current user is asked for again, after
    // the deletion, and not taken from the earlier value.
    m_app->requestLoadUser(uint16_t(m_user == current ? 0 : prefs->getCurrentUser()), kAppFormSelectUser);
    return kKVOk;
  }
  // The last user is gone: a new one must be created, with no way back.
  prefs->setCurrentUser(-1);
  AppOpenScreen(this, kAppFormCreateUser, 0);
  CKVFForm* create = m_forms->findForm(kAppFormCreateUser);
  if (!create) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  // Cancel would open the user selection, which has no user left to offer.
  create->removeGadget(kAppGadgetCancel);
  return kKVOk;
}

int32_t CAppDeleteUserForm::onGadgetEvent(const GadgetEvent& event) {
  // The form reports its own failure.
  return answerConfirmation(event, kAppGadgetDeleteConfirm, [this] { (void)deleteUser(); });
}

