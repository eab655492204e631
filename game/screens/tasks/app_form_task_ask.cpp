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
constexpr char16_t kCutMark[] = u"...";
}  // namespace

void CAppTaskAskForm::setLine(uint16_t id, const char16_t* text, bool oneColumn) {
  auto* button = dynamic_cast<CKVFGadgetButton*>(getGadget(id));
  if (!button) return;
  if (oneColumn) {
    // From the first column's left edge to the second's right edge; where
    // the layout has one column this is that column.
    const int32_t first = AppLayoutValue(kLayoutTaskFirstColumnX), second = AppLayoutValue(kLayoutTaskSecondColumnX);
    button->setFixedWidth(uint16_t(second - first + AppLayoutValue(kLayoutTaskOfferLineWidth)));
    GadgetPlacement x = button->xPlacement();
    x.value = int16_t((first + second) / 2);
    setGadgetPlacement(id, x, button->yPlacement());
  }
  // A line wider than its button is cut with a mark: the lines of two
  // columns never run into each other.
  char16_t shown[COBJTasksManager::kTextCapacity] = {};
  KVFWStrCopy(shown, COBJTasksManager::kTextCapacity, text);
  CKVFFontManager* fonts = getFontManager();
  // The room leaves the button's end caps and the tile a caption may round up to.
  const int32_t room = button->getFixedWidth() - 4 * AppLayoutValue(kLayoutUiMargin);
  if (fonts && fonts->getTextWidth(shown, kLineFont) > room) {
    const int32_t markWidth = fonts->getTextWidth(kCutMark, kLineFont);
    uint16_t n = KVFWStrLen(shown);
    do {
      shown[--n] = 0;
    } while (n > 0 && fonts->getTextWidth(shown, kLineFont) + markWidth > room);
    KVFWStrCat(shown, COBJTasksManager::kTextCapacity, kCutMark);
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
  const bool twoColumns = AppLayoutValue(kLayoutTaskFirstColumnX) != AppLayoutValue(kLayoutTaskSecondColumnX);
  m_pages = uint8_t(twoColumns && lines > kColumnLines ? (lines + kPageLines - 1) / kPageLines : 1);
  if (m_page >= m_pages) m_page = 0;
  if (!paged()) {
    for (int i = 0; i < kLines; ++i) {
      const uint16_t id = uint16_t(kFirstLine + i);
      if (m_entries[i].taskIndex == -1) removeGadget(id);
      else setLine(id, m_entries[i].text, lines <= kColumnLines);
    }
    return kKVHandled;
  }
  // One column of whole lines, its last row leading to the next page.
  for (int i = 0; i < kLines; ++i) {
    const uint16_t id = uint16_t(kFirstLine + i);
    const int entry = entryOf(id);
    if (entry >= 0) setLine(id, m_entries[entry].text, true);
    else if (i == kPageLines) {
      char16_t more[64] = {};
      if (m_resourceManager) m_resourceManager->getString(kMoreString, more, 64);
      setLine(id, more, true);
    } else removeGadget(id);
  }
  return kKVHandled;
}

int CAppTaskAskForm::entryOf(uint16_t gadgetId) const {
  const int row = int(gadgetId) - kFirstLine;
  if (row < 0 || row >= kLines) return -1;
  if (!paged()) return m_entries[row].taskIndex != -1 ? row : -1;
  if (row >= kPageLines) return -1;
  const int entry = m_page * kPageLines + row;
  return entry < kLines && m_entries[entry].taskIndex != -1 ? entry : -1;
}

int32_t CAppTaskAskForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId == kBack) {
    markClosing();
    return kKVHandled;
  }
  if (event.gadgetId < kFirstLine || event.gadgetId >= kFirstLine + kLines) return kKVNotHandled;
  if (paged() && event.gadgetId == kFirstLine + kPageLines) {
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
