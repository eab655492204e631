// What the confirmations of the slot screen share: the slot of their
// argument (anything past the ten slots is slot 0) and the buttons: OK
// confirms, the way back cancels and "to title" leaves for the title.
#pragma once
#include "framework/kvf_form.h"
#include "game/model/app_ids.h"
#include "game/screens/common/app_escape_answer.h"

class CAppSlotConfirmForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: Cancel.
  uint16_t escapeAnswer() const override { return kAppGadgetCancel; }
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t slot() const { return m_slot; }

 protected:
  // The confirmed action.
  virtual void confirm() = 0;
  // The user form and a running game are both open.
  bool userAndGameOpen() const;

 private:
  int32_t m_slot = 0;
};
