// Stand-ins until the real services land; whoever implements one deletes it here.
#include "core/kv_seams.h"

#include "core/kv_alert.h"
#include "core/kv_preferences.h"
#include "core/kv_startup.h"
#include "platform/pf_display.h"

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
