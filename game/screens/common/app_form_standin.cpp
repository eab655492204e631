/*
 * Sends button presses of a simple form either to the application as menu commands or to its own
 * closing, and paints the background of a full-screen form.
 */
#include "game/screens/common/app_form_standin.h"

#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"

CAppStandInForm::CAppStandInForm(const char* objectName) {
  if (objectName) setName(objectName);
}

CAppStandInForm::~CAppStandInForm() = default;

int32_t CAppStandInForm::onGadgetEvent(const GadgetEvent& event) {
  if (event.kind != kGadgetEventButton) return kKVNotHandled;
  // Buttons numbered like the application's commands act as those commands.
  if (event.gadgetId >= 1000 && event.gadgetId <= 1017) {
    CKVFApplication* app = getApplication();
    if (!app) return kKVNotHandled;
    MenuEvent command;
    // The button is dressed as a chosen menu item with the same id, so button 1005 runs command
    // 1005. The application's answer becomes the result of the press.
    command.kind = kMenuEventItemChosen;
    command.itemId = event.gadgetId;
    return app->handleCommand(command);
  }
  if (event.gadgetId == kCloseButton) {
    markClosing();
    return kKVHandled;
  }
  return kKVNotHandled;
}

void CAppStandInForm::onDrawBackground() {
  CKVFGraphics* g = getGraphics();
  if (!g || !g->planeExists(0)) return;
  const KVRect& r = getBackgroundRect();
  // Only a screen-filling form shows the chart; dialogs keep their colour.
  if (r.width < g->screenWidth() || r.height < g->screenHeight()) return;
  // Source and target positions are the same, so the form shows the part of plane 0 that belongs
  // at its place on the screen.
  g->queuePlanePart(0, r.x, r.y, r.width, r.height, r.x, r.y);
}
