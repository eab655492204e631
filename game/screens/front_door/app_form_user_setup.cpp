/*
 * Gives user setup screens a common base: checked pointers to the application and the form
 * handler, lookups built on them, and the test for a new name. load has to succeed first, since
 * preferences and userForm go through the m_app and m_forms it sets. DeleteUserDatabase stands
 * apart and works from a user name alone.
 */
#include "game/screens/front_door/app_form_user_setup.h"

#include <memory>
#include <new>

#include "core/kv_startup.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_utilities.h"
#include "game/app/app_application.h"
#include "game/model/app_preferences.h"
#include "game/model/app_services.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr uint32_t kTypeUser = CAppUserForm::kTypeUser;
constexpr size_t kNameSize = CAppPreferences::kNameSize;
}  // namespace

// The database must be open before deleteDatabase can act on it; when the open fails, its error is
// returned and nothing is deleted.
KVStatus DeleteUserDatabase(const char16_t* userName) {
  char16_t file[CAppPreferences::kFileNameSize] = {};
  if (!AppUserDatabaseName(userName, file, CAppPreferences::kFileNameSize)) return kKVErrGeneral;
  std::unique_ptr<CKVFRsrcDatabase> db(new (std::nothrow) CKVFRsrcDatabase());
  if (!db || !db->core()) return kKVErrNoMemory;
  KVStatus st = db->open(file, KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly);
  if (st >= 0) st = db->deleteDatabase();
  return st;
}

KVStatus CAppUserSetupForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(kSourceUserSetup, st);
  m_app = dynamic_cast<CAppApplication*>(getApplication());
  m_forms = AppFormsOf(this);
  if (!m_app || !m_forms) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  return kKVOk;
}

int32_t CAppUserSetupForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

CAppPreferences* CAppUserSetupForm::preferences() const { return m_app ? AppPreferencesOf(this) : nullptr; }

void CAppUserSetupForm::setPendingError(uint32_t code) const {
  if (CAppPendingError* pending = CAppPendingError::of(this)) pending->setPendingError(code);
}

CAppUserForm* CAppUserSetupForm::userForm() const {
  return m_forms ? dynamic_cast<CAppUserForm*>(m_forms->findForm(kAppFormUser)) : nullptr;
}

// Returns 0 for a usable name. A null name counts as length 0; 10 characters pass, 11 fail.
// Without preferences the taken check is skipped.
uint32_t CAppUserSetupForm::checkNewName(const char16_t* name) const {
  const uint16_t n = name ? KVFWStrLen(name) : 0;
  if (n == 0 || n > 10) return kAppUserErrorNameLength;
  const CAppPreferences* prefs = preferences();
  if (prefs && prefs->findUser(name) >= 0) return kAppUserErrorNameTaken;
  return 0;
}

KVStatus CAppUserSetupForm::loadForUser(uint16_t formId, uint32_t argument, int16_t& user) {
  // Named with its class so that the call is not virtual: an override of load that calls
  // loadForUser would otherwise be entered again.
  const KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  user = int16_t(argument);
  char16_t name[kNameSize] = {};
  // Without preferences the name stays empty, and #a is replaced by nothing.
  if (CAppPreferences* prefs = preferences()) prefs->getUserName(user, name);
  replaceGadgetText(kAppGadgetAlertText, u"#a", name);
  return kKVOk;
}
