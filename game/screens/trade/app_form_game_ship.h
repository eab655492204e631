// The ship status screen (2750), opened from the port menu: the ship's
// name, drawing and class, its hull, hold, guns and reload with how far the
// captain's items move them, the fitting it carries and the special shot
// aboard.
#pragma once
#include <cstdint>
#include "game/layout_ids/ship_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_ship_screen.h"

class CAppShipForm : public CAppShipScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormShip;
  enum Gadget : uint16_t {
    kBack = layout_ids::ship::kBack,
    kHull = layout_ids::ship::kHull,
    kHold = layout_ids::ship::kHold,
    kCannons = layout_ids::ship::kCannons,
    kReload = layout_ids::ship::kReload,
    kFitting = layout_ids::ship::kFitting,
    kWeaponsHeading = layout_ids::ship::kWeaponsHeading,
    kWeaponsColumn = layout_ids::ship::kWeaponsColumn,
    kFirstWeaponName = layout_ids::ship::kFirstWeaponName,  // fire pots, chain shot, voodoo dolls
    kFirstWeaponCount = layout_ids::ship::kFirstWeaponCount,
    kClassName = layout_ids::ship::kClassName,
  };
  static constexpr uint16_t kStringCannonsOf = layout_ids::ship::kStringCannonsOf;
  static constexpr uint16_t kFirstWeaponString = layout_ids::ship::kFirstWeaponString;

  CAppShipForm();
  ~CAppShipForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

 private:
  KVStatus fill();
};
