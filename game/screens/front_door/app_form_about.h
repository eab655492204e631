// The about screen (1900): version, build date and the years of the game;
// 1906 shows the build details, 1 closes.
#pragma once
#include "framework/kvf_form.h"

class CAppAboutForm : public CKVFForm {
 public:
  static constexpr uint16_t kVersionGadget = 1901;
  static constexpr uint16_t kBuildDateGadget = 1902;
  static constexpr uint16_t kYearsGadget = 1905;
  static constexpr uint16_t kDetailsGadget = 1906;

  CAppAboutForm();
  ~CAppAboutForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  // The years text for a first year: "first-current", or the year alone.
  static void yearsText(const char16_t* firstYear, char16_t* out, size_t capacity);
  // The compiler's build date ("Mmm dd yyyy") and time ("hh:mm:ss").
  static const char16_t* buildDate();
  static const char16_t* buildTime();
};
