/*
 * Carries a storm dialog from opening to OK. The opened event fills in the title and a drawn text,
 * and OK passes the map to the subclass's onOk. Closing is part of onOk's job, since nothing here
 * does it.
 */
#include "game/screens/map/app_form_game_map_storm.h"

#include "core/kv_types.h"
#include "framework/kvf_events.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/screens/map/app_map_voyage.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_map_storm";
}

CAppMapStormForm::CAppMapStormForm(const char* name, uint16_t titleString, char tableDigit)
    : m_titleString(titleString), m_tableDigit(tableDigit) {
  setName(name);
}

CAppMapStormForm::~CAppMapStormForm() = default;

KVStatus CAppMapStormForm::serialize(KVFStream&) { return kKVOk; }

KVStatus CAppMapStormForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  return st < 0 ? KVF_FAIL(kSource, st) : kKVOk;
}

void CAppMapStormForm::fill() {
  setTitleFromResource(m_titleString);
  // Emptied first, so that without the game form the dialog shows no text rather than an earlier
  // one.
  m_text[0] = 0;
  // The text fits the captain and the port the voyage started from.
  if (CAppGameForm* game = AppGameOf(this)) {
    const char16_t* text = game->getRandomText(AppTextTableOf('5', m_tableDigit), game->getCurrentPort());
    KVFWStrCopy(m_text, kTextSize, text ? text : u"");
  }
  // Runs between the draw and the gadget's update, so a subclass can still change m_text in place.
  completeText(AppMapVoyageOf(this));
  setGadgetText(kTextGadget, m_text);
}

int32_t CAppMapStormForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) fill();
  return kKVHandled;
}

int32_t CAppMapStormForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId != kAppGadgetOk) return kKVNotHandled;
  onOk(AppMapVoyageOf(this));
  return kKVHandled;
}

int32_t CAppMapStormForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
