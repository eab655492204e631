// The task box (4100, "frmTaskOK"): a task character's portrait and name,
// what the character says and the player's answer. Tapping the answer runs
// the task on. It is saved with the user's screens, character included, so
// a conversation left open comes back after a restart.
#pragma once
#include <cstdint>

#include "framework/kvf_form.h"
#include "game/layout_ids/task_ok_box_ids.h"
#include "game/screens/common/app_escape_answer.h"

class COBJNpc;

class CAppGameTaskOkBoxForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: its one answer.
  uint16_t escapeAnswer() const override { return kAnswerButton; }
  static constexpr const char* kObjectName = "frmTaskOK";
  static constexpr int kTextSize = 625;
  static constexpr uint16_t kPortraitFrame = layout_ids::task_ok_box::kPortraitFrame;
  static constexpr uint16_t kSpeechLabel = layout_ids::task_ok_box::kSpeechLabel;
  static constexpr uint16_t kAnswerButton = layout_ids::task_ok_box::kAnswerButton;
  static constexpr uint16_t kFramePicture = 2200;
  static constexpr uint16_t kStringDefaultAnswer = layout_ids::task_ok_box::kStringDefaultAnswer;

  CAppGameTaskOkBoxForm();
  ~CAppGameTaskOkBoxForm() override;

  // A copy of the character (none: no portrait) is kept; texts longer than
  // the box holds are cut. taskIndex -1: the answer only closes the box.
  void setTask(COBJNpc* character, const char16_t* speech, const char16_t* answer, int16_t taskIndex);
  void clear();
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;
  void onDraw() override;

  const char16_t* speech() const { return m_speech; }
  const char16_t* answer() const { return m_answer; }
  COBJNpc* character() const { return m_character; }
  int16_t taskIndex() const { return m_taskIndex; }

 private:
  void dropCharacter();
  COBJNpc* copyOf(COBJNpc* character);
  void fill();

  char16_t m_speech[kTextSize] = {};
  char16_t m_answer[kTextSize] = {};
  COBJNpc* m_character = nullptr;
  int16_t m_taskIndex = -1;
  uint8_t m_ownsCharacter = 0;
  uint8_t m_hasCharacter = 0;
  uint8_t m_savedOwns = 0;  // the flag as saved: set only for a character read back
};
