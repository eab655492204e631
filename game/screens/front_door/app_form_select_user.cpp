/*
 * Lists the users and leads to choosing, renaming, deleting or adding one. The list is rebuilt
 * from the preferences on load and on every activation, so changes made on the screens opened from
 * here show on return. The buttons work on the row that selectedIndex reports, and that row number
 * serves as the user's index. Choosing a user does not load it here: selectUser leaves that to a
 * request to the application.
 */
#include "game/screens/front_door/app_form_select_user.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_list.h"
#include "framework/kvf_resource_manager.h"
#include "game/app/app_application.h"
#include "game/model/app_preferences.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr size_t kNameSize = CAppPreferences::kNameSize;
}  // namespace

KVStatus CAppSelectUserForm::load(uint16_t formId, uint32_t argument) {
  KVStatus st = CAppUserSetupForm::load(formId, argument);
  if (st < 0) return st;
  // Checked once here so that a layout with a missing or different gadget under this id fails on
  // loading.
  if (!dynamic_cast<CKVFGadgetList*>(getGadget(kList))) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  CAppPreferences* prefs = preferences();
  int16_t index = prefs ? prefs->getCurrentUser() : -1;
  if (prefs && prefs->isValidUser(index)) {
    (void)m_app->saveCurrentUser();  // the user's file reports its own failure; the player goes on
  } else {
    // Without a valid current user nothing is saved, and the text below names user 0; if that has
    // no name either, a fixed string stands in.
    index = 0;
  }
  fillList();
  char16_t name[kNameSize + 1] = {};
  if (!prefs || !prefs->getUserName(index, name)) {
    if (getResourceManager()) getResourceManager()->getString(kAppStringNoUserName, name, 11);
  }
  // The "#a" in the alert text is the place where the name goes.
  replaceGadgetText(kAppGadgetAlertText, u"#a", name);
  return kKVOk;
}

void CAppSelectUserForm::fillList() {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  CAppPreferences* prefs = preferences();
  if (!list) return;
  list->clear();
  // There is no count to stop the loop: it ends at the first index without a name, so users have
  // to be numbered from 0 without gaps.
  char16_t name[kNameSize] = {};
  // A name that cannot be listed is left out.
  for (int32_t i = 0; prefs && prefs->getUserName(i, name); ++i) (void)list->addLabelItem(uint16_t(i), 1, 0, name);
  int16_t current = prefs ? prefs->getCurrentUser() : -1;
  // With no current user the first row is highlighted.
  if (current < 0) current = 0;
  const uint16_t row = uint16_t(current);
  list->selectIndex(row);
  // One row is highlighted: the cursor stands on the chosen one.
  list->moveCursorTo(row);
}

uint16_t CAppSelectUserForm::selectedIndex() const {
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  // This covers the empty list too: with 0 items even row 0 is out of range and gives
  // kNoSelection.
  if (!list || list->getChosen() >= list->itemCount()) return kNoSelection;
  return list->getChosen();
}

int32_t CAppSelectUserForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventActivated) return kKVNotHandled;
  fillList();
  return kKVHandled;
}

// The caller has to rule out kNoSelection first, since the row is passed on unchecked.
KVStatus CAppSelectUserForm::selectUser() {
  CAppUserForm* user = userForm();
  auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList));
  if (!m_forms || !user || !list || !m_app) return KVF_FAIL(kSourceUserSetup, kKVErrMissingOwner);
  // Read before the forms are closed, because the list goes away with this screen.
  const uint16_t chosen = selectedIndex();
  m_forms->closeFormsAbove(kAppFormUser, 0);
  (void)m_app->saveCurrentUser();  // the user's file reports its own failure; the player goes on
  // The request comes after the save, so the old user's data is written before another user is
  // asked for.
  m_app->requestLoadUser(chosen, kAppFormTitle);
  return kKVOk;
}

int32_t CAppSelectUserForm::onGadgetEvent(const GadgetEvent& event) {
  const uint16_t chosen = selectedIndex();
  if (event.kind == kGadgetEventList) {
    // A press in the list just moves the selection; it takes a button to act on it.
    if (auto* list = dynamic_cast<CKVFGadgetList*>(getGadget(kList))) list->selectIndex(event.listPosition);
    return kKVNotHandled;
  }
  switch (event.gadgetId) {
    case kAppGadgetOk:
      if (chosen != kNoSelection) (void)selectUser();  // the form reports its own failure
      return kKVHandled;
    case kAppGadgetSelectUser:
      if (chosen == kNoSelection) return kKVNotHandled;
      (void)selectUser();  // the form reports its own failure
      return kKVHandled;
    case kAppGadgetRenameUser:
      if (chosen == kNoSelection) return kKVNotHandled;
      AppOpenScreen(this, kAppFormRenameUser, chosen);
      return kKVHandled;
    case kAppGadgetDeleteUser:
      if (chosen == kNoSelection) return kKVNotHandled;
      AppOpenScreen(this, kAppFormDeleteUser, chosen);
      return kKVHandled;
    case kAppGadgetAddUser: {
      CAppPreferences* prefs = preferences();
      // The limit is checked before the create screen opens, so the player does not type a name in
      // vain.
      if (prefs && prefs->getUserCount() < CAppPreferences::kMaxUsers) AppOpenScreen(this, kAppFormCreateUser, 0);
      else setPendingError(kAppUserErrorTooMany);
      return kKVHandled;
    }
    default:
      return kKVNotHandled;
  }
}

