// The user management screens: select (1191), create (1195), rename (1192),
// delete (1193) and import (1197). They check the names and leave the real
// work to the application's next tick; a broken rule becomes a pending
// error, which the application shows.
#pragma once
#include "framework/kvf_form.h"

class CAppApplication;
class CAppPreferences;
class CAppUserForm;
class CKVFFormHandler;

// The pending-error codes these screens set.
enum AppUserError : uint32_t {
  kAppUserErrorRefused = 3,
  kAppUserErrorNameLength = 6,
  kAppUserErrorNameTaken = 7,
  kAppUserErrorTooMany = 8,
};

// What the five screens share: the application, its form handler and the
// user form, found at load.
class CAppUserSetupForm : public CKVFForm {
 public:
  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  // 0 for a name of 1..10 characters not yet taken (the user's own name
  // counts as taken); else the pending-error code it brings.
  uint32_t checkNewName(const char16_t* name) const;

 protected:
  KVStatus fail(int line, KVStatus status) { return reportFailure("app_forms_user_setup", line, status); }
  CAppPreferences* preferences() const;
  CAppUserForm* userForm() const;
  // load of the forms about one user (argument: its index into user), with
  // that user's name in the name label.
  KVStatus loadForUser(uint16_t formId, uint32_t argument, int16_t& user);

  CAppApplication* m_app = nullptr;
  CKVFFormHandler* m_forms = nullptr;
};

class CAppSelectUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kList = 1187;
  static constexpr uint16_t kNoSelection = 0xFFFF;

  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  KVStatus selectUser();
  uint16_t selectedIndex() const;

 private:
  void fillList();
};

class CAppCreateUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kName = 1186;

  CAppCreateUserForm();
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  KVStatus createUser();
};

class CAppRenameUserForm : public CAppUserSetupForm {
 public:
  static constexpr uint16_t kName = 1185;

  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  KVStatus renameUser();
  int16_t userIndex() const { return m_user; }

 private:
  int16_t m_user = -1;
};

class CAppDeleteUserForm : public CAppUserSetupForm {
 public:
  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  KVStatus deleteUser();

 private:
  int16_t m_user = -1;
};

class CAppImportUserForm : public CAppUserSetupForm {
 public:
  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 private:
  int16_t m_user = -1;
};

// Removes the user database of that user name; -9 without memory.
KVStatus DeleteUserDatabase(const char16_t* userName);
