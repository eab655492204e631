// A week lost in the storm (105, "frmMapLTS"): OK lets the week pass, then
// the voyage goes on.
#pragma once
#include "game/layout_ids/map_notices_ids.h"
#include "game/screens/map/app_form_game_map_storm.h"

class CAppMapLostTurnInStormForm : public CAppMapStormForm {
 public:
  static constexpr const char* kObjectName = "frmMapLTS";
  static constexpr uint16_t kTitleString = layout_ids::map_notices::kStringLostTurnTitle;
  CAppMapLostTurnInStormForm();
  ~CAppMapLostTurnInStormForm() override;

 protected:
  void onOk(CAppMapVoyage* map) override;
};
