#include "framework/kvf_app_services.h"

#include <new>

#include "core/kv_plane.h"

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

KVStatus KVFServiceCreateGraphics(CKVFApplication&, uint16_t, const DisplayMode*) { return kKVOk; }
uint16_t KVFServiceDisplayMode(const CKVFApplication&) { return 0xFFFF; }
int32_t KVFServiceDisplayWidth(const CKVFApplication&) { return 0; }
int32_t KVFServiceDisplayHeight(const CKVFApplication&) { return 0; }
void KVFServiceDrawToScreen() { KVDrawToScreen(); }
void KVFServiceBuildDirtyRects(CKVFApplication&) {}
void KVFServiceFlushPipe(CKVFApplication&) {}
void KVFServiceFlushDirtyRects(CKVFApplication&) {}
void KVFServiceClearRedraw(CKVFApplication&) {}
void KVFServiceSetFullRedraw(CKVFApplication&) {}
void KVFServiceDestroyGraphics(CKVFApplication& app) { app.graphics = nullptr; }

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
