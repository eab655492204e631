/*
 * Holds the library's global state and settings, and resets both by zeroing them whole and then
 * assigning the few fields that get an explicit value.
 */
#include <cstring>

#include "core/kv_core_state.h"
#include "core/kv_preferences.h"

KVLibraryState gKVLibraryState = {10, -1, 512, 512};
KVLibrarySettings gKVLibrarySettings = {};

void KVSetDefaultLibraryPreferences() {
  std::memset(&gKVLibraryState, 0, sizeof gKVLibraryState);
  std::memset(&gKVLibrarySettings, 0, sizeof gKVLibrarySettings);
  gKVLibraryState.timerOption = 10;
  gKVLibraryState.tickInterval = -1;
  gKVLibraryState.currentState = kKVStateRunning;
  gKVLibraryState.requestedState = kKVStateRunning;
  gKVLibrarySettings.soundMode = 3;
}
