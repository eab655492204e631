#include "framework/kvf_app_bridge.h"

#include "core/kv_app_hooks.h"
#include "core/kv_window.h"
#include "framework/kvf_application.h"
#include "framework/kvf_screen_query.h"

namespace {

KVFApplicationFactory gFactory = nullptr;
CKVFApplication* gApplication = nullptr;  // owned; nothing else deletes it

KVStatus bridgeStop() {
  if (!gApplication) return kKVOk;
  const KVStatus result = gApplication->shutdown();
  KVSetFullScreen(0);
  CKVFApplication* app = gApplication;
  gApplication = nullptr;
  delete app;
  return result;
}

KVStatus bridgeStart() {
  if (gApplication) bridgeStop();  // never two objects
  gApplication = gFactory ? gFactory() : nullptr;
  if (!gApplication) return kKVErrNoMemory;
  KVSetFullScreen(1);
  // A failed initialise leaves the object stored: the stop sequence shuts it down.
  return gApplication->initialise();
}

int32_t bridgeHandleMessage(const KVMessage& message) {
  return gApplication ? gApplication->handleMessage(message) : kKVNotHandled;
}

KVStatus bridgeTick() {
  if (!gApplication) return 1;
  const KVStatus status = gApplication->tick();
  if (status < 0) return status;  // nothing is drawn after a failed tick
  gApplication->draw();
  return status;
}

int32_t bridgeRepaint() {
  if (gApplication) gApplication->repaint();
  return 1;
}

int32_t bridgeHandlePen(int32_t action, int32_t x, int32_t y) {
  return gApplication ? gApplication->handlePen(action, x, y) : kKVNotHandled;
}

int32_t bridgeSetActive(int32_t active) {
  return gApplication ? gApplication->setActive(active) : kKVNotHandled;
}

// The hooks the application does not use answer 2 with or without an object.
int32_t notHandledMessage(const KVMessage&) { return kKVNotHandled; }
int32_t notHandledKey(uint32_t, uint32_t, uint32_t) { return kKVNotHandled; }
int32_t notHandledCommand(uint32_t) { return kKVNotHandled; }
int32_t notHandledError(KVStatus) { return kKVNotHandled; }
KVStatus notHandledFirstRun() { return kKVNotHandled; }

}  // namespace

void KVFInstallAppBridge(KVFApplicationFactory createApplication) {
  gFactory = createApplication;
  KVAppHooks hooks = KVGetAppHooks();
  hooks.start = bridgeStart;
  hooks.stop = bridgeStop;
  hooks.handleMessage = bridgeHandleMessage;
  hooks.afterMessage = notHandledMessage;
  hooks.tick = bridgeTick;
  hooks.repaint = bridgeRepaint;
  hooks.handlePen = bridgeHandlePen;
  hooks.setActive = bridgeSetActive;
  hooks.onKeyEvent = notHandledKey;
  hooks.onCommand = notHandledCommand;
  hooks.onError = notHandledError;
  hooks.onFirstRun = notHandledFirstRun;
  KVSetAppHooks(hooks);
  // Scripts address the screen through the application's forms.
  KVFInstallScreenQuery();
}

CKVFApplication* KVFGetApplication() { return gApplication; }
