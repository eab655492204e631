/*
 * Forwards each App* call through one process-wide table of function pointers. A null entry
 * answers with a fixed default instead, so the core can call any of them before, or without, an
 * application being installed. The forwarders keep no other state.
 */
#include "core/kv_app_hooks.h"

namespace {
KVAppHooks gHooks;
}

// Replaces every entry at once, so to change a single hook, start from a copy of what
// KVGetAppHooks returns.
void KVSetAppHooks(const KVAppHooks& hooks) { gHooks = hooks; }
const KVAppHooks& KVGetAppHooks() { return gHooks; }

int32_t AppGetStartupParameters(KVStartupParameters* record) {
  return gHooks.getStartupParameters ? gHooks.getStartupParameters(record) : kKVNotHandled;
}
KVStatus AppStart() { return gHooks.start ? gHooks.start() : kKVOk; }
KVStatus AppStop() { return gHooks.stop ? gHooks.stop() : kKVOk; }
int32_t AppHandleMessage(const KVMessage& message) {
  return gHooks.handleMessage ? gHooks.handleMessage(message) : kKVNotHandled;
}
int32_t AppAfterMessage(const KVMessage& message) {
  return gHooks.afterMessage ? gHooks.afterMessage(message) : kKVNotHandled;
}
KVStatus AppTick() { return gHooks.tick ? gHooks.tick() : 1; }
int32_t AppRepaint() { return gHooks.repaint ? gHooks.repaint() : 1; }
int32_t AppHandlePen(int32_t action, int32_t x, int32_t y) {
  return gHooks.handlePen ? gHooks.handlePen(action, x, y) : kKVNotHandled;
}
int32_t AppSetActive(int32_t active) { return gHooks.setActive ? gHooks.setActive(active) : kKVNotHandled; }
int32_t AppOnKeyEvent(uint32_t ch, uint32_t key, uint32_t modifiers) {
  return gHooks.onKeyEvent ? gHooks.onKeyEvent(ch, key, modifiers) : kKVNotHandled;
}
int32_t AppOnCommand(uint32_t command) { return gHooks.onCommand ? gHooks.onCommand(command) : kKVNotHandled; }
// The default answer lets KVOnError go on to show its own alert.
int32_t AppOnError(KVStatus status) { return gHooks.onError ? gHooks.onError(status) : kKVNotHandled; }
KVStatus AppOnFirstRun() { return gHooks.onFirstRun ? gHooks.onFirstRun() : kKVNotHandled; }
