// Process entry, the start-up record, the start levels and the stop sequence.
#pragma once
#include <cstdint>
#include "core/kv_types.h"

using KVFullScreenSuspendHookFn = int32_t (*)(void* context, int32_t action);
using KVMenuBarCallbackFn = void (*)(uintptr_t menuBar);

// Filled with the core's defaults by WinMain and completed by the
// application's AppGetStartupParameters before the window exists.
struct KVStartupParameters {
  // Eight values of the application's own; nothing reads them.
  uint16_t applicationValue0;
  uint8_t applicationValue1;
  uint16_t applicationValues[6];
  uint16_t productStringId;
  KVFullScreenSuspendHookFn fullScreenSuspendHook;
  int16_t scoreDivisor;
  uint8_t highscoreVersion;
  uint8_t highscoreMinVersion;
  uint16_t registryKeyStringId;
  uint16_t secondKeyStringId;
  uint16_t iconId;
  uint16_t acceleratorsId;
  uint16_t windowClassStringId;
  uint16_t titleStringId;
  int16_t menuBarId;
  uintptr_t menuBars[10];
  uint32_t creator;
  uint16_t blobMapSize;
  uint16_t blobSetListSize;
  uint16_t planeTableSize;
  uint16_t borderColour;
  KVMenuBarCallbackFn menuBarCallback;
  char16_t musicFolder[128];
};

struct KVWorkRect {
  int32_t left, top, right, bottom;
};

// The core's shell state; cleared by WinMain.
struct KVShellState {
  uintptr_t instance;
  uintptr_t mainWindow;
  uintptr_t menuBar;
  int32_t menuBarHeight;
  char16_t title[128];
  char16_t windowClass[128];
  char16_t registryKey[512];
  char16_t secondKey[512];
  uint8_t started;
  uint8_t stopped;
  uint8_t quit;
  uint32_t lastTick;
  uint8_t screenSuspended;
  // Power notices come from the back end's own event loop on the main
  // thread, so these need no atomics.
  uint32_t powerStop;
  uint32_t powerOn;
  uint32_t inputMethodMode;
  int8_t fullScreenSuspendDepth;
  uint8_t fullScreenSavedValue;
  uint8_t fullScreenWanted;
  uint8_t fullScreenAllowed;
  uint8_t fullScreenInForce;
  KVWorkRect workArea;
  KVWorkRect screenRect;
  // Set while a tick or a redraw runs: a message box shown from inside one
  // runs its own loop, whose timer and paint messages must not start another.
  uint8_t inTick;
  uint8_t inRedraw;
};

constexpr uint32_t kKVDefaultCreator = KV_FOURCC('K', 'v', 'Z', 'Z');

// The process entry: returns the loop's exit code, 0 after a failed start.
int32_t WinMain(uintptr_t instance, uintptr_t previousInstance, const char* commandLine, int32_t showCommand);
// Why the last WinMain did not reach its loop (the status of its failed
// start, -16 for another copy running), 0 when it started. The desktop entry
// turns it into the process's exit code.
[[nodiscard]] KVStatus KVGetStartStatus();

int32_t KVGetStartupParameters(KVStartupParameters* record);
[[nodiscard]] KVStatus KVInitInstance(uintptr_t instance, int32_t showCommand);
[[nodiscard]] KVStatus KVStartApplication(int32_t level);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVStopApplication();
uint8_t KVIsApplicationStopped();
int32_t KVRegisterWindowClass(uintptr_t instance, const char16_t* className);
int32_t KVActivateExistingInstance(const char16_t* className, const char16_t* title);
uintptr_t KVGetInstance();
uintptr_t KVGetWindow();
uint32_t KVGetCreator();
uint32_t KVCreator();
// The start-up record as WinMain completed it.
const KVStartupParameters& KVGetStartupRecord();
[[nodiscard]] KVStatus KVStartStub();
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVStopStub();

// The message loop of WinMain: blocks, dispatches, runs the stop sequence
// once a close was asked for; returns the quit code.
int32_t KVRunMessageLoop();
// Handles the messages waiting now without blocking (tests step the loop
// with the virtual clock), at most maxMessages of them when that is not
// negative; false once the quit message came.
bool KVPumpMessages(int32_t* exitCode = nullptr, int32_t maxMessages = -1);

// Clears the start-up record and the shell state (WinMain's first step;
// tests call it between runs).
void KVResetShell();
// WinMain's steps before the window: the shell cleared, the start-up record
// given the core's defaults and then the application's values (tests that
// start the program without WinMain begin with it).
void KVPrepareStartup(uintptr_t instance);

// The save folder was found unwritable before the start and the player was
// told that nothing will be saved: a save failing then is no news.
void KVSetSaveFolderUnwritable(bool unwritable);
bool KVIsSaveFolderUnwritable();
