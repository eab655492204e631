// The customs inspection (form 4070): opened by the port when the captain
// arrives with wine or tobacco where that good is forbidden this month. An
// officer with a name and face of his own searches the ship; whether he finds
// the goods depends on the catch chance (game modifier 15, which items can
// lower). Found goods are taken without payment.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/contraband_ids.h"
#include "game/screens/common/app_escape_answer.h"

class COBJNpc;

class CAppContrabandForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: its one answer.
  uint16_t escapeAnswer() const override { return kOk; }
  enum Gadget : uint16_t {
    kOk = layout_ids::contraband::kOk,
    kPortrait = layout_ids::contraband::kPortrait,
    kText = layout_ids::contraband::kText
  };
  static constexpr uint16_t kPortraitGround = 2200;
  static constexpr int32_t kInspectionSound = 4009;
  enum Outcome : uint8_t { kNotInspected, kCertain, kCaught, kMissed };

  CAppContrabandForm();
  // Deletes the officer.
  ~CAppContrabandForm() override;

  // The inspection, on opening.
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  // The officer's face over the portrait ground.
  void onDraw() override;

  void inspect();
  // Empties the captain's wine and tobacco holds where this port forbids them.
  void confiscate();

  Outcome outcome() const { return m_outcome; }
  const COBJNpc* officer() const { return m_officer; }

 private:
  COBJNpc* m_officer = nullptr;  // owned
  Outcome m_outcome = kNotInspected;
};
