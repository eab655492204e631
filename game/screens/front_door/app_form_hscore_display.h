// The high-score screen (1300): five rows of rank, name and score drawn from
// the application's table; any tap, key or button leaves for a fresh title.
#pragma once
#include "framework/kvf_form.h"

class CKVFHighscores;

class CAppHScoreDisplayForm : public CKVFForm {
 public:
  static constexpr int kRows = 5;

  CAppHScoreDisplayForm();
  ~CAppHScoreDisplayForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onKey(const KeyEvent& event) override;
  int32_t onPen(const PenEvent& event, int16_t x, int16_t y) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  void onDrawBackground() override;
  void onDraw() override;

  // The three texts of row r (0..4); false when the table has no such entry.
  bool rowTexts(int r, char16_t* rank, char16_t* name, char16_t* score, size_t capacity) const;

 private:
  int32_t leave();
  CKVFHighscores* m_scores = nullptr;
};
