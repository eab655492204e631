// The shipyard (2300), building kind 4: the yard's name, the shipwright
// standing in the yard with a greeting, and the ways to hull repair (4003),
// the ship for sale (4000) and the guns and shot (3700); in a story game
// the task button while someone waits here.
#pragma once
#include <cstdint>
#include "game/layout_ids/shipyard_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_ship_screen.h"

class CAppShipyardForm : public CAppShipScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormShipyard;
  static constexpr uint8_t kBuildingKind = 4;
  static constexpr int32_t kKeeperKind = 3;
  enum Gadget : uint16_t {
    kLeave = layout_ids::shipyard::kLeave,
    kRepair = layout_ids::shipyard::kRepair,
    kBuy = layout_ids::shipyard::kBuy,
    kGuns = layout_ids::shipyard::kGuns,
    kGreeting = layout_ids::shipyard::kGreeting,
    kTaskButton = layout_ids::shipyard::kTaskButton,
  };
  static constexpr uint16_t kPortraitGround = 2200;

  CAppShipyardForm();
  ~CAppShipyardForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // The shipwright over the portrait ground, whenever its place is redrawn.
  void onDraw() override;

 private:
  KVStatus fill();
};
