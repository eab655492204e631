/*
 * Lets the player switch the weather effects and the tips off and on again. The preferences hold
 * the settings: a press flips the stored value, then showState sets both ticks from the
 * preferences again, so the gadgets follow the stored values. load fetches the preferences once,
 * and when there are none a press changes nothing.
 */
#include "game/screens/front_door/app_form_graphics.h"

#include <new>

#include "framework/kvf_application.h"
#include "game/model/app_preferences.h"
#include "game/ui/app_screen_support.h"

CAppGraphicsForm::CAppGraphicsForm() = default;
CAppGraphicsForm::~CAppGraphicsForm() = default;

KVStatus CAppGraphicsForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_graphics", st);
  CKVFApplication* app = getApplication();
  if (!app || !app->graphics) return KVF_FAIL("app_form_graphics", kKVErrMissingOwner);
  m_preferences = AppPreferencesOf(this);
  showState();
  return kKVOk;
}

void CAppGraphicsForm::showState() {
  if (!m_preferences) return;
  // The gadgets ask for the opposite of the setting: stored 1 shows as 0, no tick, and stored 0
  // shows as 1, a tick.
  setGadgetValue(kNoWeather, m_preferences->weatherEffects() ? 0 : 1);
  setGadgetValue(kNoTips, m_preferences->tips() ? 0 : 1);
}

int32_t CAppGraphicsForm::onFormEvent(const FormEvent& event) {
  if (event.type == kFormEventOpened) showState();
  return kKVHandled;
}

int32_t CAppGraphicsForm::onGadgetEvent(const GadgetEvent& event) {
  switch (event.gadgetId) {
    case 1:
      markClosing();
      AppOpenScreen(this, kAppFormOptions, 0);
      return kKVHandled;
    case kNoWeather:
      if (m_preferences) m_preferences->setWeatherEffects(m_preferences->weatherEffects() ? 0 : 1);
      showState();
      return kKVHandled;
    case kNoTips:
      if (m_preferences) m_preferences->setTips(m_preferences->tips() ? 0 : 1);
      showState();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppGraphicsForm::onMenuEvent(const MenuEvent&) { return kKVNotHandled; }
