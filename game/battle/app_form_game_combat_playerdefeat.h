// The defeat screen (form 2902, "frmComDef"): the captain's final worth and
// rank title; OK ends the game and returns to the title.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"

class CAppCombatPlayerDefeatForm : public CKVFForm {
 public:
  static constexpr const char* kObjectName = "frmComDef";
  static constexpr uint16_t kText = 20, kOk = 1;
  CAppCombatPlayerDefeatForm();
  ~CAppCombatPlayerDefeatForm() override;
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  // The rank title's string for a final worth.
  static uint16_t rankStringFor(int64_t worth);
  void buildText();
};
