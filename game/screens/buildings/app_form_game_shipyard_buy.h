// The ship for sale (4000): the port's offer with its drawing, class, hull,
// hold, guns, reload, the fitting that comes with it, its price and the
// purse. Buying pays the price and replaces the captain's ship and its
// fitting; guns, shot and cargo stay aboard, and the port will not let the
// ship sail while they are more than she carries. Buy is offered only while
// the purse covers the price.
#pragma once
#include <cstdint>
#include "game/layout_ids/shipyard_buy_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_ship_screen.h"

class CAppShipYardBuyForm : public CAppShipScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormShipForSale;
  enum Gadget : uint16_t {
    kBuy = layout_ids::shipyard_buy::kBuy,
    kBack = layout_ids::shipyard_buy::kBack,
    kPurse = layout_ids::shipyard_buy::kPurse,
    kHull = layout_ids::shipyard_buy::kHull,
    kHold = layout_ids::shipyard_buy::kHold,
    kCannons = layout_ids::shipyard_buy::kCannons,
    kReload = layout_ids::shipyard_buy::kReload,
    kFitting = layout_ids::shipyard_buy::kFitting,
    kClassName = layout_ids::shipyard_buy::kClassName,
    kPrice = layout_ids::shipyard_buy::kPrice,
  };
  static constexpr int32_t kSoundBought = 4004;

  CAppShipYardBuyForm();
  ~CAppShipYardBuyForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  // Pays and takes the ship when the purse covers the price: true when it
  // was bought (the screen then closes); else nothing changes.
  bool buyShip();

  uint32_t price() const { return m_price; }
  uint16_t shipType() const { return m_shipType; }

 private:
  KVStatus fill();

  uint32_t m_price = 0;
  uint16_t m_shipType = 0;
  uint16_t m_hull = 0;
  uint16_t m_hold = 0;
  uint8_t m_cannons = 0;
  uint8_t m_reload = 0;
  uint16_t m_item = 0;
  char16_t m_name[41] = {};
};
