#include "framework/kvf_app_services.h"

#include <new>

#include "core/kv_plane.h"

#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"

// Stand-ins: each service below is absent until its class is built, and each
// function then answers as the application expects of a missing service.

KVStatus KVFServiceRegisterGadgetFactories(CKVFApplication&) { return kKVOk; }

// The resource service has no parent: its failures are returned, not reported.
KVStatus KVFServiceCreateResourceManager(CKVFApplication& app) {
  app.resourceManager = new (std::nothrow) CKVFResourceManager();
  if (!app.resourceManager) return kKVErrNoMemory;
  return app.resourceManager->init();
}
void KVFServiceDestroyResourceManager(CKVFApplication& app) {
  if (app.resourceManager) {
    app.resourceManager->shutdown();
    delete app.resourceManager;
  }
  app.resourceManager = nullptr;
}

KVStatus KVFServiceCreateAudioManager(CKVFApplication&) { return kKVOk; }
void KVFServiceUpdateAudioManager(CKVFApplication&) {}
void KVFServiceDestroyAudioManager(CKVFApplication& app) { app.audioManager = nullptr; }

KVStatus KVFServiceCreateGraphics(CKVFApplication& app, uint16_t modeCount, const DisplayMode* modes) {
  app.graphics = new (std::nothrow) CKVFGraphics(&app);
  if (!app.graphics) return kKVErrNoMemory;
  return app.graphics->init(modeCount, modes);
}
uint16_t KVFServiceDisplayMode(const CKVFApplication& app) {
  return app.graphics ? app.graphics->getDisplayMode() : 0xFFFF;
}
int32_t KVFServiceDisplayWidth(const CKVFApplication& app) {
  return app.graphics ? app.graphics->displayWidth() : 0;
}
int32_t KVFServiceDisplayHeight(const CKVFApplication& app) {
  return app.graphics ? app.graphics->displayHeight() : 0;
}
void KVFServiceDrawToScreen() { KVDrawToScreen(); }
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

KVStatus KVFServiceCreateMetrics(CKVFApplication&) { return kKVOk; }
void KVFServiceUpdateMetrics(CKVFApplication&) {}
void KVFServiceDestroyMetrics(CKVFApplication& app) { app.metrics = nullptr; }

KVStatus KVFServiceCreateUI(CKVFApplication&) { return kKVOk; }
void KVFServiceUpdateUI(CKVFApplication&) {}
void KVFServiceDrawUI(CKVFApplication&) {}
int32_t KVFServiceUIHandleMessage(CKVFApplication&, const KVMessage&) { return kKVNotHandled; }
int32_t KVFServiceUIHandlePen(CKVFApplication&, int32_t, int32_t, int32_t) { return kKVNotHandled; }
int32_t KVFServiceUIHandleKey(CKVFApplication&, uint32_t, uint32_t, bool) { return kKVNotHandled; }
void KVFServiceUINotifyActive(CKVFApplication&, int32_t) {}
void KVFServiceDestroyUI(CKVFApplication& app) { app.ui = nullptr; }

void KVFServiceDrawMinimise(CKVFApplication&) {}
int32_t KVFServiceMinimiseHandlePen(CKVFApplication&, int32_t, int32_t, int32_t) { return kKVNotHandled; }

void KVFServiceControlsKeyEvent(CKVFApplication&, uint32_t, uint32_t, int32_t) {}

void KVFServiceLoadScreenAddSteps(CKVFApplication&, int32_t) {}
void KVFServiceLoadScreenAdvance(CKVFApplication&) {}
void KVFServiceLoadScreenBegin(CKVFApplication&) {}
void KVFServiceLoadScreenEnd(CKVFApplication&) {}
