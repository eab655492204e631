// What the three storm dialogs (layout 105) share: a title and a random text
// of the storm's outcome, both set whenever the dialog opens (a restored one
// draws a new text), and an OK that lets the map go on. Each outcome is its
// own class, saved by its own name with the user's screens.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/map_notices_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/common/app_escape_answer.h"

class CAppMapVoyage;

class CAppMapStormForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: its one answer.
  uint16_t escapeAnswer() const override { return kAppGadgetOk; }
  static constexpr uint16_t kFormId = kAppFormMapStorm;
  static constexpr uint16_t kTextGadget = layout_ids::map_notices::kText;
  static constexpr int kTextSize = 1000;

  ~CAppMapStormForm() override;

  // Nothing of the dialog's own is saved.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  // Opened (also when restored): the title and a fresh text. Every event is
  // handled.
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  const char16_t* text() const { return m_text; }

 protected:
  CAppMapStormForm(const char* name, uint16_t titleString, char tableDigit);
  // OK: what the outcome does to the voyage.
  virtual void onOk(CAppMapVoyage* map) = 0;
  // The drawn text before it is set; the lost-in-storm dialog names the port.
  virtual void completeText(CAppMapVoyage*) {}

  char16_t m_text[kTextSize] = {};

 private:
  void fill();
  uint16_t m_titleString;
  char m_tableDigit;  // sT5n
};
