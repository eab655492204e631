// The character select (1800): the six captains, each with a button of the
// layout that names it, and the chosen one's biography; OK starts the game in the mode the
// new-game screen handed over, or opens the composer for the captain of the
// player's own. Captains 4 and 5 stay locked without the user's bonus flag.
// The screen has no object name: it is never saved with the user's screens.
#pragma once
#include <cstdint>
#include "framework/kvf_form.h"
#include "game/layout_ids/character_select_ids.h"

class CKVFGraphics;
class COBJHUD;
class COBJNpc;

class CAppCharacterSelectForm : public CKVFForm {
 public:
  static constexpr uint16_t kFirstCaptainButton = layout_ids::character_select::kFirstCaptainButton;  // + captain
  static constexpr uint16_t kTextList = layout_ids::character_select::kTextList;
  static constexpr uint16_t kOkButton = layout_ids::character_select::kOkButton;
  static constexpr uint16_t kCancelButton = layout_ids::character_select::kCancelButton;
  static constexpr uint16_t kMenuOk = 100;
  static constexpr uint16_t kMenuCancel = 101;
  static constexpr int8_t kOwnCaptain = 5;
  static constexpr int8_t kCaptainCount = 6;

  CAppCharacterSelectForm();
  ~CAppCharacterSelectForm() override;

  // Argument: the game mode (1 story, 0 free trade).
  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  [[nodiscard]] KVStatus onUpdate() override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onPen(const PenEvent& event, int16_t x, int16_t y) override;
  void onDraw() override;

  // The chosen captain's biography, or its locked text, as the list's one
  // item; -1 without the list.
  KVStatus showCharacter();
  // Captains 4 and 5 while the user has no bonus flag (no user form: locked).
  bool isLocked(int8_t captain) const;
  int8_t captain() const { return m_captain; }
  uint8_t gameMode() const { return m_gameMode; }
  const COBJHUD* panel() const { return m_panel; }

  // Closes every form above the user form, opens a new in-game root form
  // with the game mode and starts the game there with that captain (and the
  // composed character for captain 5). Shared with the composer.
  static KVStatus startGame(const CKVFForm* from, uint8_t gameMode, uint8_t captain, COBJNpc* composed);

 private:
  void chooseCaptain(int8_t captain);

  CKVFGraphics* m_selectGraphics = nullptr;
  int8_t m_captain = 0;
  uint8_t m_gameMode = 0;
  COBJHUD* m_panel = nullptr;  // owned
};
