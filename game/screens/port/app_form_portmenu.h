// The port menu (3506), opened by the panel's button on the port: the way
// to the building menu, the items, the tasks, the hold, the log and the
// ship. The building menu replaces it; the other screens open above it.
// Saving, loading and the game's other commands are items of its menu, which
// the application carries out.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/port_menu_ids.h"
#include "game/model/app_ids.h"

class CKVFGraphics;

class CAppPortMenuForm : public CKVFForm {
 public:
  static constexpr uint16_t kFormId = kAppFormPortMenu;
  enum Gadget : uint16_t {
    kUnused = layout_ids::port_menu::kUnused,
    kBuildings = layout_ids::port_menu::kBuildings,
    kItems = layout_ids::port_menu::kItems,
    kTasks = layout_ids::port_menu::kTasks,
    kHold = layout_ids::port_menu::kHold,
    kLog = layout_ids::port_menu::kLog,
    kShip = layout_ids::port_menu::kShip,
    kClose = layout_ids::port_menu::kClose,
  };

  CAppPortMenuForm();
  ~CAppPortMenuForm() override;

  // -50 (reported) without the graphics; the layout's 3498 is never shown.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;

  // The screen a menu button opens (0: none), the hold by the goods unlocked.
  static uint16_t screenOf(uint16_t gadgetId, const uint8_t unlocked[10]);

 private:
  CKVFGraphics* m_graphicsLink = nullptr;
};
