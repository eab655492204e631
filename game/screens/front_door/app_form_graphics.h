// The display screen (1650): a ticked 1651 turns the weather effects off, a
// ticked 1652 the tips; 1 goes back to the options.
#pragma once
#include "framework/kvf_form.h"

class CAppPreferences;

class CAppGraphicsForm : public CKVFForm {
 public:
  static constexpr uint16_t kNoWeather = 1651;
  static constexpr uint16_t kNoTips = 1652;

  CAppGraphicsForm();
  ~CAppGraphicsForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

 private:
  void showState();
  CAppPreferences* m_preferences = nullptr;
};
