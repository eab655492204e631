#include "game/screens/tasks/app_form_task_ask.h"

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_form_game.h"
#include "game/model/app_layout_tables.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_task_ask";
constexpr uint16_t kLineFont = 0;
}  // namespace

int CAppTaskAskForm::screenLines() {
  const int lines = AppLayoutValue(kLayoutTaskOfferPageLines);
  return lines < 2 ? 2 : lines > kLines ? kLines : lines;
}

void CAppTaskAskForm::setLine(uint16_t id, const char16_t* text) {
  auto* button = dynamic_cast<CKVFGadgetButton*>(getGadget(id));
  if (!button) return;
  // A line wider than its plate breaks at the last space of its first row;
  // the button wraps the rest in the rows below (its caption then holds a
  // line feed). The room leaves the plate's ends and the tile a caption may
  // round up to.
  char16_t shown[COBJTasksManager::kTextCapacity] = {};
  KVFWStrCopy(shown, COBJTasksManager::kTextCapacity, text);
  CKVFFontManager* fonts = getFontManager();
  const int32_t room = button->getFixedWidth() - 4 * AppLayoutValue(kLayoutUiMargin);
  if (fonts && room > 0 && fonts->getTextWidth(shown, kLineFont) > room) {
    const int16_t row = fonts->fitText(shown, 0, int16_t(room), kLineFont, false);
    if (row > 0 && row < COBJTasksManager::kTextCapacity && shown[row] == u' ') shown[row] = u'\n';
  }
  setGadgetText(id, shown);
}

CAppTaskAskForm::CAppTaskAskForm() {
  for (auto& e : m_entries) e.taskIndex = -1;
}

CAppTaskAskForm::~CAppTaskAskForm() = default;

KVStatus CAppTaskAskForm::load(uint16_t formId, uint32_t argument) {
  m_building = uint8_t(argument);
  m_page = uint8_t(argument >> 8);
  const KVStatus st = CKVFForm::load(formId, argument);
  return st < 0 ? KVF_FAIL(kSource, st) : kKVOk;
}

int32_t CAppTaskAskForm::onFormEvent(const FormEvent& event) {
  if (event.type != kFormEventOpened) return kKVHandled;
  COBJTasksManager* tasks = AppStoryTasksOf(this);
  const CAppGameForm* game = AppGameOf(this);
  // A conversation gone meanwhile leaves no line: only the way back remains.
  const bool any = tasks && game && tasks->getDialoguesAt(game->getCurrentPort(), int8_t(m_building), m_entries);
  if (!any)
    for (auto& e : m_entries) e.taskIndex = -1;
  int lines = 0;
  for (const auto& e : m_entries) lines += e.taskIndex != -1;
  m_pages = uint8_t(lines > screenLines() ? (lines + pageLines() - 1) / pageLines() : 1);
  if (m_page >= m_pages) m_page = 0;
  if (!paged()) {
    for (int i = 0; i < kLines; ++i) {
      const uint16_t id = uint16_t(kFirstLine + i);
      if (m_entries[i].taskIndex == -1) removeGadget(id);
      else setLine(id, m_entries[i].text);
    }
    return kKVHandled;
  }
  // A page of lines, its last row leading to the next page.
  for (int i = 0; i < kLines; ++i) {
    const uint16_t id = uint16_t(kFirstLine + i);
    const int entry = entryOf(id);
    if (entry >= 0) setLine(id, m_entries[entry].text);
    else if (i == pageLines()) {
      char16_t more[64] = {};
      if (m_resourceManager) m_resourceManager->getString(kMoreString, more, 64);
      setLine(id, more);
    } else removeGadget(id);
  }
  return kKVHandled;
}

int CAppTaskAskForm::entryOf(uint16_t gadgetId) const {
  const int row = int(gadgetId) - kFirstLine;
  if (row < 0 || row >= kLines) return -1;
  if (!paged()) return m_entries[row].taskIndex != -1 ? row : -1;
  if (row >= pageLines()) return -1;
  const int entry = m_page * pageLines() + row;
  return entry < kLines && m_entries[entry].taskIndex != -1 ? entry : -1;
}

int32_t CAppTaskAskForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId == kBack) {
    markClosing();
    return kKVHandled;
  }
  if (event.gadgetId < kFirstLine || event.gadgetId >= kFirstLine + kLines) return kKVNotHandled;
  if (paged() && event.gadgetId == kFirstLine + pageLines()) {
    // "More": the same offer on its next page, the first after the last.
    markClosing();
    (void)AppOpenScreen(this, getFormId(), uint32_t(m_building) | uint32_t((m_page + 1) % m_pages) << 8);
    return kKVHandled;
  }
  // Two lines that read alike both run the first task that says it.
  const int entry = entryOf(event.gadgetId);
  const char16_t* said = entry >= 0 ? m_entries[entry].text : nullptr;
  int16_t task = -1;
  for (int i = 0; i < kLines && task == -1 && said; ++i)
    if (m_entries[i].taskIndex != -1 && KVFWStrCompare(m_entries[i].text, said) == 0) task = m_entries[i].taskIndex;
  markClosing();
  if (task != -1)
    if (COBJTasksManager* tasks = AppStoryTasksOf(this)) tasks->runTask(task);
  return kKVHandled;
}

int32_t CAppTaskAskForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
