/*
 * Leads from the options to the audio and display screens or back. Each choice opens its successor
 * and marks this screen as closing, so the options do not stay open beneath it; those screens have
 * to open them anew.
 */
#include "game/screens/front_door/app_form_options.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_audio_manager.h"
#include "framework/kvf_form_handler.h"
#include "game/layout_ids/options_ids.h"
#include "game/ui/app_screen_support.h"

namespace ids = layout_ids::options;

CAppOptionsForm::CAppOptionsForm() = default;
CAppOptionsForm::~CAppOptionsForm() = default;

KVStatus CAppOptionsForm::load(uint16_t formId, uint32_t argument) {
  const KVStatus st = CKVFForm::load(formId, argument);
  if (st < 0) return KVF_FAIL("app_form_options", st);
  CKVFApplication* app = getApplication();
  if (!app || !app->graphics) return KVF_FAIL("app_form_options", kKVErrMissingOwner);
  // A missing audio manager counts as state 0. States 0 and 2 both take the audio button away, any
  // other state keeps it.
  const int32_t device = app->audioManager ? app->audioManager->getDeviceState() : 0;
  if (device == 0 || device == 2) removeGadget(ids::kAudio);
  return kKVOk;
}

int32_t CAppOptionsForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  switch (event.gadgetId) {
    case ids::kBack: {
      markClosing();
      CKVFFormHandler* forms = AppFormsOf(this);
      // During a game nothing is opened, and closing returns to the game's screens; without one
      // the title menu has to be opened again.
      if (forms && !forms->findForm(kAppFormGameRoot)) AppOpenScreen(this, kAppFormTitleMenu, 0);
      return kKVHandled;
    }
    case ids::kAudio:
      AppOpenScreen(this, kAppFormAudio, 0);
      markClosing();
      return kKVHandled;
    case ids::kDisplay:
      AppOpenScreen(this, kAppFormGraphics, 0);
      markClosing();
      return kKVHandled;
    default:
      return kKVNotHandled;
  }
}

int32_t CAppOptionsForm::onMenuEvent(const MenuEvent&) { return kKVNotHandled; }
int32_t CAppOptionsForm::onFormEvent(const FormEvent&) { return kKVHandled; }
