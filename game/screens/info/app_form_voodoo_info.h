// A doll of the travelling trader (layout 3656, argument its item id): the
// doll's name, the doll picture and the trader's words about it, opened from
// the trader's buy screen.
#pragma once
#include "game/screens/info/app_info_screen.h"

class CAppVoodooInfoForm : public CAppInfoScreen {
 public:
  CAppVoodooInfoForm();
  ~CAppVoodooInfoForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  // The opening's status: a picture that did not load leaves the text out.
  KVStatus fillStatus() const { return m_fillStatus; }

 private:
  KVStatus m_fillStatus = kKVOk;
};
