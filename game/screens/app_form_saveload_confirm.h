// The confirmations of the slot screen: overwrite a used slot (1350, and
// 1125 for slot 0 from the application's command), or replace the running
// game by a saved one (1351). 2 cancels, 6 leaves for the title.
#pragma once
#include "framework/kvf_form.h"

class CAppSaveConfirmForm : public CKVFForm {
 public:
  CAppSaveConfirmForm();
  ~CAppSaveConfirmForm() override;
  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t slot() const { return m_slot; }

 private:
  int32_t m_slot = 0;
};

class CAppLoadConfirmForm : public CKVFForm {
 public:
  CAppLoadConfirmForm();
  ~CAppLoadConfirmForm() override;
  KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

 private:
  int32_t m_slot = 0;
};
