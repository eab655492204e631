/*
 * Shows the user's save slots and carries out saving and loading for them and for the confirmation
 * screens. The slots themselves belong to the user form, which is looked up by its id each time. A
 * press either acts at once through AppSaveGameSequence or AppLoadGameIntoNewRoot, or opens a
 * confirmation that later calls the same function with the slot it was given.
 */
#include "game/screens/front_door/app_form_saveload_slots.h"

#include <new>
#include <string>

#include "framework/kvf_application.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/app_preferences.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_ok.h"
#include "game/ui/app_screen_support.h"

namespace {
// Null when there is no form handler, no open user form, or a form of another type under that id.
CAppUserForm* userFormOf(const CKVFForm* form) {
  CKVFFormHandler* forms = AppFormsOf(form);
  return forms ? dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser)) : nullptr;
}

// A notice in the game's message box, above the screen that shows it.
void showNotice(const CKVFForm* from, uint16_t titleId, uint16_t textId) {
  // The box has to be open before its text can be set, because it is found again by its id.
  if (AppOpenScreen(from, kAppFormGameOk, 0) < 0) return;
  CKVFFormHandler* forms = AppFormsOf(from);
  auto* box = dynamic_cast<CAppGameOkForm*>(forms ? forms->findForm(kAppFormGameOk) : nullptr);
  CKVFResourceManager* strings = from->getResourceManager();
  if (!box || !strings) return;
  char16_t title[CAppGameOkForm::kTextSize] = {};
  char16_t text[CAppGameOkForm::kTextSize] = {};
  strings->getString(titleId, title, CAppGameOkForm::kTextSize);
  strings->getString(textId, text, CAppGameOkForm::kTextSize);
  box->setMessage(title, text);
}
}  // namespace

// A confirmation passes itself as the third argument, the slots screen passes null and is closed
// as the sender. All forms the save needs are checked before the notice opens, so that early
// return leaves no screen behind.
KVStatus AppSaveGameSequence(CKVFForm* from, int32_t slot, CKVFForm* confirmation) {
  CKVFFormHandler* forms = AppFormsOf(from);
  CKVFApplication* app = from ? from->getApplication() : nullptr;
  CAppPreferences* preferences = AppPreferencesOf(from);
  CAppUserForm* user = userFormOf(from);
  CKVFForm* root = forms ? forms->findForm(kAppFormGameRoot) : nullptr;
  if (!forms || !app || !user || !root) return kKVErrMissingOwner;
  AppOpenScreen(from, kAppFormSavingNotice, 0);
  CKVFForm* notice = forms->findForm(kAppFormSavingNotice);
  // The save below runs within this same call, so without drawing here the notice would not be
  // seen before the work is done.
  app->draw();
  if (confirmation) confirmation->markClosing();
  KVStatus st = user->saveGameToSlot(slot, root);
  // The user's database is written all the same: it holds the other slots.
  const KVStatus written = preferences ? user->saveProfile(preferences->getCurrentUser()) : kKVErrMissingOwner;
  // The first failure counts: an error from the slot is kept, and the database's status is taken
  // just when the slot was saved.
  if (st >= 0) st = written;
  if (!confirmation) from->markClosing();
  if (notice) notice->markClosing();
  if (st < 0) showNotice(from, kAppStringSaveFailedTitle, kAppStringSaveFailedText);
  app->draw();
  // After a confirmation the slots screen may still be open beneath it, and it has to go as well.
  if (confirmation) forms->closeForm(kAppFormSlots);
  return st;
}

// When the held game may not be replaced, this returns kKVOk with nothing opened or loaded, so
// success does not prove that a game was loaded.
KVStatus AppLoadGameIntoNewRoot(CKVFForm* from, int32_t slot) {
  CKVFFormHandler* forms = AppFormsOf(from);
  if (!forms) return kKVErrMissingOwner;
  // It stays until a game loaded here is saved.
  if (!forms->findForm(kAppFormGameRoot) && !AppMayReplaceHeldGame(from, u"Load the saved game here")) return kKVOk;
  KVStatus st = AppOpenScreen(from, kAppFormGameRoot, 1);
  CAppUserForm* user = userFormOf(from);
  CKVFForm* root = forms->findForm(kAppFormGameRoot);
  if (st >= 0) st = user && root ? user->loadGameFromSlot(slot, root, false) : kKVErrGeneral;
  if (st < 0) {
    // This also removes the new root with its partly loaded game. The title opens before the
    // failure page so that the page lies on top.
    forms->closeFormsAbove(kAppFormUser, 0);
    AppOpenScreen(from, kAppFormTitle, 0);
    AppOpenScreen(from, kAppFormLoadFailed, 0);
  }
  return st;
}

CAppSaveLoadSlotsForm::CAppSaveLoadSlotsForm() = default;
CAppSaveLoadSlotsForm::~CAppSaveLoadSlotsForm() = default;

std::u16string CAppSaveLoadSlotsForm::slotCaption(const char16_t* description) {
  // A whole description is wider than a slot in every mode: the button wraps
  // it, the name and its dash over the date.
  std::u16string text(description ? description : u"");
  // The last dash is the one before the date, so a name that contains " - " itself stays whole. In
  // "Mary - 3 May" the match is at 4, and the space at 6 becomes the line break; the length does
  // not change.
  const size_t dash = text.rfind(u" - ");
  if (dash != std::u16string::npos) text[dash + 2] = u'\n';
  return text;
}

int32_t CAppSaveLoadSlotsForm::slotOfGadget(uint16_t gadgetId) {
  // Gadget 4126 gives slot 0 and 4135 gives 9; 4125 and 4136 are outside and give 0.
  if (gadgetId < kFirstSlotGadget || gadgetId >= kFirstSlotGadget + kSlots) return 0;
  return gadgetId - kFirstSlotGadget;
}

KVStatus CAppSaveLoadSlotsForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_saveload_slots", st);
  // Any argument other than 1 means loading.
  m_mode = argument == 1 ? 1 : 0;
  setTitleFromResource(saving() ? kAppStringSaveTitle : kAppStringLoadTitle);
  if (CAppUserForm* user = userFormOf(this)) {
    char16_t emptyText[CAppUserForm::kDescriptionSize] = {};
    char16_t unreadableText[CAppUserForm::kDescriptionSize] = {};
    if (getResourceManager()) {
      getResourceManager()->getString(kAppStringEmptySlot, emptyText, CAppUserForm::kDescriptionSize);
      getResourceManager()->getString(kAppStringUnreadableSlot, unreadableText, CAppUserForm::kDescriptionSize);
    }
    for (int i = 0; i < kSlots; ++i) {
      // Size 0 covers both an empty slot and one that could not be read; slotUnreadable tells them
      // apart.
      if (!user->slot(i).size) {
        setGadgetText(uint16_t(kFirstSlotGadget + i), user->slotUnreadable(i) ? unreadableText : emptyText);
        continue;
      }
      const std::u16string caption = slotCaption(user->slot(i).description);
      setGadgetText(uint16_t(kFirstSlotGadget + i), caption.c_str());
    }
  }
  return kKVOk;
}

int32_t CAppSaveLoadSlotsForm::onGadgetEvent(const GadgetEvent& event) {
  // This must come before slotOfGadget, which would turn gadget 2 into slot 0.
  if (event.gadgetId == 2) {
    markClosing();
    return kKVNotHandled;
  }
  const int32_t slot = slotOfGadget(event.gadgetId);
  CAppUserForm* user = userFormOf(this);
  CKVFFormHandler* forms = AppFormsOf(this);
  if (!user || !forms) return kKVNotHandled;
  const bool used = user->slot(slot).size != 0;
  const bool unreadable = !used && user->slotUnreadable(slot);
  // What could not be read is still the player's: saving over it asks first.
  const bool taken = used || unreadable;
  const bool gameRunning = forms->findForm(kAppFormGameRoot) != nullptr;
  // Saving into an empty slot without a running game does nothing, and neither does loading an
  // empty slot. A running game is put at risk by loading, so that asks first.
  if (saving()) {
    if (taken) AppOpenScreen(this, kAppFormSaveConfirm, uint32_t(slot));
    else if (gameRunning) (void)AppSaveGameSequence(this, slot, nullptr);  // it reports its own failure to the player
  } else if (unreadable) {
    showNotice(this, kAppStringLoadRefusedTitle, kAppStringLoadRefusedText);
  } else if (used) {
    if (gameRunning) AppOpenScreen(this, kAppFormLoadConfirm, uint32_t(slot));
    else (void)AppLoadGameIntoNewRoot(this, slot);  // it reports its own failure to the player
  }
  return kKVNotHandled;
}

int32_t CAppSaveLoadSlotsForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
