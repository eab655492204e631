// A special weapon's information (layout 3656, argument weapon id 768..771:
// cannonball, fire pot, chain shot, voodoo doll), opened from the guns and
// ammunition screen.
#pragma once
#include "game/screens/info/app_info_screen.h"

class CAppWeaponInfoForm : public CAppInfoScreen {
 public:
  static constexpr uint16_t kFirstWeapon = 768, kLastWeapon = 771;
  static constexpr uint16_t kFirstTitle = 2750, kFirstText = 2780;

  CAppWeaponInfoForm();
  ~CAppWeaponInfoForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
};
