// The task offer (4162): what the player can say to the task characters
// waiting in the building just entered, one line each; choosing a line runs
// that task on. The argument is the building kind, and above it (x 256) the
// page shown. It has no object name, so it is not kept with the user's
// screens. Where the screen is low the layout sets the lines in two columns;
// as many as one column holds stand in one instead, across both columns, and
// more than that are paged, a few lines and "More" to a page, so that every
// line shows whole.
#pragma once
#include <cstdint>

#include "framework/kvf_form.h"
#include "game/model/tasks/app_object_tasks_manager.h"

class CAppTaskAskForm : public CKVFForm {
 public:
  static constexpr uint16_t kFirstLine = 4151;
  static constexpr int kLines = COBJTasksManager::kDialogueEntries;
  static constexpr uint16_t kBack = 1;
  // Lines a column holds where the lines stand in two.
  static constexpr int kColumnLines = 5;
  // Lines of a page where they are paged: the column's last row leads on.
  static constexpr int kPageLines = kColumnLines - 1;
  static constexpr uint16_t kMoreString = 6907;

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
  void setLine(uint16_t id, const char16_t* text, bool oneColumn);
  bool paged() const { return m_pages > 1; }

  uint8_t m_building = 0;
  uint8_t m_page = 0;
  uint8_t m_pages = 1;
  COBJTasksManager::DialogueEntry m_entries[kLines] = {};
};
