// A good's information (layout 3656, argument goods id 614..623): its name,
// picture and description, opened from the trading screens' rows.
#pragma once
#include "game/screens/info/app_info_screen.h"

class CAppGoodsInfoForm : public CAppInfoScreen {
 public:
  CAppGoodsInfoForm();
  ~CAppGoodsInfoForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
};
