/*
 * Deletes the user this form was loaded for when the confirmation is answered, then chooses the
 * next screen. With at least two users before the deletion it requests the load of a remaining
 * one; otherwise it opens user creation. The old count and the current user are read before
 * anything is deleted, since that choice depends on them.
 */
#include "game/screens/app_form_delete_user.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "game/app/app_application.h"
#include "game/model/app_preferences.h"
#include "game/screens/app_form_create_user.h"
#include "game/screens/app_screen_support.h"

namespace {
constexpr size_t kNameSize = CAppPreferences::kNameSize;
}  // namespace

KVStatus CAppDeleteUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppDeleteUserForm::deleteUser() {
  CAppPreferences* prefs = preferences();
  if (!prefs || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  const int16_t countBefore = prefs->getUserCount();
  if (!userForm()) return fail(__LINE__, kKVErrMissingOwner);
  const int16_t current = prefs->getCurrentUser();
  // If the user is no longer valid the deletion is skipped, but the next screen is still chosen.
  if (prefs->isValidUser(m_user)) {
    char16_t name[kNameSize] = {};
    // The name is copied first because the database is deleted by name after the user's entry is
    // gone.
    prefs->getUserName(m_user, name);
    prefs->deleteUser(m_user);
    const KVStatus st = DeleteUserDatabase(name);
    if (st == kKVErrNoMemory) fail(__LINE__, st);
  }
  if (countBefore >= 2) {
    // Deleting the current user leads to user 0; otherwise the current number is read again after
    // the deletion.
    m_app->requestLoadUser(uint16_t(m_user == current ? 0 : prefs->getCurrentUser()), kAppFormSelectUser);
    return kKVOk;
  }
  // The last user is gone: a new one must be created, with no way back.
  prefs->setCurrentUser(-1);
  AppOpenScreen(this, kAppFormCreateUser, new (std::nothrow) CAppCreateUserForm(), 0);
  CKVFForm* create = m_forms->findForm(kAppFormCreateUser);
  if (!create) return fail(__LINE__, kKVErrMissingOwner);
  create->removeGadget(kAppGadgetCancel);
  return kKVOk;
}

int32_t CAppDeleteUserForm::onGadgetEvent(const GadgetEvent& event) {
  return answerConfirmation(event, kAppGadgetDeleteConfirm, [this] { deleteUser(); });
}

