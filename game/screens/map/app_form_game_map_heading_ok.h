// The heading confirmation (4150): "set sail for <port>?" above the sailing
// map, opened with the tapped port's id as argument. OK starts the voyage;
// cancel leaves the map idle with that port as its destination. It has no
// object name, so it is never saved with the user's screens.
#pragma once
#include "framework/kvf_form.h"
#include "game/layout_ids/map_notices_ids.h"
#include "game/model/app_ids.h"
#include "game/screens/common/app_escape_answer.h"

class CAppMapHeadingOKForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: Stay.
  uint16_t escapeAnswer() const override { return kAppGadgetCancel; }
  static constexpr uint16_t kFormId = kAppFormMapHeading;
  static constexpr uint16_t kTitleString = layout_ids::map_notices::kStringHeadingTitle;
  static constexpr uint16_t kTextString = layout_ids::map_notices::kStringHeadingText;
  static constexpr uint16_t kTextGadget = layout_ids::map_notices::kText;
  static constexpr int kTextSize = 101;  // the question, at most 100 characters

  CAppMapHeadingOKForm();
  ~CAppMapHeadingOKForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  const char16_t* text() const { return m_text; }

 private:
  char16_t m_text[kTextSize + 60] = {};  // room for the port's name
};
