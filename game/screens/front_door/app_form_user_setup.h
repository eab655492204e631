// What the user management screens share: the application, its form handler
// and the user form, found at load. The screens check the names and leave
// the real work to the application's next tick (they are the screens that
// ask the game's application itself for it); a broken rule becomes a pending
// error, which the application shows.
#pragma once
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "game/model/app_ids.h"

class CAppApplication;
class CAppPreferences;
class CAppUserForm;
class CKVFFormHandler;

// Source name of the user screens' failure reports.
inline constexpr const char* kSourceUserSetup = "app_form_user_setup";

class CAppUserSetupForm : public CKVFForm {
 public:
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  // 0 for a name of 1..10 characters, not yet taken (the
  // user's own name counts as taken); else the pending-error code it brings.
  uint32_t checkNewName(const char16_t* name) const;

 protected:
  CAppPreferences* preferences() const;
  // A broken rule, for the application to show after the tick.
  void setPendingError(uint32_t code) const;
  CAppUserForm* userForm() const;
  // load of the forms about one user (argument: its index into user), with
  // that user's name in the name label.
  [[nodiscard]] KVStatus loadForUser(uint16_t formId, uint32_t argument, int16_t& user);
  // The buttons of the rename and delete confirmations: the way back
  // cancels, confirm acts; either closes the form.
  template <class Act>
  int32_t answerConfirmation(const GadgetEvent& event, uint16_t confirm, Act act) {
    if (event.kind != kGadgetEventButton) return kKVNotHandled;
    if (event.gadgetId == kAppGadgetCancel) {
      markClosing();
    } else if (event.gadgetId == confirm) {
      act();
      markClosing();
    }
    return kKVHandled;
  }

  CAppApplication* m_app = nullptr;
  CKVFFormHandler* m_forms = nullptr;
};

// Removes the user database of that user name; -9 without memory.
[[nodiscard]] KVStatus DeleteUserDatabase(const char16_t* userName);
