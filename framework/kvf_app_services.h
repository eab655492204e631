// Every call the application makes on one of its services goes through here,
// so the application itself knows the services only by name. A service that
// is not part of the build yet is absent: its create call leaves the link
// empty and succeeds, and every step that needs it is skipped, exactly as
// for a service that does not exist. A service is wired in by filling in its
// functions in kvf_app_services.cpp.
#pragma once
#include <cstdint>

#include "core/kv_app_hooks.h"
#include "framework/kvf_application.h"

// Create calls make the service, initialise it and store it in the link even
// when its initialisation fails (shutdown then deletes it); -9 when it cannot
// be allocated. Destroy calls shut the service down, delete it and clear the link.
KVStatus KVFServiceRegisterGadgetFactories(CKVFApplication& app);

KVStatus KVFServiceCreateResourceManager(CKVFApplication& app);
void KVFServiceDestroyResourceManager(CKVFApplication& app);

KVStatus KVFServiceCreateAudioManager(CKVFApplication& app);
void KVFServiceUpdateAudioManager(CKVFApplication& app);
void KVFServiceDestroyAudioManager(CKVFApplication& app);

KVStatus KVFServiceCreateGraphics(CKVFApplication& app, uint16_t modeCount, const DisplayMode* modes);
uint16_t KVFServiceDisplayMode(const CKVFApplication& app);  // 0xFFFF without graphics
int32_t KVFServiceDisplayWidth(const CKVFApplication& app);
int32_t KVFServiceDisplayHeight(const CKVFApplication& app);
void KVFServiceDrawToScreen();
void KVFServiceBuildDirtyRects(CKVFApplication& app);
void KVFServiceFlushPipe(CKVFApplication& app);
void KVFServiceFlushDirtyRects(CKVFApplication& app);
void KVFServiceClearRedraw(CKVFApplication& app);
void KVFServiceSetFullRedraw(CKVFApplication& app);
void KVFServiceDestroyGraphics(CKVFApplication& app);

KVStatus KVFServiceCreateMetrics(CKVFApplication& app);
void KVFServiceUpdateMetrics(CKVFApplication& app);
void KVFServiceDestroyMetrics(CKVFApplication& app);

KVStatus KVFServiceCreateUI(CKVFApplication& app);
void KVFServiceUpdateUI(CKVFApplication& app);
void KVFServiceDrawUI(CKVFApplication& app);
int32_t KVFServiceUIHandleMessage(CKVFApplication& app, const KVMessage& message);  // 2 without a UI
int32_t KVFServiceUIHandlePen(CKVFApplication& app, int32_t action, int32_t x, int32_t y);
int32_t KVFServiceUIHandleKey(CKVFApplication& app, uint32_t code, uint32_t argument, bool isVirtual);
void KVFServiceUINotifyActive(CKVFApplication& app, int32_t flag);
void KVFServiceDestroyUI(CKVFApplication& app);

void KVFServiceDrawMinimise(CKVFApplication& app);
int32_t KVFServiceMinimiseHandlePen(CKVFApplication& app, int32_t action, int32_t x, int32_t y);  // 2 without one

// Loads the music module of that file name and starts it; 0 without an audio manager.
KVStatus KVFServiceLoadMusic(CKVFApplication& app, const char16_t* fileName);

void KVFServiceControlsKeyEvent(CKVFApplication& app, uint32_t keyCode, uint32_t lParam, int32_t down);

void KVFServiceLoadScreenAddSteps(CKVFApplication& app, int32_t steps);
void KVFServiceLoadScreenAdvance(CKVFApplication& app);
void KVFServiceLoadScreenBegin(CKVFApplication& app);
void KVFServiceLoadScreenEnd(CKVFApplication& app);
