// The game's one message box (1150, "frmOK"): a title, a message and OK. It
// is saved with the user's screens, texts included, and comes back centred.
#pragma once
#include "framework/kvf_form.h"

class CAppGameOkForm : public CKVFForm {
 public:
  static constexpr int kTextSize = 625;
  static constexpr uint16_t kMessageGadget = 20;
  static constexpr uint16_t kOkGadget = 1;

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
