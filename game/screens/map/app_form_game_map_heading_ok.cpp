/*
 * Asks whether to sail to the port whose id the form was opened with. load builds the question
 * from a resource string and puts the port's name into it; the buttons then answer it. The id
 * serves only for that name: startVoyage takes no argument, so the map must already hold its
 * destination.
 */
#include "game/screens/map/app_form_game_map_heading_ok.h"

#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/screens/map/app_map_voyage.h"
#include "game/screens/tasks/app_task_screens.h"
#include "game/ui/app_screen_support.h"

namespace {
constexpr const char* kSource = "app_form_game_map_heading_ok";
}

CAppMapHeadingOKForm::CAppMapHeadingOKForm() = default;
CAppMapHeadingOKForm::~CAppMapHeadingOKForm() = default;

KVStatus CAppMapHeadingOKForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL(kSource, st);
  setTitleFromResource(kTitleString);
  CKVFApplication* app = getApplication();
  m_text[0] = 0;
  // The string is read with a limit of 101 although the buffer holds 101 + 60 = 161 characters,
  // which leaves room for the name put in below.
  if (app && app->resourceManager) app->resourceManager->getString(kTextString, m_text, kTextSize);
  const CAppGameForm* game = AppGameOf(this);
  // Without a game or a name, an empty text takes the place of #a.
  const char16_t* name = game ? game->getPortName(int16_t(argument)) : nullptr;
  // A name too long for the room left keeps the question as it was.
  (void)KVFWStrReplace(m_text, sizeof m_text / sizeof m_text[0], u"#a", name ? name : u"");
  setGadgetText(kTextGadget, m_text);
  return kKVOk;
}

int32_t CAppMapHeadingOKForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.gadgetId == kAppGadgetOk) {
    // The form closes whether or not a map is found or the voyage can start.
    markClosing();
    if (CAppMapVoyage* map = AppMapVoyageOf(this)) (void)map->startVoyage();  // no route: the map stays idle
    return kKVHandled;
  }
  if (event.gadgetId == kAppGadgetCancel) {
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CAppMapHeadingOKForm::onMenuEvent(const MenuEvent& event) { return AppPassCommand(this, event); }
