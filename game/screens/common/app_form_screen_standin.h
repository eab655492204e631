// Stands in for a screen of the port that is not built yet (a building, the
// items, the log, the hold ...): one sheet, shared by all of them, that
// names the screen and, for a building, the building of this port, and goes
// back with its button. It carries the id of the screen it stands for, so
// the port and its menus find it as that screen; it has no object name, so
// it is not kept with the user's screens.
#pragma once
#include "game/screens/common/app_form_standin.h"

class CAppScreenStandInForm : public CAppStandInForm {
 public:
  static constexpr uint16_t kLayoutId = 2705;
  enum Gadget : uint16_t { kName = 21, kText = 22 };

  // kind: the building kind 0..6 it stands for, 0xFF for another screen.
  CAppScreenStandInForm(uint8_t kind);
  ~CAppScreenStandInForm() override;

  // Loads the shared sheet and takes formId as its own.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;

  // The title and the line of the screen a form id names; 0 for none.
  struct Texts {
    uint16_t title, line;
  };
  static Texts textsOf(uint16_t formId);

 private:
  uint8_t m_kind;
};
