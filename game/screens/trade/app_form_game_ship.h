// The ship status screen (2750), opened from the port menu: the ship's
// name, drawing and class, its hull, hold, guns and reload with how far the
// captain's items move them, the fitting it carries and the special shot
// aboard.
#pragma once
#include <cstdint>
#include "game/model/app_ids.h"
#include "game/screens/trade/app_ship_screen.h"

class CAppShipForm : public CAppShipScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormShip;
  enum Gadget : uint16_t {
    kBack = 1,
    kHull = 25,
    kHold = 26,
    kCannons = 27,
    kReload = 28,
    kFitting = 29,
    kWeaponsHeading = 3550,
    kWeaponsColumn = 3551,
    kFirstWeaponName = 3552,  // fire pots, chain shot, voodoo dolls
    kFirstWeaponCount = 3555,
    kClassName = 3558,
  };
  static constexpr uint16_t kStringCannonsOf = 2255;
  static constexpr uint16_t kFirstWeaponString = 2751;

  CAppShipForm();
  ~CAppShipForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 private:
  KVStatus fill();
};
