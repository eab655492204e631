// The building menu (3440): one button per building of the port where the
// captain is; each enters its building through the port screen beneath, as
// a tap on the building would.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/building_menu_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/common/app_escape_answer.h"

class CKVFGraphics;

class CAppBuildingMenuForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  static constexpr uint16_t kFormId = kAppFormBuildingMenu;
  static constexpr uint16_t kClose = layout_ids::building_menu::kClose;
  static constexpr uint16_t kFirstButton = layout_ids::building_menu::kFirstButton;
  static constexpr int kButtons = 7;

  CAppBuildingMenuForm();
  ~CAppBuildingMenuForm() override;

  // -50 (reported) without the graphics; the buttons of the buildings the
  // port lacks are removed.
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
  // Escape: Close.
  uint16_t escapeAnswer() const override { return kClose; }

  // The building kind of button 3441 + i (tavern, shipyard, bank, lender,
  // governor, warehouse, market); 0xFF for any other gadget.
  static uint8_t kindOfButton(uint16_t gadgetId);

 private:
  CKVFGraphics* m_graphicsLink = nullptr;
};
