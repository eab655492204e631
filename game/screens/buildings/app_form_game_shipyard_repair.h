// Hull repair (4003): the ship's hull now and at most, its drawing, the
// points chosen with their price, and the purse. The points start at the
// whole damage; one more or fewer at a time; the chosen points or the whole
// damage are mended when the purse covers them, else nothing happens.
#pragma once
#include <cstdint>
#include "game/layout_ids/shipyard_repair_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/trade/app_ship_screen.h"

class CAppShipYardRepairForm : public CAppShipScreen {
 public:
  static constexpr uint16_t kFormId = kAppFormHullRepair;
  enum Gadget : uint16_t {
    kBack = layout_ids::shipyard_repair::kBack,
    kHull = layout_ids::shipyard_repair::kHull,
    kPurse = layout_ids::shipyard_repair::kPurse,
    kRepairAll = layout_ids::shipyard_repair::kRepairAll,
    kRepairChosen = layout_ids::shipyard_repair::kRepairChosen,
    kMore = layout_ids::shipyard_repair::kMore,
    kPoints = layout_ids::shipyard_repair::kPoints,
    kFewer = layout_ids::shipyard_repair::kFewer,
    kPrice = layout_ids::shipyard_repair::kPrice,
  };
  static constexpr uint16_t kStringPoints = layout_ids::shipyard_repair::kStringPoints;
  static constexpr uint16_t kStringPrice = layout_ids::shipyard_repair::kStringPrice;
  static constexpr int32_t kSoundRepaired = 4021;

  CAppShipYardRepairForm();
  ~CAppShipYardRepairForm() override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;

  // The two repairs: true when they mended and paid (the screen then closes).
  bool repairChosen();
  bool repairAll();
  void choose(int delta);

  uint16_t damage() const { return m_damage; }
  uint16_t chosen() const { return m_chosen; }
  uint32_t pricePerPoint() const { return m_pricePerPoint; }
  uint64_t fullPrice() const { return m_fullPrice; }

 private:
  KVStatus fill();
  void showChoice();
  void showHull();
  void finish();

  uint32_t m_shipValue = 0;
  uint16_t m_shipType = 0;
  uint16_t m_chosen = 0;
  uint16_t m_damage = 0;
  uint16_t m_hull = 0;
  uint16_t m_maxHull = 0;
  uint32_t m_pricePerPoint = 0;
  uint64_t m_fullPrice = 0;
};
