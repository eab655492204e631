// The victory screen (form 2901, "frmComWon"): opened by the battle with the
// loot (thousands of gold) as argument; tells what was won and, on OK, pays
// the loot and the gems and closes the battle.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/combat_won_ids.h"

class CAppGameForm;

class CAppCombatPlayerwonForm : public CKVFForm {
 public:
  static constexpr const char* kObjectName = "frmComWon";
  static constexpr uint16_t kText = layout_ids::combat_won::kText, kOk = layout_ids::combat_won::kOk;
  CAppCombatPlayerwonForm();
  ~CAppCombatPlayerwonForm() override;
  // u16 loot, u8 assault flag; read back after a restore opens it (the
  // gems come from the battle beneath, the 4-byte records of earlier builds
  // are read too).
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The page's picture over its parchment.
  void onDrawBackground() override;

  // Fills gadget 20 from the victory texts.
  void buildText();
  // Pays what was won, once.
  void pay();

  uint16_t m_loot = 0;
  uint8_t m_isAssault = 0;
  uint8_t m_gems = 0;
  uint8_t m_paid = 0;

 private:
  CAppGameForm* game() const;
};
