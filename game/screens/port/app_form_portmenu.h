// The port menu (3506), opened by the panel's button on the port: the way
// to the building menu, the items, the tasks, the hold, the log and the
// ship. The building menu replaces it; the other screens open above it.
// Saving, loading and the game menu also take its place, since each leaves
// the port as it was.
#pragma once
#include "framework/kvf_form.h"
#include "game/model/app_ids.h"

class CKVFGraphics;

class CAppPortMenuForm : public CKVFForm {
 public:
  static constexpr uint16_t kFormId = kAppFormPortMenu;
  enum Gadget : uint16_t {
    kUnused = 3498, kBuildings = 3499, kItems = 3500, kTasks = 3501, kHold = 3502, kLog = 3503, kShip = 3504,
    kClose = 1405, kGameMenu = 3509, kSave = 3510, kLoad = 3511,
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
