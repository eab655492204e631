/*
 * Asks for confirmation before a slot is saved or loaded. Both forms take their slot from the load
 * argument, share one set of button answers and differ only in the action passed to answerButton.
 * That action runs only while the user form and a game are open. Menu events are passed on as
 * commands.
 */
#include "game/screens/app_form_saveload_confirm.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "game/screens/app_form_saveload_slots.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_screen_support.h"

namespace {
// The closing comes first, because a title opened before it would be closed along with the other
// forms above the user form.
void quitToTitle(CKVFForm* from) {
  AppCloseAboveUserForm(from);
  AppOpenScreen(from, kAppFormTitle, new (std::nothrow) CAppTitleForm(), 0);
}

bool userAndGameOpen(const CKVFForm* from) {
  CKVFFormHandler* forms = AppFormsOf(from);
  return forms && forms->findForm(kAppFormUser) && forms->findForm(kAppFormGameRoot);
}

// The buttons both confirmations share: 1 confirms, 2 cancels and 6 leaves
// for the title.
template <class Confirm>
void answerButton(CKVFForm* form, uint16_t gadgetId, Confirm confirm) {
  // Other gadget ids fall through without effect.
  if (gadgetId == 1) confirm();
  else if (gadgetId == 2) form->markClosing();
  else if (gadgetId == 6) quitToTitle(form);
}

// The slot of the argument; anything past the ten slots is slot 0.
int32_t slotOfArgument(uint32_t argument) { return argument < uint32_t(CAppSaveLoadSlotsForm::kSlots) ? int32_t(argument) : 0; }
}  // namespace

CAppSaveConfirmForm::CAppSaveConfirmForm() = default;
CAppSaveConfirmForm::~CAppSaveConfirmForm() = default;

KVStatus CAppSaveConfirmForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return reportFailure("app_form_saveload_confirm", __LINE__, st);
  // Argument 9 gives slot 9, while 10 or a negative number turned unsigned gives slot 0, so m_slot
  // stays in range.
  m_slot = slotOfArgument(argument);
  return kKVOk;
}

int32_t CAppSaveConfirmForm::onGadgetEvent(const GadgetEvent& event) {
  answerButton(this, event.gadgetId, [this] {
    // The form hands itself to the sequence as the last argument and does not mark itself for
    // closing here.
    if (userAndGameOpen(this)) AppSaveGameSequence(this, m_slot, this);
  });
  return kKVNotHandled;
}

int32_t CAppSaveConfirmForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }

CAppLoadConfirmForm::CAppLoadConfirmForm() = default;
CAppLoadConfirmForm::~CAppLoadConfirmForm() = default;

KVStatus CAppLoadConfirmForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return reportFailure("app_form_saveload_confirm", __LINE__, st);
  m_slot = slotOfArgument(argument);
  return kKVOk;
}

int32_t CAppLoadConfirmForm::onGadgetEvent(const GadgetEvent& event) {
  answerButton(this, event.gadgetId, [this] {
    if (!userAndGameOpen(this)) return;
    // The running game is thrown away first.
    AppCloseAboveUserForm(this);
    // The form is still used after the closing above, for its slot and as the starting point of
    // the load, so it must outlive that call; it marks itself for closing last.
    AppLoadGameIntoNewRoot(this, m_slot);
    markClosing();
  });
  return kKVNotHandled;
}

int32_t CAppLoadConfirmForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
