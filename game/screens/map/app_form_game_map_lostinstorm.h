// Blown off course (105, "frmMapLIS"): the storm drove the ship to another
// port, named in the text; OK ends the voyage there.
#pragma once
#include "game/layout_ids/map_notices_ids.h"
#include "game/screens/map/app_form_game_map_storm.h"

class CAppMapLostInStormForm : public CAppMapStormForm {
 public:
  static constexpr const char* kObjectName = "frmMapLIS";
  static constexpr uint16_t kTitleString = layout_ids::map_notices::kStringLostInStormTitle;
  CAppMapLostInStormForm();
  ~CAppMapLostInStormForm() override;

 protected:
  void onOk(CAppMapVoyage* map) override;
  void completeText(CAppMapVoyage* map) override;
};
