// The main window's procedure, the 10 ms timer and the tick, activation,
// power notices, full screen and the input method.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "platform/pf_keys.h"
#include "platform/pf_window.h"

// Window messages the core handles.
enum : uint32_t {
  kKVMsgCreate = pf::kMsgCreate,
  kKVMsgDestroy = pf::kMsgDestroy,
  kKVMsgSize = pf::kMsgSize,
  kKVMsgActivate = pf::kMsgActivate,
  kKVMsgSetFocus = pf::kMsgSetFocus,
  kKVMsgKillFocus = pf::kMsgKillFocus,
  kKVMsgEnable = pf::kMsgEnable,
  kKVMsgPaint = pf::kMsgPaint,
  kKVMsgClose = pf::kMsgClose,
  kKVMsgQuit = pf::kMsgQuit,
  kKVMsgSettingChange = pf::kMsgSettingChange,
  kKVMsgKeyDown = pf::kMsgKeyDown,
  kKVMsgKeyUp = pf::kMsgKeyUp,
  kKVMsgChar = pf::kMsgChar,
  kKVMsgImeEndComposition = pf::kMsgImeEndComposition,
  kKVMsgImeComposition = pf::kMsgImeComposition,
  kKVMsgCommand = pf::kMsgCommand,
  kKVMsgTimer = pf::kMsgTimer,
  kKVMsgMenuPopup = pf::kMsgMenuPopup,
  kKVMsgMouseMove = pf::kMsgMouseMove,
  kKVMsgLeftButtonDown = pf::kMsgLeftButtonDown,
  kKVMsgLeftButtonUp = pf::kMsgLeftButtonUp,
  kKVMsgImeRequest = pf::kMsgImeRequest,
  kKVMsgHotKey = pf::kMsgHotKey,
  kKVMsgPower = pf::kMsgPower,
};

// Virtual keys of the handheld.
enum : uint32_t {
  kKVVkBack = pf::kVkBack,
  kKVVkReturn = pf::kVkReturn,
  kKVVkEscape = pf::kVkEscape,
  kKVVkLeft = pf::kVkLeft,
  kKVVkUp = pf::kVkUp,
  kKVVkRight = pf::kVkRight,
  kKVVkDown = pf::kVkDown,
  kKVVkSoftLeft = pf::kVkSoftLeft,
  kKVVkSoftRight = pf::kVkSoftRight,
  kKVVkEnd = pf::kVkEnd,
  kKVVkVolumeUp = pf::kVkVolumeUp,
  kKVVkVolumeDown = pf::kVkVolumeDown,
  kKVVkAction = pf::kVkAction,
  kKVVkApp1 = pf::kVkApp1,
  kKVVkApp4 = pf::kVkApp4,
  kKVMenuKeyChar = pf::kMenuKeyChar,
};

constexpr uint32_t kKVTimerId = 1;
constexpr uint32_t kKVTimerPeriodMs = 10;

intptr_t WndProc(uintptr_t window, uint32_t message, uint32_t first, uint32_t second);

// Timer and tick
void KVSetTimerInterval(int16_t interval);
int16_t KVGetTimerInterval();
void KVStopTimer();
[[nodiscard]] KVStatus KVTimerTick();
[[nodiscard]] KVStatus KVSuspendScreen(int32_t flag);
uint8_t KVIsScreenSuspended();
int32_t KVRedraw();
int32_t KVPaintWindow(uintptr_t window);
void KVCloseWindow();

// Activation and power
int32_t KVActivateApplication(int32_t active);
void KVPowerOff();
void KVPowerOn();
uintptr_t KVFindTopWindow(uintptr_t window);

// Full screen
[[nodiscard]] KVStatus KVSaveWorkArea();
[[nodiscard]] KVStatus KVApplyFullScreen(int32_t on);
int32_t KVSetFullScreen(int32_t wanted);
void KVLeaveFullScreen();
void KVRestoreFullScreen();
void KVExitFullScreen();
uint8_t KVGetFullScreenWanted();
uint8_t KVIsFullScreen();
int32_t KVFullScreenSuspendHook(void* context, int32_t action);

// Menu bars: the desktop has no soft-key bar; each request is refused (-1)
// and the window goes on without one.
[[nodiscard]] KVStatus KVCreateMenuBar(uintptr_t window, int16_t menuId);
[[nodiscard]] KVStatus KVCreateMenuBars(int32_t count);
void KVSwitchMenuBar(uint32_t command);

// Input method (SmartPhone OS 5 only; answers 2 elsewhere).
int32_t KVOpenInputMethod(uint32_t mode);
int32_t KVRestoreInputMethod();
int32_t KVCloseInputMethod();
