// The defeat screen (form 2902, "frmComDef"): the captain's final worth and
// rank title; OK ends the game and opens the title.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/combat_defeat_ids.h"

class COBJCharacter;

class CAppCombatPlayerDefeatForm : public CKVFForm {
 public:
  static constexpr const char* kObjectName = "frmComDef";
  static constexpr uint16_t kText = layout_ids::combat_defeat::kText, kOk = layout_ids::combat_defeat::kOk;
  CAppCombatPlayerDefeatForm();
  ~CAppCombatPlayerDefeatForm() override;
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The page's picture over its parchment.
  void onDrawBackground() override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  // The rank title's string for a final worth.
  static uint16_t rankStringFor(int64_t worth);
  // Money and savings less the debt.
  static int64_t finalWorth(const COBJCharacter& captain);
  void buildText();
};
