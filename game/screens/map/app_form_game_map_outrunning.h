// The storm outrun (105, "frmMapORS"): OK lets the voyage go on.
#pragma once
#include "game/layout_ids/map_notices_ids.h"
#include "game/screens/map/app_form_game_map_storm.h"

class CAppMapOutRunningForm : public CAppMapStormForm {
 public:
  static constexpr const char* kObjectName = "frmMapORS";
  static constexpr uint16_t kTitleString = layout_ids::map_notices::kStringOutrunningTitle;
  CAppMapOutRunningForm();
  ~CAppMapOutRunningForm() override;

 protected:
  void onOk(CAppMapVoyage* map) override;
};
