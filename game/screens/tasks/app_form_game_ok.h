// The game's one message box (1150, "frmOK"): a title, a message and OK. It
// is saved with the user's screens, texts included, and comes back centred.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/game_ok_ids.h"
#include "game/screens/common/app_escape_answer.h"

class CAppGameOkForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: its OK.
  uint16_t escapeAnswer() const override { return kOkGadget; }
  static constexpr int kTextSize = 625;
  static constexpr uint16_t kMessageGadget = layout_ids::game_ok::kMessage;
  static constexpr uint16_t kOkGadget = layout_ids::game_ok::kOk;

  CAppGameOkForm();
  ~CAppGameOkForm() override;

  // title none keeps the layout's title. Texts are cut to 624 characters.
  void setMessage(const char16_t* title, const char16_t* message);
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  const char16_t* title() const { return m_title; }
  const char16_t* message() const { return m_message; }

 private:
  char16_t m_title[kTextSize] = {};
  char16_t m_message[kTextSize] = {};
};
