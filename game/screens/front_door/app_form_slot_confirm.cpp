/*
 * Shared behaviour of the slot confirmations: load keeps the slot, and OK calls the derived
 * class's confirm, which reads it through slot(). OK does not close the screen here, so confirm
 * has to see to that.
 */
#include "game/screens/front_door/app_form_slot_confirm.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "game/screens/front_door/app_form_saveload_slots.h"
#include "game/ui/app_screen_support.h"

KVStatus CAppSlotConfirmForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_slot_confirm", st);
  // 9 stays 9, while 10 or more becomes 0, so slot() is always a valid index from 0 to 9.
  m_slot = argument < uint32_t(CAppSaveLoadSlotsForm::kSlots) ? int32_t(argument) : 0;
  return kKVOk;
}

bool CAppSlotConfirmForm::userAndGameOpen() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms && forms->findForm(kAppFormUser) && forms->findForm(kAppFormGameRoot);
}

int32_t CAppSlotConfirmForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId == kAppGadgetOk) {
    confirm();
  } else if (event.gadgetId == kAppGadgetCancel) {
    markClosing();
  } else if (event.gadgetId == kAppGadgetToTitle) {
    AppCloseAboveUserForm(this);
    AppOpenScreen(this, kAppFormTitle, 0);
  }
  return kKVNotHandled;
}

int32_t CAppSlotConfirmForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
