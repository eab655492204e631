// The task offer (4162): what the player can say to the task characters
// waiting in the building just entered, one line each; choosing a line runs
// that task on. The argument is the building kind, and above it (x 256) the
// page shown. It has no object name, so it is not kept with the user's
// screens. Each line stands on a plate a few rows tall and is broken into
// rows where it is wider than the plate, so that it reads whole; more lines
// than the screen holds are paged, a few lines and "More" to a page.
#pragma once
#include <cstdint>

#include "framework/kvf_form.h"
#include "game/layout_ids/task_ask_ids.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/screens/common/app_escape_answer.h"

class CAppTaskAskForm : public CKVFForm, public CAppEscapeAnswer {
 public:
  // Escape: its Say nothing.
  uint16_t escapeAnswer() const override { return kBack; }
  static constexpr uint16_t kFirstLine = layout_ids::task_ask::kFirstLine;
  static constexpr int kLines = COBJTasksManager::kDialogueEntries;
  static constexpr uint16_t kBack = layout_ids::task_ask::kBack;
  // Lines the screen shows at once, and those of a page where they are
  // paged: the page's last row leads on.
  static int screenLines();
  static int pageLines() { return screenLines() - 1; }
  static constexpr uint16_t kMoreString = layout_ids::task_ask::kMoreString;

  CAppTaskAskForm();
  ~CAppTaskAskForm() override;

  [[nodiscard]] KVStatus load(uint16_t formId, uint32_t argument) override;
  int32_t onFormEvent(const FormEvent& event) override;
  int32_t onGadgetEvent(const GadgetEvent& event) override;
  int32_t onMenuEvent(const MenuEvent& event) override;

  uint8_t building() const { return m_building; }
  uint8_t page() const { return m_page; }
  // The entry a line gadget says on this page; -1 for none (or "More").
  int entryOf(uint16_t gadgetId) const;

 private:
  void setLine(uint16_t id, const char16_t* text);
  bool paged() const { return m_pages > 1; }

  uint8_t m_building = 0;
  uint8_t m_page = 0;
  uint8_t m_pages = 1;
  COBJTasksManager::DialogueEntry m_entries[kLines] = {};
};
