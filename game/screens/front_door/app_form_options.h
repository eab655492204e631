// The options (1500): the audio screen (1501, only with an audio device),
// the display screen (1502) and back (1).
#pragma once
#include "framework/kvf_form.h"

class CAppOptionsForm : public CKVFForm {
 public:
  CAppOptionsForm();
  ~CAppOptionsForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
};
