// The main window and its message queue: the program's one window, a queue
// of posted messages, a blocking get, window timers, paint and activation.
// Message and key numbers are the handheld's own, so the core's window
// procedure reads them unchanged.
#pragma once
#include <cstdint>

namespace pf {

using WindowHandle = uintptr_t;   // 0: none

// Window procedure: (window, message, first parameter, second parameter).
using WindowProc = intptr_t (*)(WindowHandle, uint32_t, uint32_t, uint32_t);

struct Message {
  WindowHandle window = 0;
  uint32_t message = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};

enum : uint32_t {
  kMsgCreate = 0x0001,
  kMsgDestroy = 0x0002,
  kMsgSize = 0x0005,          // second: client width | height << 16
  kMsgActivate = 0x0006,      // first: 0 inactive, 1 active, 2 activated by a click
  kMsgSetFocus = 0x0007,
  kMsgKillFocus = 0x0008,
  kMsgEnable = 0x000A,        // first: 1 enabled
  kMsgPaint = 0x000F,
  kMsgClose = 0x0010,
  kMsgQuit = 0x0012,          // first: exit code
  kMsgSettingChange = 0x001A,
  kMsgKeyDown = 0x0100,       // first: virtual key
  kMsgKeyUp = 0x0101,
  kMsgChar = 0x0102,          // first: UTF-16 code unit
  kMsgImeEndComposition = 0x010E,
  kMsgImeComposition = 0x010F,
  kMsgCommand = 0x0111,
  kMsgTimer = 0x0113,         // first: timer id
  kMsgMenuPopup = 0x0117,
  kMsgMouseMove = 0x0200,     // first: buttons (1 left, 2 right); second: x | y << 16
  kMsgLeftButtonDown = 0x0201,
  kMsgLeftButtonUp = 0x0202,
  kMsgImeRequest = 0x0288,
  kMsgHotKey = 0x0312,
  kMsgPower = 0x8001,         // first: 1 power on, 0 any other transition
};

enum : uint32_t { kMouseLeft = 1, kMouseRight = 2 };

// Packs and unpacks pen positions the way the window messages carry them.
constexpr uint32_t makePoint(int x, int y) {
  return (uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16);
}
constexpr int16_t pointX(uint32_t p) { return int16_t(uint16_t(p & 0xFFFF)); }
constexpr int16_t pointY(uint32_t p) { return int16_t(uint16_t(p >> 16)); }

// Creates the main window (there is only one); the create message reaches
// the procedure before this returns. 0 when no back end runs or a window
// already exists.
WindowHandle createMainWindow(const char16_t* className, const char16_t* title, WindowProc proc);
// Sends the destroy message, then forgets the window and its timers.
void destroyWindow(WindowHandle window);
WindowHandle mainWindow();
const char16_t* windowClassName(WindowHandle window);
const char16_t* windowTitle(WindowHandle window);

// Shows the window (the back end makes it visible and active); update paints
// at once when the window needs painting.
void showWindow(WindowHandle window, int32_t show);
void updateWindow(WindowHandle window);
bool isWindowVisible(WindowHandle window);
void invalidateWindow(WindowHandle window);
// The client size in device display pixels.
void clientSize(WindowHandle window, int* width, int* height);

// The window that has the activation; 0 while the program is in the background.
WindowHandle activeWindow();
// Asks the back end to bring the window to the front (the single-instance
// hand-over ends here).
void bringToFront(WindowHandle window);
// Enters or leaves the desktop's full-screen mode.
void setFullScreen(bool on);
bool isFullScreen();

// Calls the window procedure at once.
intptr_t sendMessage(WindowHandle window, uint32_t message, uint32_t first, uint32_t second);
// Queues a message; false when the window does not exist.
bool postMessage(WindowHandle window, uint32_t message, uint32_t first, uint32_t second);
void postQuitMessage(int32_t code);

// Blocking get: posted and input messages first, then a pending paint, then
// a due timer. Returns false for the quit message (its code in first).
bool getMessage(Message* out);
// The terminal closed (SIGHUP), Ctrl+C (SIGINT) and a polite kill (SIGTERM)
// end the program as closing its window does: the handler notes the signal
// (and closes a desktop box that is up), and the next message fetched is a
// close of the main window. A second such signal ends the program at once.
void installStopSignals();
// The same without blocking: false when nothing is waiting.
bool peekMessage(Message* out);
intptr_t dispatchMessage(const Message& message);

// Window timers: one message at most waits per timer; a late timer is not
// caught up (the next one falls due one interval after it fired).
void setTimer(WindowHandle window, uint32_t id, uint32_t intervalMs);
void killTimer(WindowHandle window, uint32_t id);
bool isTimerRunning(WindowHandle window, uint32_t id);

}  // namespace pf
