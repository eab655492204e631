/*
 * Gives screens a way from any form to the application and its form handler, so that they can open
 * and close forms or pass commands on without holding pointers to either. Each function copes with
 * a missing form, application or handler by returning a status or a default, or by doing nothing.
 */
#include "game/ui/app_screen_support.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_ui.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_new_screen.h"

CKVFFormHandler* AppFormsOf(const CKVFForm* form) {
  CKVFApplication* app = form ? form->getApplication() : nullptr;
  return app && app->ui ? app->ui->getFormHandler() : nullptr;
}

KVStatus AppOpenScreen(const CKVFForm* from, uint32_t screen, uint32_t argument) {
  // Tested before AppNewScreen runs, so no screen is built when nothing could open it.
  if (!AppFormsOf(from)) return kKVErrMissingOwner;
  return AppOpenScreen(from, AppScreenFormId(screen), AppNewScreen(screen, from), argument);
}

KVStatus AppOpenScreen(const CKVFForm* from, uint16_t formId, CKVFForm* screen, uint32_t argument) {
  CKVFFormHandler* forms = AppFormsOf(from);
  if (!forms) {
    // The caller has given the screen away and cannot free it after a failure. Deleting a null
    // screen does nothing.
    delete screen;
    return kKVErrMissingOwner;
  }
  if (!screen) return kKVErrNoMemory;
  return forms->openForm(formId, screen, argument);
}

void AppCloseAboveUserForm(const CKVFForm* from) {
  if (CKVFFormHandler* forms = AppFormsOf(from)) forms->closeFormsAbove(kAppFormUser, 0);
}

bool AppMayReplaceHeldGame(const CKVFForm* from, const char16_t* replacement) {
  CKVFFormHandler* forms = AppFormsOf(from);
  if (!forms || !from) return true;
  const std::vector<uint16_t> held = forms->heldFormIds();
  CKVFGraphics* graphics = from->getGraphics();
  const uint16_t thisMode = graphics ? graphics->getDisplayMode() : kKVNoId;
  // The question is needed only if the held forms belong to another display mode and include the
  // game's root form.
  if (forms->heldMode() == thisMode || std::find(held.begin(), held.end(), kAppFormGameRoot) == held.end())
    return true;
  const std::u16string question =
      u"This captain's running game is kept for another display, where it goes on. " + std::u16string(replacement) +
      u" in its place?";
  return KVFAskYesNo(question.c_str());
}

int32_t AppPassCommand(const CKVFForm* from, const MenuEvent& event) {
  CKVFApplication* app = from ? from->getApplication() : nullptr;
  return app ? app->handleCommand(event) : kKVNotHandled;
}

void AppDrawPagePicture(CKVFForm& page, uint16_t blobId) {
  CKVFGraphics* graphics = page.getGraphics();
  if (!graphics) return;
  const KVRect& c = page.getContentRect();
  const int32_t w = graphics->blobWidth(blobId);
  // Centred on the content: with x 10, width 300 and a picture 200 wide, it is drawn at x 60.
  graphics->drawBlob(blobId, int16_t(c.x + (c.width - w) / 2), int16_t(c.y + AppLayoutValue(kLayoutFrontTabClear)), 0,
                     255);
}
