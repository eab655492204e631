#include "core/kv_window.h"

#include <cstdio>

#include "core/kv_app_hooks.h"
#include "core/kv_core_state.h"
#include "core/kv_preferences.h"
#include "core/kv_font.h"
#include "core/kv_resource.h"
#include "core/kv_screen.h"
#include "core/kv_sound.h"
#include "core/kv_startup.h"
#include "core/kv_system.h"
#include "platform/pf_display.h"
#include "platform/pf_sysinfo.h"
#include "platform/pf_window.h"

namespace {

// A redraw asked for while a tick ran is done once the tick has finished.
bool gRedrawOwed = false;

bool hasInputMethod() {
  uint16_t p = KVGetPlatform();
  return p == kKVPlatformSmartPhone5 || p == kKVPlatformSmartPhone52;
}

void startTimer() {
  if (gKVShell.mainWindow) pf::setTimer(gKVShell.mainWindow, kKVTimerId, kKVTimerPeriodMs);
}
void stopTimer() {
  if (gKVShell.mainWindow) pf::killTimer(gKVShell.mainWindow, kKVTimerId);
}

void handlePen(int32_t action, uint32_t point) {
  int16_t x = 0, y = 0;
  KVDisplayToLogical(pf::pointX(point), pf::pointY(point), &x, &y);
  AppHandlePen(action, x, y);
}

}  // namespace

intptr_t WndProc(uintptr_t window, uint32_t message, uint32_t first, uint32_t second) {
  const KVMessage record{window, message, first, second};
  if (AppHandleMessage(record) == kKVHandled) return 0;

  const bool isMain = window != 0 && window == gKVShell.mainWindow;
  switch (message) {
    case kKVMsgCreate: {
      const char16_t* cls = pf::windowClassName(window);
      if (cls && KVStrCompare(cls, gKVShell.windowClass) == 0) gKVShell.mainWindow = window;
      if (gKVStartup.menuBarId > 0 && KVCreateMenuBar(window, gKVStartup.menuBarId) == kKVOk &&
          gKVStartup.menuBarCallback)
        gKVStartup.menuBarCallback(gKVShell.menuBar);
      (void)KVSaveWorkArea();  // the window keeps its last work area
      // Power notices come from the back end's event loop on this thread;
      // no notification thread is started.
      gKVShell.powerStop = 0;
      gKVShell.inputMethodMode = 0;
      break;
    }
    case kKVMsgDestroy:
      gKVShell.powerStop = 1;
      gKVShell.menuBar = 0;
      KVExitFullScreen();
      pf::postQuitMessage(0);
      break;
    case kKVMsgSize: {
      const int16_t w = int16_t(second & 0xFFFF), h = int16_t(second >> 16);
      if (w != KVGetVisibleWidth() || h != KVGetVisibleHeight()) {
        KVSetupScreen(0);
        KVPaintBorders();
      }
      break;
    }
    case kKVMsgActivate: {
      char line[160];
      std::snprintf(line, sizeof line, "WndProc: WM_ACTIVATE: active=%d, hwnd=%lx, previous=%lx [kvwin=%lx]\r\n",
                    int(first), (unsigned long)window, (unsigned long)second, (unsigned long)gKVShell.mainWindow);
      pf::debugOutput(line);
      if (!isMain) break;
      if (first == 1 || first == 2) {
        KVActivateApplication(1);
        KVRestoreFullScreen();
        KVSetupScreen(0);
      } else {
        KVActivateApplication(0);
      }
      break;
    }
    case kKVMsgSetFocus:
      KVSaveOrientation();
      KVRestoreFullScreen();
      KVSetupScreen(0);
      KVRestoreInputMethod();
      break;
    case kKVMsgKillFocus:
      KVCloseInputMethod();
      break;
    case kKVMsgEnable: {
      char line[160];
      std::snprintf(line, sizeof line, "WndProc: WM_ENABLE: enable=%d, hwnd=%p [kvwin=%p]\r\n", int(first),
                    reinterpret_cast<void*>(window), reinterpret_cast<void*>(gKVShell.mainWindow));
      pf::debugOutput(line);
      if (first) {
        if (gKVLibraryState.tickInterval > 0) startTimer();
        KVActivateSound(1);
      }
      break;
    }
    case kKVMsgPaint:
      gKVShell.screenSuspended = 0;
      KVPaintWindow(window);
      break;
    case kKVMsgClose:
      KVSetRequestedState(kKVStateClose);
      break;
    case kKVMsgSettingChange:
      // The desktop has no input panel to ask about; just draw again.
      if (first == 0xE0) KVRedraw();
      break;
    case kKVMsgChar:
    case kKVMsgHotKey:
      AppOnKeyEvent(first & 0xFFFF, 0, 0);
      break;
    case kKVMsgCommand:
      if (AppOnCommand(first & 0xFFFF) == 0) return 0;
      break;
    case kKVMsgTimer:
      if (!gKVShell.screenSuspended && !gKVShell.stopped) {
        KVStatus status = KVTimerTick();
        if (status < 0) return status;
      }
      break;
    case kKVMsgMenuPopup:
      (void)KVSuspendScreen(1);  // a screen that cannot change state keeps the old one
      break;
    case kKVMsgMouseMove: {
      const uint32_t buttons = first & 3;
      if (buttons == 0) break;
      handlePen(buttons == pf::kMouseRight ? kKVPenMoveRight : kKVPenMove, second);
      break;
    }
    case kKVMsgLeftButtonDown:
      handlePen(kKVPenDown, second);
      break;
    case kKVMsgLeftButtonUp:
      handlePen(kKVPenUp, second);
      break;
    case kKVMsgImeRequest:
      if (hasInputMethod() && first == 0x1000) return 1;
      break;
    case kKVMsgPower:
      if (first == 0) KVPowerOff();
      else if (first == 1) KVPowerOn();
      break;
    default:
      // The default window procedure: nothing to do, and no service call.
      return 0;
  }
  (void)KVServiceSound();  // a failed mix round is silent; the next one tries again
  AppAfterMessage(record);
  return 0;
}

// --- Timer and tick ---------------------------------------------------------

void KVSetTimerInterval(int16_t interval) {
  gKVLibraryState.tickInterval = interval;
  startTimer();
}

int16_t KVGetTimerInterval() { return gKVLibraryState.tickInterval; }

void KVStopTimer() {
  gKVLibraryState.tickInterval = -1;
  stopTimer();
}

KVStatus KVTimerTick() {
  const int16_t interval = gKVLibraryState.tickInterval;
  if (interval < 1) return kKVOk;
  // A message box shown from inside a tick runs its own loop; its timer
  // messages must not start a second tick.
  if (gKVShell.inTick) return kKVOk;
  const uint32_t now = KVGetTicks();
  // Unsigned difference: still due after the tick counter wraps.
  if (!KVTicksElapsed(now, gKVShell.lastTick, uint32_t(interval))) return kKVOk;
  gKVShell.inTick = 1;
  KVStatus status = AppTick();
  gKVShell.inTick = 0;
  if (gRedrawOwed) {
    gRedrawOwed = false;
    if (gKVShell.mainWindow) pf::invalidateWindow(gKVShell.mainWindow);
  }
  if (status < 0) return status;
  gKVShell.lastTick = now;
  return kKVOk;
}

KVStatus KVSuspendScreen(int32_t flag) {
  gKVShell.screenSuspended = flag ? 1 : 0;
  return kKVOk;
}

uint8_t KVIsScreenSuspended() { return gKVShell.screenSuspended; }

int32_t KVRedraw() {
  if (gKVShell.screenSuspended) return 0;
  if (gKVShell.inTick || gKVShell.inRedraw) {
    gRedrawOwed = gKVShell.inTick != 0;
    return 0;
  }
  gKVShell.inRedraw = 1;
  KVSetupScreen(0);
  KVPaintBorders();
  AppRepaint();
  gKVShell.inRedraw = 0;
  return 1;
}

int32_t KVPaintWindow(uintptr_t window) {
  if (window == 0 || window != gKVShell.mainWindow) return 0;
  // The paint context is the window's display picture; any non-zero value
  // tells the screen code that a paint is under way.
  KVSetPaintDC(window);
  KVRedraw();
  KVSetPaintDC(0);
  return 1;
}

void KVCloseWindow() {
  if (gKVShell.mainWindow) pf::sendMessage(gKVShell.mainWindow, kKVMsgClose, 0, 0);
}

// --- Activation and power ---------------------------------------------------

int32_t KVActivateApplication(int32_t active) {
  if (!active) {
    if (gKVLibraryState.tickInterval > 0) stopTimer();
    KVActivateSound(0);
    return AppSetActive(0);
  }
  int32_t result = AppSetActive(1);
  KVActivateSound(1);
  if (gKVLibraryState.tickInterval >= 1) startTimer();
  return result;
}

void KVPowerOff() {
  gKVShell.powerOn = 0;
  KVActivateApplication(0);
}

void KVPowerOn() {
  if (gKVShell.powerOn != 0) return;
  gKVShell.powerOn = 1;
  KVActivateApplication(1);
  KVRestoreFullScreen();
  KVSetupScreen(0);
}

uintptr_t KVFindTopWindow(uintptr_t window) {
  // The program has one top-level window.
  return (window && window == gKVShell.mainWindow && pf::isWindowVisible(window)) ? window : 0;
}

// --- Full screen ------------------------------------------------------------
// On the desktop "full screen" is the handheld's state (no shell bars over
// the picture); the desktop window itself only changes with F11.

KVStatus KVSaveWorkArea() {
  const int w = pf::displayWidth(), h = pf::displayHeight();
  gKVShell.workArea = KVWorkRect{0, 0, w, h};
  gKVShell.screenRect = KVWorkRect{0, 0, w, h};
  return kKVOk;
}

KVStatus KVApplyFullScreen(int32_t on) {
  if (!gKVShell.fullScreenAllowed) return kKVOk;
  if (on) {
    (void)KVSaveWorkArea();  // the window keeps its last work area
    gKVShell.fullScreenInForce = 1;
  } else {
    gKVShell.fullScreenAllowed = 0;
    gKVShell.fullScreenInForce = 0;
  }
  KVSetupScreen(0);
  return kKVOk;
}

int32_t KVSetFullScreen(int32_t wanted) {
  const int32_t previous = gKVShell.fullScreenWanted;
  if (wanted) gKVShell.fullScreenAllowed = 1;
  (void)KVApplyFullScreen(wanted);  // the window stays as it is when the mode is refused
  gKVShell.fullScreenWanted = wanted ? 1 : 0;
  return previous;
}

void KVLeaveFullScreen() {
  if (gKVShell.fullScreenAllowed) (void)KVApplyFullScreen(0);  // the window stays as it is when the mode is refused
}

void KVRestoreFullScreen() {
  if (gKVShell.fullScreenAllowed && gKVShell.mainWindow && pf::activeWindow() == gKVShell.mainWindow)
    (void)KVApplyFullScreen(gKVShell.fullScreenWanted);  // the window stays as it is when the mode is refused
}

void KVExitFullScreen() {
  if (gKVShell.fullScreenInForce) KVSetFullScreen(0);
}

uint8_t KVGetFullScreenWanted() { return gKVShell.fullScreenWanted; }
uint8_t KVIsFullScreen() { return gKVShell.fullScreenInForce; }

int32_t KVFullScreenSuspendHook(void*, int32_t action) {
  if (action == 0) {
    if (gKVShell.fullScreenSuspendDepth == 0) gKVShell.fullScreenSavedValue = uint8_t(KVSetFullScreen(0));
    ++gKVShell.fullScreenSuspendDepth;
  } else if (action == 2) {
    --gKVShell.fullScreenSuspendDepth;
    if (gKVShell.fullScreenSuspendDepth == 0) KVSetFullScreen(gKVShell.fullScreenSavedValue);
  }
  return 0;
}

// --- Menu bars --------------------------------------------------------------

KVStatus KVCreateMenuBar(uintptr_t, int16_t) { return kKVErrGeneral; }

KVStatus KVCreateMenuBars(int32_t) {
  for (uintptr_t& bar : gKVStartup.menuBars) bar = 0;
  return kKVErrGeneral;
}

void KVSwitchMenuBar(uint32_t) {}

// --- Input method -------------------------------------------------------------

int32_t KVOpenInputMethod(uint32_t mode) {
  gKVShell.inputMethodMode = mode;
  if (!hasInputMethod()) return 2;
  return 1;
}

int32_t KVRestoreInputMethod() {
  if (!hasInputMethod()) return 2;
  return KVOpenInputMethod(gKVShell.inputMethodMode);
}

int32_t KVCloseInputMethod() { return hasInputMethod() ? 1 : 2; }
