#include "core/kv_screen_platform.h"

#include "core/kv_core_state.h"
#include "core/kv_font_platform.h"
#include "core/kv_preferences.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "platform/pf_display.h"

void KVQueryDisplay(KVDisplayInfo* info) {
  *info = KVDisplayInfo{};
  info->displayWidth = int16_t(pf::displayWidth());
  info->displayHeight = int16_t(pf::displayHeight());
  // The desktop's device display has no shell bars and no input panel: all
  // of it is visible, as in full screen.
  info->fullScreen = true;
}

void KVPresentToDisplay(const KVPlane& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                        int32_t dx, int32_t dy) {
  if (!source.pixels) return;
  pf::blitAndPresent(source.pixels, source.rowLength, source.width, source.height, sx, sy, width, height, dx, dy);
}

void KVFillDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour) {
  pf::fillDisplay(x, y, width, height, colour);
}

uint16_t KVBorderColour565() { return KVColourIndexTo565(gKVStartup.borderColour); }

int32_t KVPlatformCode() { return KVGetPlatform(); }

// The desktop display does not turn: the orientation query fails.
bool KVQueryDisplayRotation() { return false; }
bool KVSetPlatformOrientation(int32_t) { return false; }
bool KVGetPlatformOrientation(int32_t*) { return false; }

void KVStoreOrientationSetting(int32_t code) { KVSetOrientation(uint32_t(code)); }

void KVRaiseQuitFlag() { gKVShell.quit = 1; }
uint32_t& KVCurrentStateWord() { return gKVLibraryState.currentState; }
uint32_t& KVRequestedStateWord() { return gKVLibraryState.requestedState; }
