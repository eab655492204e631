// Stands in for the port (2700, "frmport") until the port is built: it shows
// the captain, the port where the ship lies, the date and the purse, opens
// the game menu, and lets a week pass as a voyage would, so that a running
// game can be seen and moved on.
#pragma once
#include "framework/kvf_form.h"

class CAppGameForm;

class CAppPortStandInForm : public CKVFForm {
 public:
  static constexpr const char* kObjectName = "frmport";
  enum Gadget : uint16_t { kCaptain = 21, kPort = 22, kDate = 23, kMoney = 24, kMenu = 30, kWeek = 31, kSave = 32, kLoad = 33 };
  // The lines' patterns, as the layout gives them.
  enum Text : uint16_t { kCaptainText = 6301, kPortText = 6302, kDateText = 6303, kMoneyText = 6304 };

  static constexpr uint16_t kLayoutId = 2706;

  CAppPortStandInForm();
  ~CAppPortStandInForm() override;

  // Loads its own sheet and takes formId (2700) as its own.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;

  // Nothing of its own is saved: the lines are filled again from the world.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

  // Fills the four lines from the running game.
  void refresh();

 private:
  CAppGameForm* game() const;
  void setLine(uint16_t gadget, uint16_t pattern, const char16_t* a, const char16_t* b, const char16_t* c);
};
