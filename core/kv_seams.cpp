// Stand-ins until the real services land; whoever implements one deletes it here.
#include "core/kv_seams.h"

#include "core/kv_alert.h"
#include "core/kv_preferences.h"
#include "core/kv_startup.h"
#include "platform/pf_display.h"

// --- Screen -----------------------------------------------------------------
namespace {
KVRect gStandInLogical;
}

KVStatus KVStartGraphics() { return kKVOk; }
KVStatus KVStopGraphics() { return kKVOk; }
KVRect* KVSetupScreen(int32_t) {
  gStandInLogical.x = 0;
  gStandInLogical.y = 0;
  gStandInLogical.width = int16_t(pf::displayWidth());
  gStandInLogical.height = int16_t(pf::displayHeight());
  return &gStandInLogical;
}
KVStatus KVPaintBorders() { return kKVOk; }
void KVSetPaintDC(uintptr_t) {}
void KVDeleteBackBuffer() {}
int16_t KVGetVisibleWidth() { return int16_t(pf::displayWidth()); }
int16_t KVGetVisibleHeight() { return int16_t(pf::displayHeight()); }
void KVSaveOrientation() {}
void KVDisplayToLogical(int32_t x, int32_t y, int16_t* logicalX, int16_t* logicalY) {
  *logicalX = int16_t(x);
  *logicalY = int16_t(y);
}
void KVSetRequestedState(uint32_t word) {
  if (word == 256) {
    gKVShell.quit = 1;
    return;
  }
  gKVLibraryState.requestedState = word;
}

// --- Fonts ------------------------------------------------------------------
KVStatus KVStartFont() { return kKVOk; }
KVStatus KVStopFont() { return kKVOk; }

// --- Settings database ------------------------------------------------------
KVStatus KVOpenPreferences() { return kKVOk; }
KVStatus KVClosePreferences() { return kKVOk; }
KVStatus KVLoadLibraryPreferences() {
  KVSetDefaultLibraryPreferences();
  return kKVOk;
}
KVStatus KVSaveLibraryPreferences() { return kKVOk; }
void KVSetLanguagePref(uint16_t language) { gKVLibrarySettings.language = language; }
uint16_t KVGetLanguagePref() { return gKVLibrarySettings.language; }
void KVSetOrientation(uint32_t code) { gKVLibrarySettings.orientation = code; }
uint32_t KVGetOrientation() { return gKVLibrarySettings.orientation; }
void KVClearFirstRunFlag() { gKVLibrarySettings.firstRun = 0; }
void KVSetTimerOption(uint16_t value) { gKVLibraryState.timerOption = value; }

// --- Resource manager -------------------------------------------------------
void KVAddStartupResourceSources(uint32_t) {}
int32_t KVGetResourceString(uint16_t id, char16_t* buffer, int32_t capacity) {
  return KVLoadString(id, buffer, capacity);
}
