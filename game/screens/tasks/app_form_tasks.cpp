/*
 * Pages through the running tasks of a story game, one slot to a page. The opened event picks the
 * last running slot, or turns the page into a plain notice without paging buttons when none runs,
 * and the two arrows then step the slot by one. The form itself keeps just the slot number; title
 * and journal are read from the tasks manager whenever a page is drawn.
 */
#include "game/screens/tasks/app_form_tasks.h"

#include "framework/kvf_events.h"
#include "framework/kvf_resource_manager.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr uint16_t kNoTaskTextSize = 600;
}  // namespace

CAppTasksForm::CAppTasksForm() = default;
CAppTasksForm::~CAppTasksForm() = default;

int32_t CAppTasksForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  const COBJTasksManager* tasks = AppStoryTasksOf(this);
  const int running = tasks ? tasks->runningCount() : 0;
  // The slot is worked out from the count, so running tasks must fill the slots from 0 without
  // gaps: with three running, slot 2 opens.
  if (running > 0) {
    show(running - 1);
    return kKVHandled;
  }
  m_slot = -1;
  char16_t text[kNoTaskTextSize] = {};
  if (getResourceManager()) getResourceManager()->getString(kStringNoTask, text, kNoTaskTextSize);
  setGadgetText(kTitle, text);
  for (int i = 0; i < kLines; ++i) setGadgetText(uint16_t(kFirstLine + i), u"");
  removeGadget(kNext);
  removeGadget(kPrevious);
  return kKVHandled;
}

void CAppTasksForm::show(int slot) {
  COBJTasksManager* tasks = AppStoryTasksOf(this);
  // The range is tested before the array is read; a bad or empty slot leaves both the page and
  // m_slot as they were.
  const COBJTask* task = tasks && slot >= 0 && slot < COBJTasksManager::kRunning ? tasks->m_runningTasks[slot] : nullptr;
  if (!task) return;
  m_slot = int8_t(slot);
  const int16_t index = task->m_taskIndex;
  char16_t text[COBJTasksManager::kTextCapacity] = {};
  tasks->getTaskTitle(index, text, COBJTasksManager::kTextCapacity);
  setGadgetText(kTitle, text);
  for (int i = 0; i < kLines; ++i) {
    const int16_t entry = tasks->getJournalEntry(index, i);
    // The buffer still holds the title or the line before, so without this an entry of -1 would
    // repeat old text instead of blanking its line.
    text[0] = 0;
    if (entry != -1) tasks->getDialogueText(uint16_t(entry), text, index);
    setGadgetText(uint16_t(kFirstLine + i), text);
  }
}

int32_t CAppTasksForm::onGadgetEvent(const GadgetEvent& event) {
  const COBJTasksManager* tasks = AppStoryTasksOf(this);
  auto holds = [tasks](int slot) {
    return tasks && slot >= 0 && slot < COBJTasksManager::kRunning && tasks->m_runningTasks[slot];
  };
  switch (event.gadgetId) {
    case kNext:
      // Past the last task the next slot is empty or out of range, and the tap changes nothing.
      if (holds(m_slot + 1)) show(m_slot + 1);
      return kKVNotHandled;
    case kPrevious:
      if (m_slot > 0 && holds(m_slot - 1)) show(m_slot - 1);
      return kKVNotHandled;
    case kBack:
      markClosing();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppTasksForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
