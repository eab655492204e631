/*
 * Forwards calls made with a CKVFApplication to the service objects linked from it. Create
 * functions allocate a service with nothrow new, store it in its link and, where the service has
 * an init, return what init answers; destroy functions delete it and clear the link. The calls in
 * between test the link first and, when it is empty, do nothing or return a neutral answer, so
 * their callers need no null checks. The links are the state shared here, and a create call
 * expects its link to be empty, because it overwrites the pointer without deleting what was there.
 */
#include "framework/kvf_app_services.h"

#include <new>

#include "core/kv_plane.h"

#include "framework/kvf_audio_manager.h"
#include "framework/kvf_controls.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_load_screen.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_minimise.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_ui.h"

// Stand-ins: each service below is absent until its class is built, and each
// function then answers as the application expects of a missing service.

KVStatus KVFServiceRegisterGadgetFactories(CKVFApplication& app) {
  // Fills the map inside the application object, the same one the base registerFactories fills.
  KVFRegisterGadgetFactories(app.factoryMap);
  return kKVOk;
}

// The resource service has no parent: its failures are returned, not reported.
KVStatus KVFServiceCreateResourceManager(CKVFApplication& app) {
  app.resourceManager = new (std::nothrow) CKVFResourceManager();
  // The nothrow form yields null instead of throwing, so running out of memory becomes a status
  // the caller can test.
  if (!app.resourceManager) return kKVErrNoMemory;
  return app.resourceManager->init();
}
void KVFServiceDestroyResourceManager(CKVFApplication& app) {
  if (app.resourceManager) {
    // shutdown must run while the object still exists; clearing the link afterwards leaves a
    // second destroy call nothing to do.
    app.resourceManager->shutdown();
    delete app.resourceManager;
  }
  app.resourceManager = nullptr;
}

KVStatus KVFServiceCreateAudioManager(CKVFApplication& app) {
  app.audioManager = new (std::nothrow) CKVFAudioManager(&app);
  if (!app.audioManager) return kKVErrNoMemory;
  return app.audioManager->init();
}
void KVFServiceUpdateAudioManager(CKVFApplication& app) {
  if (app.audioManager) app.audioManager->update();
}
void KVFServiceDestroyAudioManager(CKVFApplication& app) {
  if (app.audioManager) {
    app.audioManager->shutdown();
    delete app.audioManager;
  }
  app.audioManager = nullptr;
}

KVStatus KVFServiceCreateGraphics(CKVFApplication& app, uint16_t modeCount, const DisplayMode* modes) {
  app.graphics = new (std::nothrow) CKVFGraphics(&app);
  if (!app.graphics) return kKVErrNoMemory;
  // modeCount and modes belong together as getDisplayModes hands them out; its base version gives
  // 0 and null.
  return app.graphics->init(modeCount, modes);
}
uint16_t KVFServiceDisplayMode(const CKVFApplication& app) {
  return app.graphics ? app.graphics->getDisplayMode() : 0xFFFF;
}
// Without graphics both dimensions read 0, so a caller that divides by them has to test first.
int32_t KVFServiceDisplayWidth(const CKVFApplication& app) {
  return app.graphics ? app.graphics->displayWidth() : 0;
}
int32_t KVFServiceDisplayHeight(const CKVFApplication& app) {
  return app.graphics ? app.graphics->displayHeight() : 0;
}
void KVFServiceDrawToScreen() { KVDrawToScreen(); }
// A frame uses these calls in the order CKVFApplication::draw keeps: build the dirty rectangles,
// draw the forms, flush the pipe, flush the rectangles, then clear the redraw state.
void KVFServiceBuildDirtyRects(CKVFApplication& app) {
  if (app.graphics) app.graphics->buildDirtyRects();
}
void KVFServiceFlushPipe(CKVFApplication& app) {
  if (app.graphics) app.graphics->flushPipe();
}
void KVFServiceFlushDirtyRects(CKVFApplication& app) {
  if (app.graphics) app.graphics->flushDirtyRects();
}
void KVFServiceClearRedraw(CKVFApplication& app) {
  if (app.graphics) app.graphics->clearRedraw();
}
void KVFServiceSetFullRedraw(CKVFApplication& app) {
  if (app.graphics) app.graphics->setFullRedraw();
}
void KVFServiceDestroyGraphics(CKVFApplication& app) {
  if (app.graphics) {
    app.graphics->shutdown();
    delete app.graphics;
  }
  app.graphics = nullptr;
}

KVStatus KVFServiceCreateMetrics(CKVFApplication& app) {
  app.metrics = new (std::nothrow) CKVFMetrics(&app);
  // Metrics have no init step, so the allocation is the one failure reported here.
  return app.metrics ? kKVOk : kKVErrNoMemory;
}
void KVFServiceUpdateMetrics(CKVFApplication& app) {
  if (app.metrics) app.metrics->update();
}
void KVFServiceDestroyMetrics(CKVFApplication& app) {
  // Deleting a null pointer does nothing, so the link needs no test.
  delete app.metrics;
  app.metrics = nullptr;
}

KVStatus KVFServiceCreateUI(CKVFApplication& app) {
  app.ui = new (std::nothrow) CKVFUI(&app);
  if (!app.ui) return kKVErrNoMemory;
  return app.ui->init();
}
void KVFServiceUpdateUI(CKVFApplication& app) {
  if (app.ui) app.ui->update();
}
void KVFServiceDrawUI(CKVFApplication& app) {
  if (app.ui) app.ui->draw();
}
int32_t KVFServiceUIHandleMessage(CKVFApplication& app, const KVMessage& message) {
  // An absent UI answers like one that declined the message, so the caller carries on with its
  // other handling.
  return app.ui ? app.ui->handleMessage(message) : kKVNotHandled;
}
int32_t KVFServiceUIHandlePen(CKVFApplication& app, int32_t action, int32_t x, int32_t y) {
  return app.ui ? app.ui->handlePen(action, x, y) : kKVNotHandled;
}
int32_t KVFServiceUIHandleKey(CKVFApplication& app, uint32_t code, uint32_t argument, bool isVirtual) {
  return app.ui ? app.ui->handleKey(code, argument, isVirtual ? 1 : 0) : kKVNotHandled;
}
void KVFServiceUINotifyActive(CKVFApplication& app, int32_t flag) {
  if (app.ui) app.ui->notifyActive(flag);
}
void KVFServiceDestroyUI(CKVFApplication& app) {
  if (!app.ui) return;
  app.ui->shutdown();
  delete app.ui;
  app.ui = nullptr;
}

void KVFServiceDrawMinimise(CKVFApplication& app) {
  if (app.minimise) app.minimise->draw();
}
int32_t KVFServiceMinimiseHandlePen(CKVFApplication& app, int32_t action, int32_t x, int32_t y) {
  // Not handled lets the caller offer the pen event to the UI next, as CKVFApplication::handlePen
  // does.
  return app.minimise ? app.minimise->handlePen(action, x, y) : kKVNotHandled;
}

KVStatus KVFServiceLoadMusic(CKVFApplication& app, const char16_t* fileName) {
  // A missing audio manager counts as success, so a game without sound does not fail here.
  // loadMusicIT loads the module and makes its player; choosing a track is a separate playMusic
  // call.
  return app.audioManager ? app.audioManager->loadMusicIT(fileName) : kKVOk;
}

void KVFServiceControlsKeyEvent(CKVFApplication& app, uint32_t keyCode, uint32_t lParam, int32_t down) {
  if (app.controls) app.controls->onKeyEvent(keyCode, lParam, down);
}

// The steps are announced before the first advance, as initialise does; begin comes later, once
// the graphics and the layout table exist.
void KVFServiceLoadScreenAddSteps(CKVFApplication& app, int32_t steps) {
  if (app.loadScreen) app.loadScreen->addSteps(steps);
}
void KVFServiceLoadScreenAdvance(CKVFApplication& app) {
  if (app.loadScreen) app.loadScreen->advance();
}
void KVFServiceLoadScreenBegin(CKVFApplication& app) {
  if (app.loadScreen) app.loadScreen->begin();
}
// CKVFApplication::shutdown ends the load screen while the graphics service still exists; callers
// should keep that order.
void KVFServiceLoadScreenEnd(CKVFApplication& app) {
  if (app.loadScreen) app.loadScreen->end();
}
