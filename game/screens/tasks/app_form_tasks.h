// The tasks screen (3661): the running tasks one at a time, each with its
// title and journal, the newest line first. It opens on the task taken last.
#pragma once
#include <cstdint>

#include "framework/kvf_form.h"
#include "game/layout_ids/tasks_ids.h"

class CAppTasksForm : public CKVFForm {
 public:
  static constexpr uint16_t kTitle = 2503;
  static constexpr uint16_t kFirstLine = 4102;
  static constexpr int kLines = 10;
  static constexpr uint16_t kNext = 4112;
  static constexpr uint16_t kPrevious = 4113;
  static constexpr uint16_t kBack = 1;
  static constexpr uint16_t kStringNoTask = layout_ids::tasks::kStringNoTask;

  CAppTasksForm();
  ~CAppTasksForm() override;

  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  // The running slot shown, -1 with no task running.
  int8_t shownSlot() const { return m_slot; }

 private:
  void show(int slot);

  int8_t m_slot = -1;
};
