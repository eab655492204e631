// The title (1000, "frmtitle"): the sea chart with the game's cartouche, the
// in-game panel's frame and the title music. It opens its menu by itself once, and grants the bonus
// captains to the user named QUARTERMAN.
#pragma once
#include "framework/kvf_form.h"

class CKVFGraphics;
class COBJHUD;

class CAppTitleForm : public CKVFForm {
 public:
  static constexpr uint16_t kBlobSet = 5;
  static constexpr uint16_t kCartouche = 400;
  static constexpr uint16_t kLoadBarSet = 400;
  static constexpr int16_t kMusicTrack = 2;
  static constexpr uint16_t kMenuItemOpenMenu = 1005;
  static constexpr const char16_t* kBonusName = u"QUARTERMAN";

  CAppTitleForm();
  ~CAppTitleForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  [[nodiscard]] KVStatus onUpdate() override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
  void onDrawBackground() override;
  void onDraw() override;

  bool menuOpened() const { return m_menuOpened != 0; }
  const COBJHUD* panel() const { return m_panel; }
  // Exact comparison, case included.
  static bool isBonusName(const char16_t* name);

 private:
  CKVFGraphics* m_titleGraphics = nullptr;
  bool m_holdsBlobSet = false;
  uint8_t m_menuOpened = 0;
  COBJHUD* m_panel = nullptr;  // owned
};
