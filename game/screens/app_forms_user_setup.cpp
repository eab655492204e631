/*
 * Lets the player pick, add, rename and remove users through a family of small dialogs. The shared
 * load stores the application and form handler in m_app and m_forms, which the other methods lean
 * on, so it has to succeed first. The select dialog passes the chosen row to the rename and delete
 * dialogs, where it becomes m_user. Button events then lead to methods that test their input and
 * file a request with the application. Deletion also changes the preferences and removes the
 * database at once.
 */
#include "game/screens/app_forms_user_setup.h"

#include <memory>
#include <new>

#include "core/kv_startup.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_application.h"
#include "game/model/app_preferences.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_screen_support.h"

namespace {
constexpr uint32_t kTypeUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint16_t kNameLabel = 20;
constexpr size_t kNameSize = CAppPreferences::kNameSize;

// The buttons of the rename and delete confirmations: 2 cancels, confirm
// acts; either closes the form.
template <class Act>
int32_t answerConfirmation(CKVFForm* form, const GadgetEvent& event, uint16_t confirm, Act act) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == 2) {
    form->markClosing();
  } else if (event.gadgetId == confirm) {
    // The result of act is not looked at, so a rename refused for its name still closes the form;
    // the create form stays open in that case.
    act();
    form->markClosing();
  }
  return kKVHandled;
}
}  // namespace

// The database is deleted through an open handle, so a failed open is returned as it is and
// nothing is removed. The unique_ptr frees the object on each return path.
KVStatus DeleteUserDatabase(const char16_t* userName) {
  char16_t file[CAppPreferences::kFileNameSize] = {};
  if (!AppUserDatabaseName(userName, file, CAppPreferences::kFileNameSize)) return kKVErrGeneral;
  std::unique_ptr<CKVFRsrcDatabase> db(new (std::nothrow) CKVFRsrcDatabase());
  if (!db || !db->core()) return kKVErrNoMemory;
  KVStatus st = db->open(file, KVGetCreator(), kTypeUser, kKVFDatabaseReadOnly);
  if (st >= 0) st = db->deleteDatabase();
  return st;
}

// ---- shared ------------------------------------------------------------------

KVStatus CAppUserSetupForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return fail(__LINE__, st);
  m_app = AppOf(this);
  m_forms = AppFormsOf(this);
  if (!m_app || !m_forms) return fail(__LINE__, kKVErrMissingOwner);
  return kKVOk;
}

int32_t CAppUserSetupForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

CAppPreferences* CAppUserSetupForm::preferences() const { return m_app ? m_app->preferences : nullptr; }

CAppUserForm* CAppUserSetupForm::userForm() const {
  return m_forms ? dynamic_cast<CAppUserForm*>(m_forms->findForm(kAppFormUser)) : nullptr;
}

// The length test comes first, so a null or empty name counts as length 0 and never reaches
// findUser. Ten characters pass, eleven give kAppUserErrorNameLength.
uint32_t CAppUserSetupForm::checkNewName(const char16_t* name) const {
  const uint16_t n = name ? KVFWStrLen(name) : 0;
  if (n == 0 || n > 10) return kAppUserErrorNameLength;
  const CAppPreferences* prefs = preferences();
  if (prefs && prefs->findUser(name) >= 0) return kAppUserErrorNameTaken;
  return 0;
}

KVStatus CAppUserSetupForm::loadForUser(uint16_t formId, uint32_t argument, int16_t& user) {
  // The class name is needed: the rename and delete forms override load to call this method, so a
  // plain virtual call would come straight back here and never end.
  const KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  user = int16_t(argument);
  char16_t name[kNameSize] = {};
  if (CAppPreferences* prefs = preferences()) prefs->getUserName(user, name);
  replaceGadgetText(kNameLabel, u"#a", name);
  return kKVOk;
}

// ---- select ------------------------------------------------------------------

KVStatus CAppSelectUserForm::load(uint16_t formId, uint32_t argument) {
  KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  if (!dynamic_cast<CKVFGadgetList*>(getGadget(kList))) return fail(__LINE__, kKVErrMissingOwner);
  CAppPreferences* prefs = preferences();
  int16_t index = prefs ? prefs->getCurrentUser() : -1;
  // The profile in use is saved before the player can switch away from it. Without a valid current
  // user nothing is saved, and the label takes the name of user 0, or string 3031 when there is
  // none.
  if (prefs && prefs->isValidUser(index)) {
    if (CAppUserForm* user = userForm()) user->saveProfile(index);
  } else {
    index = 0;
  }
  fillList();
  char16_t name[kNameSize + 1] = {};
  if (!prefs || !prefs->getUserName(index, name)) {
    if (getResourceManager()) getResourceManager()->getString(3031, name, 11);
  }
  replaceGadgetText(kNameLabel, u"#a", name);
  return kKVOk;
}

void CAppSelectUserForm::fillList() {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  CAppPreferences* prefs = preferences();
  if (!list) return;
  list->clear();
  char16_t name[kNameSize] = {};
  // Ends at the first index without a name. Rows are added in index order, so a row's position is
  // also the user's index, which selectUser and the forms opened from here depend on.
  for (int32_t i = 0; prefs && prefs->getUserName(i, name); ++i) list->addLabelItem(uint16_t(i), 1, 0, name);
  int16_t current = prefs ? prefs->getCurrentUser() : -1;
  if (current < 0) current = 0;
  list->selectIndex(uint16_t(current));
}

uint16_t CAppSelectUserForm::selectedIndex() const {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  // An empty list has itemCount 0, so whatever getChosen returns counts as no selection.
  if (!list || list->getChosen() >= list->itemCount()) return kNoSelection;
  return list->getChosen();
}

int32_t CAppSelectUserForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventActivated) return kKVNotHandled;
  // Filled again on activation so that changes made in a dialog above show up on return. This also
  // moves the selection back to the current user.
  fillList();
  return kKVHandled;
}

KVStatus CAppSelectUserForm::selectUser() {
  CAppUserForm* user = userForm();
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  if (!m_forms || !user || !list || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  // Read before the forms above the user form are closed, because the list lies in one of them.
  // The outgoing user's profile is then saved before the new one is requested.
  const uint16_t chosen = selectedIndex();
  m_forms->closeFormsAbove(kAppFormUser, 0);
  if (CAppPreferences* prefs = preferences()) user->saveProfile(prefs->getCurrentUser());
  m_app->requestLoadUser(chosen, kAppFormTitle);
  return kKVOk;
}

int32_t CAppSelectUserForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t chosen = selectedIndex();
  if (event.kind == kGadgetEventList) {
    if (auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList))) list->selectIndex(event.listPosition);
    return kKVNotHandled;
  }
  switch (event.gadgetId) {
    case 1:
      if (chosen != kNoSelection) selectUser();
      return kKVHandled;
    case 1178:
      if (chosen == kNoSelection) return kKVNotHandled;
      selectUser();
      return kKVHandled;
    case 1176:
      if (chosen == kNoSelection) return kKVNotHandled;
      AppOpenScreen(this, kAppFormRenameUser, new (std::nothrow) CAppRenameUserForm(), chosen);
      return kKVHandled;
    case 1177:
      if (chosen == kNoSelection) return kKVNotHandled;
      AppOpenScreen(this, kAppFormDeleteUser, new (std::nothrow) CAppDeleteUserForm(), chosen);
      return kKVHandled;
    case 1183: {
      CAppPreferences* prefs = preferences();
      // Creating needs no selection, only a free place; a full list or missing preferences sets
      // the error instead.
      if (prefs && prefs->getUserCount() < CAppPreferences::kMaxUsers)
        AppOpenScreen(this, kAppFormCreateUser, new (std::nothrow) CAppCreateUserForm(), 0);
      else if (m_app)
        m_app->setPendingError(kAppUserErrorTooMany);
      return kKVHandled;
    }
    default:
      return kKVNotHandled;
  }
}

// ---- create ------------------------------------------------------------------

CAppCreateUserForm::CAppCreateUserForm() { setRestoreDespiteLanguage(true); }

KVStatus CAppCreateUserForm::createUser() {
  const char16_t* name = getGadget(kName) ? getGadgetText(kName) : nullptr;
  if (!getGadget(kName)) return fail(__LINE__, kKVErrMissingOwner);
  if (!userForm() || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  if (const uint32_t error = checkNewName(name)) {
    m_app->setPendingError(error);
    // A failure status keeps the create form open, so the player can correct the name:
    // onGadgetEvent closes it only for a status of 0 or more.
    return kKVErrGeneral;
  }
  CAppPreferences* prefs = preferences();
  // Taken before addUser so that it names the user who was current until now. Without one, -1
  // travels on as 65535 in the uint16_t.
  const int16_t previous = prefs ? prefs->getCurrentUser() : -1;
  int16_t added = -1;
  if (!prefs || !prefs->addUser(name, &added)) {
    m_app->setPendingError(kAppUserErrorRefused);
    // Unlike a bad name, a refusal by the preferences returns success, which closes the form.
    return kKVOk;
  }
  const uint16_t returnForm = m_forms->findForm(kAppFormSelectUser) ? kAppFormSelectUser : kAppFormTitle;
  m_app->requestCreateUser(name, uint16_t(added), returnForm, uint16_t(previous));
  return kKVOk;
}

int32_t CAppCreateUserForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  if (event.gadgetId == 2) {
    markClosing();
    AppOpenScreen(this, kAppFormSelectUser, new (std::nothrow) CAppSelectUserForm(), 0);
  } else if (event.gadgetId == 1182) {
    if (createUser() >= 0) markClosing();
  }
  return kKVHandled;
}

// ---- rename ------------------------------------------------------------------

KVStatus CAppRenameUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppRenameUserForm::renameUser() {
  if (!userForm() || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  if (!getGadget(kName)) return fail(__LINE__, kKVErrMissingOwner);
  const char16_t* name = getGadgetText(kName);
  // The user's own name counts as taken too.
  if (const uint32_t error = checkNewName(name)) {
    m_app->setPendingError(error);
    return kKVErrGeneral;
  }
  m_app->requestRenameUser(name, uint16_t(m_user));
  return kKVOk;
}

int32_t CAppRenameUserForm::onGadgetEvent(const GadgetEvent& event) {
  return answerConfirmation(this, event, 1180, [this] { renameUser(); });
}

// ---- delete ------------------------------------------------------------------

KVStatus CAppDeleteUserForm::load(uint16_t formId, uint32_t argument) {
  return loadForUser(formId, argument, m_user);
}

KVStatus CAppDeleteUserForm::deleteUser() {
  CAppPreferences* prefs = preferences();
  if (!prefs || !m_app) return fail(__LINE__, kKVErrMissingOwner);
  // Counted before the deletion, so 2 or more means that at least one user remains.
  const int16_t countBefore = prefs->getUserCount();
  if (!userForm()) return fail(__LINE__, kKVErrMissingOwner);
  const int16_t current = prefs->getCurrentUser();
  if (prefs->isValidUser(m_user)) {
    char16_t name[kNameSize] = {};
    // The name has to be fetched while the index still stands for this user, since the database is
    // found by name.
    prefs->getUserName(m_user, name);
    prefs->deleteUser(m_user);
    const KVStatus st = DeleteUserDatabase(name);
    // Other failures, such as a database that can't be opened, are passed over: the user has
    // already been taken out of the preferences.
    if (st == kKVErrNoMemory) fail(__LINE__, st);
  }
  if (countBefore >= 2) {
    // current is the index from before the deletion. If that very user was deleted, user 0 is
    // loaded; otherwise the preferences are asked afresh instead of reusing the old index.
    m_app->requestLoadUser(uint16_t(m_user == current ? 0 : prefs->getCurrentUser()), kAppFormSelectUser);
    return kKVOk;
  }
  // The last user is gone: a new one must be created, with no way back.
  prefs->setCurrentUser(-1);
  AppOpenScreen(this, kAppFormCreateUser, new (std::nothrow) CAppCreateUserForm(), 0);
  CKVFForm* create = m_forms->findForm(kAppFormCreateUser);
  if (!create) return fail(__LINE__, kKVErrMissingOwner);
  // Button 2 would open the select form, which has no user left to offer.
  create->removeGadget(2);
  return kKVOk;
}

int32_t CAppDeleteUserForm::onGadgetEvent(const GadgetEvent& event) {
  return answerConfirmation(this, event, 1181, [this] { deleteUser(); });
}

// ---- import ------------------------------------------------------------------

KVStatus CAppImportUserForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  m_user = int16_t(argument);
  return kKVOk;
}

int32_t CAppImportUserForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  // Button 2 does not cancel here as it does in the rename and delete forms: it resets the profile
  // of the user given at load. Button 1179 closes the form and leaves the profile alone.
  if (event.gadgetId == 2) {
    if (CAppUserForm* user = userForm()) user->resetProfile(m_user);
    else if (m_app) m_app->setPendingError(kAppUserErrorRefused);
  } else if (event.gadgetId == 1179) {
    markClosing();
  }
  return kKVHandled;
}
