/*
 * Shows the state of the running game in four text lines and offers buttons for the game menu, a
 * passing week, saving and loading. The form keeps no copy of the game: refresh reads captain,
 * port, calendar and purse anew, and setLine puts the values into patterns from the resources. It
 * runs when the form is opened or restored and after a week has passed. Saving and loading are not
 * done here but passed on as menu commands.
 */
#include "game/screens/app_form_port_standin.h"

#include <new>

#include "framework/kvf_form_handler.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/screens/app_form_gamemenu.h"
#include "game/screens/app_screen_support.h"

namespace {
constexpr size_t kLineSize = 200;
constexpr size_t kPartSize = 60;
}  // namespace

CAppPortStandInForm::CAppPortStandInForm() { setName(kObjectName); }
CAppPortStandInForm::~CAppPortStandInForm() = default;

// Succeeds without touching the stream, so the form adds no bytes to a saved game and expects none
// when one is read.
KVStatus CAppPortStandInForm::serialize(KVFStream&) { return kKVOk; }

KVStatus CAppPortStandInForm::load(uint16_t formId, uint32_t argument) {
  // Layout 2700 is the port's own; the stand-in keeps its sheet apart and
  // answers as the port.
  const KVStatus status = CKVFForm::load(kLayoutId, argument);
  // Only a successful load takes over the caller's id; forms looked up by the port's number then
  // find this one.
  if (status >= 0) m_formId = formId;
  return status;
}

// Looked up afresh at each use, so no pointer to the game outlives it here; null when no game is
// open.
CAppGameForm* CAppPortStandInForm::game() const {
  CKVFFormHandler* forms = AppFormsOf(this);
  return forms ? dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId)) : nullptr;
}

// The pattern's marks #a, #b and #c are replaced in that order. A null a empties its mark, while a
// null b or c leaves the mark as it stands, so pass null only for marks the pattern does not have.
void CAppPortStandInForm::setLine(uint16_t gadget, uint16_t pattern, const char16_t* a, const char16_t* b,
                                  const char16_t* c) {
  CKVFResourceManager* resources = getResourceManager();
  if (!resources) return;
  char16_t line[kLineSize] = {};
  resources->getString(pattern, line, kLineSize);
  // A line too long for the buffer is cut, which the label shows as it is.
  (void)KVFWStrReplace(line, kLineSize, u"#a", a ? a : u"");
  if (b) (void)KVFWStrReplace(line, kLineSize, u"#b", b);
  if (c) (void)KVFWStrReplace(line, kLineSize, u"#c", c);
  setGadgetText(gadget, line);
}

void CAppPortStandInForm::refresh() {
  CAppGameForm* g = game();
  // Before a captain exists the lines keep their former text.
  if (!g || !g->m_captain) return;
  const COBJCharacter* captain = g->m_captain;
  setLine(kCaptain, kCaptainText, captain->m_fullName, nullptr, nullptr);
  setLine(kPort, kPortText, g->getPortName(g->getCurrentPort()), nullptr, nullptr);
  // Without a calendar only the date line is left out; the purse below is still filled.
  if (const COBJDate* date = g->getCalendar(); date && getResourceManager()) {
    char16_t day[kPartSize] = {};
    char16_t suffix[kPartSize] = {};
    char16_t month[kPartSize] = {};
    char16_t year[kPartSize] = {};
    KVFIntToWStr(day, kPartSize, date->m_day);
    getResourceManager()->getString(date->m_daySuffixId, suffix, kPartSize);
    // The suffix is joined to the number before the pattern is filled: day 3 with the suffix text
    // "rd" goes in as "3rd".
    KVFWStrCat(day, kPartSize, suffix);
    getResourceManager()->getString(CAppGameForm::getMonthNameTextId(date->m_month), month, kPartSize);
    KVFIntToWStr(year, kPartSize, date->m_year);
    setLine(kDate, kDateText, day, month, year);
  }
  char16_t money[kPartSize] = {};
  g->formatMoney(captain->m_money, money, 1);
  setLine(kMoney, kMoneyText, money, nullptr, nullptr);
}

int32_t CAppPortStandInForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened || event.type == kFormEventRestored) refresh();
  return kKVHandled;
}

int32_t CAppPortStandInForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case kMenu: AppOpenScreen(this, kAppFormGameMenu, new (std::nothrow) CAppGameMenuForm(), 0); return kKVHandled;
    case kWeek:
      if (CAppGameForm* g = game()) g->endTurn();
      // Passing a week sends this form no opened or restored event, so the lines are renewed by
      // hand.
      refresh();
      return kKVHandled;
    case kSave:
    case kLoad: {
      // The application's save and load commands, as the port's menu gives them.
      MenuEvent command;
      // Built like a choice from the menu, so the buttons and the menu share one path for saving
      // and loading.
      command.kind = kMenuEventItemChosen;
      command.itemId = event.gadgetId == kSave ? kAppCommandSaveGame : kAppCommandLoadGame;
      AppPassCommand(this, command);
      return kKVHandled;
    }
    default: return kKVNotHandled;
  }
}
