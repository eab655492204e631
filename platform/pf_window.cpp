/*
 * Runs a single main window and its message loop on top of the installed back end. Injected input
 * and posted messages share one queue, while quit, paint and timers are kept as state and become
 * messages only once that queue is empty. peekMessage polls the back end, turns a noted stop
 * signal into a close message and takes the next message; getMessage repeats this, waiting in
 * between. dispatchMessage and sendMessage call the window procedure directly. The signal handler
 * works through flags and, while a desktop box is up, also ends the processes behind it.
 */
#include "platform/pf_window.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/pf_backend_impl.h"
#include "platform/pf_clock.h"
#include "platform/pf_display.h"
#include "platform/pf_keys.h"
#include "platform/pf_signals.h"

namespace pf {
namespace {

constexpr WindowHandle kMainHandle = 0x1000;

struct Timer {
  uint32_t id;
  uint32_t interval;
  // The clock reading at the last firing or (re)start, not the time at which the timer is next
  // due.
  uint32_t lastFire;
};

struct WindowState {
  bool exists = false;
  WindowProc proc = nullptr;
  std::u16string className;
  std::u16string title;
  bool visible = false;
  bool paintPending = false;
  // Either 0 or kMainHandle; injectActivation compares against it to drop repeated changes.
  WindowHandle active = 0;
  std::deque<Message> queue;
  std::vector<Timer> timers;
  bool quitPending = false;
  int32_t quitCode = 0;
};

WindowState gState;

// The order of the checks is the priority: queued messages, quit, paint, then timers in the order
// they were added.
bool takeNext(Message* out) {
  if (!gState.queue.empty()) {
    *out = gState.queue.front();
    gState.queue.pop_front();
    return true;
  }
  // Tested before the window's existence, so a quit requested while the window was being destroyed
  // still reaches the loop afterwards.
  if (gState.quitPending) {
    gState.quitPending = false;
    *out = Message{0, kMsgQuit, uint32_t(gState.quitCode), 0};
    return true;
  }
  if (!gState.exists) return false;
  // A paint asked for while the window is hidden stays pending until it is shown.
  if (gState.paintPending && gState.visible) {
    gState.paintPending = false;
    *out = Message{kMainHandle, kMsgPaint, 0, 0};
    return true;
  }
  const uint32_t now = milliseconds();
  for (Timer& t : gState.timers) {
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (uint32_t(now - t.lastFire) >= t.interval) {
      t.lastFire = now;   // no catch-up of missed periods
      *out = Message{kMainHandle, kMsgTimer, t.id, 0};
      return true;
    }
  }
  return false;
}

// Milliseconds until the first timer falls due; -1 without timers.
int32_t nextTimerWait() {
  if (!gState.exists || gState.timers.empty()) return -1;
  const uint32_t now = milliseconds();
  int32_t best = -1;
  for (const Timer& t : gState.timers) {
    uint32_t passed = now - t.lastFire;
    // An overdue timer gives 0 rather than a wrapped difference: interval 100 with 130 passed
    // means no wait, with 30 passed it means 70.
    int32_t left = passed >= t.interval ? 0 : int32_t(t.interval - passed);
    if (best < 0 || left < best) best = left;
  }
  return best;
}

}  // namespace

namespace detail {

void queueMessage(uint32_t message, uint32_t first, uint32_t second) {
  if (!gState.exists) return;
  gState.queue.push_back(Message{kMainHandle, message, first, second});
}

void injectKey(uint32_t virtualKey, bool down) {
  setKeyDown(virtualKey, down);
  queueMessage(down ? kMsgKeyDown : kMsgKeyUp, virtualKey, down ? 1u : 0xC0000001u);
  if (!down) return;
  // The handheld's keyboard driver follows these key-downs with a character
  // message of the same code (the framework drops the ones it has acted on).
  switch (virtualKey) {
    case kVkBack: case kVkTab: case kVkReturn: case kVkEscape:
    case kVkSoftLeft: case kVkSoftRight:
      queueMessage(kMsgChar, virtualKey, 1);
      break;
    case kVkApps:
      queueMessage(kMsgChar, kMenuKeyChar, 1);
      break;
    default:
      break;
  }
}

void injectChar(uint32_t codeUnit) { queueMessage(kMsgChar, codeUnit & 0xFFFF, 1); }

void injectText(const char16_t* text) {
  for (; text && *text; ++text) injectChar(*text);
}

void injectActivation(bool active) {
  if (!gState.exists) return;
  const bool now = gState.active != 0;
  if (now == active) return;
  // The state changes at once but the messages wait in the queue, so activeWindow() may be ahead
  // of what the window procedure has been told.
  gState.active = active ? kMainHandle : 0;
  queueMessage(kMsgActivate, active ? 1 : 0, 0);
  queueMessage(active ? kMsgSetFocus : kMsgKillFocus, 0, 0);
}

void resetWindowState() { gState = WindowState(); }

}  // namespace detail

WindowHandle createMainWindow(const char16_t* className, const char16_t* title, WindowProc proc) {
  if (!detail::backend() || gState.exists || !proc) return 0;
  // Starts from a fresh state, so messages, timers or a quit left from an earlier window cannot
  // reach this one.
  gState = WindowState();
  gState.exists = true;
  gState.proc = proc;
  gState.className = className ? className : u"";
  gState.title = title ? title : u"";
  // The window already counts as existing here, so the procedure can post messages and set timers
  // while handling its creation.
  proc(kMainHandle, kMsgCreate, 0, 0);
  return kMainHandle;
}

void destroyWindow(WindowHandle window) {
  if (window != kMainHandle || !gState.exists) return;
  WindowProc proc = gState.proc;
  // Sent while the window still exists, so the handler can use its handle; the state is taken down
  // only afterwards.
  proc(kMainHandle, kMsgDestroy, 0, 0);
  if (detail::backend()) detail::backend()->windowDestroyed();
  // Messages still queued for the window are dropped; the quit stays.
  std::deque<Message> keep;
  for (const Message& m : gState.queue)
    if (m.window != kMainHandle) keep.push_back(m);
  gState.queue.swap(keep);
  gState.exists = false;
  gState.visible = false;
  gState.active = 0;
  gState.timers.clear();
  gState.proc = nullptr;
}

WindowHandle mainWindow() { return gState.exists ? kMainHandle : 0; }

const char16_t* windowClassName(WindowHandle window) {
  return (window == kMainHandle && gState.exists) ? gState.className.c_str() : nullptr;
}
const char16_t* windowTitle(WindowHandle window) {
  return (window == kMainHandle && gState.exists) ? gState.title.c_str() : nullptr;
}

void showWindow(WindowHandle window, int32_t show) {
  if (window != kMainHandle || !gState.exists) return;
  if (show == 0) {
    gState.visible = false;
    return;
  }
  // Only the change from hidden to visible sends size, activation and focus; showing a visible
  // window again does nothing.
  const bool first = !gState.visible;
  gState.visible = true;
  if (first) {
    if (detail::backend()) detail::backend()->windowShown();
    int w = displayWidth(), h = displayHeight();
    // Width goes in the low 16 bits and height in the high ones: 240 x 320 gives 0x014000F0.
    sendMessage(kMainHandle, kMsgSize, 0, uint32_t(w & 0xFFFF) | (uint32_t(h & 0xFFFF) << 16));
    if (!gState.active) {
      gState.active = kMainHandle;
      sendMessage(kMainHandle, kMsgActivate, 1, 0);
      sendMessage(kMainHandle, kMsgSetFocus, 0, 0);
    }
    gState.paintPending = true;
  }
}

void updateWindow(WindowHandle window) {
  if (window != kMainHandle || !gState.exists || !gState.visible || !gState.paintPending) return;
  // Cleared before painting, so an invalidation made by the paint handler asks for another paint
  // instead of being lost.
  gState.paintPending = false;
  sendMessage(kMainHandle, kMsgPaint, 0, 0);
}

bool isWindowVisible(WindowHandle window) { return window == kMainHandle && gState.exists && gState.visible; }

void invalidateWindow(WindowHandle window) {
  if (window == kMainHandle && gState.exists) gState.paintPending = true;
}

// The handle is ignored: the client area is the whole display.
void clientSize(WindowHandle, int* width, int* height) {
  if (width) *width = displayWidth();
  if (height) *height = displayHeight();
}

WindowHandle activeWindow() { return gState.active; }

void bringToFront(WindowHandle window) {
  if (window == kMainHandle && gState.exists && detail::backend()) detail::backend()->bringToFront();
}

void setFullScreen(bool on) {
  if (detail::backend()) detail::backend()->setFullScreen(on);
}
bool isFullScreen() { return detail::backend() && detail::backend()->isFullScreen(); }

// Runs the procedure before returning, ahead of anything queued. A message for window 0, such as
// the quit, gets 0 and never reaches the procedure.
intptr_t sendMessage(WindowHandle window, uint32_t message, uint32_t first, uint32_t second) {
  if (window != kMainHandle || !gState.exists || !gState.proc) return 0;
  return gState.proc(window, message, first, second);
}

bool postMessage(WindowHandle window, uint32_t message, uint32_t first, uint32_t second) {
  if (window != kMainHandle || !gState.exists) return false;
  gState.queue.push_back(Message{window, message, first, second});
  return true;
}

// Needs no window. The quit comes out once the queue is empty, and a second call before then
// replaces the code.
void postQuitMessage(int32_t code) {
  gState.quitPending = true;
  gState.quitCode = code;
}

namespace {
// The request still to be turned into a close message; peekMessage clears it. gStopSignals stays
// set after that, which is how a second signal is recognised.
volatile sig_atomic_t gStopSignal = 0;
volatile sig_atomic_t gStopSignals = 0;
// While a desktop box is up: the file listing the children of the thread
// that shows it (the box is a child process the thread waits for).
volatile sig_atomic_t gBoxOpen = 0;
volatile sig_atomic_t gBoxSignalled = 0;
// Filled in by boxOpening, since formatting a path is not something a signal handler may do.
char gBoxChildren[64];

// Ends each child the box thread waits for: only calls a handler may make.
void closeBoxChildren() {
  const int fd = ::open(gBoxChildren, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[256];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  // Numbers are built digit by digit and used at the next non-digit: "812 4077 " ends 812 at the
  // first space and 4077 at the second.
  long pid = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (buf[i] >= '0' && buf[i] <= '9') {
      pid = pid * 10 + (buf[i] - '0');
    } else {
      // The box shares our handlers, so only SIGKILL ends it.
      if (pid > 0) ::kill(pid_t(pid), SIGKILL);
      pid = 0;
    }
  }
}

void onStopSignal(int signal) {
  if (gStopSignals > 0) {
    // A second request: at once, as the signal's own default does.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  gStopSignals = 1;
  gStopSignal = 1;
  if (gBoxOpen) {
    // Set before the children are ended, so the thread that wakes from waiting for them already
    // sees that a signal was the cause.
    gBoxSignalled = 1;
    closeBoxChildren();
  }
}
}  // namespace

void installStopSignals() {
  gStopSignals = 0;
  // The three signals share one handler and one count, so SIGINT followed by SIGTERM also counts
  // as a second request.
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) detail::installSignalHandler(signal, onStopSignal);
}

namespace detail {

bool boxOpening() {
  // The program is about to close: the box would only hold it up.
  if (gStopSignal) return false;
  // Must run on the thread that will show the box, because the path names the calling thread. It
  // is complete before gBoxOpen lets the handler read it.
  std::snprintf(gBoxChildren, sizeof gBoxChildren, "/proc/self/task/%ld/children", long(::gettid()));
  gBoxSignalled = 0;
  gBoxOpen = 1;
  return true;
}

// Returns true when a stop signal came while the box was up, so its end need not be the user's
// answer.
bool boxClosed() {
  gBoxOpen = 0;
  return gBoxSignalled != 0;
}

bool boxSignalled() { return gBoxSignalled != 0; }

}  // namespace detail

bool peekMessage(Message* out) {
  // Polled first, so that input which has just arrived can be taken in this same call.
  if (detail::backend()) detail::backend()->poll();
  if (gStopSignal) {
    gStopSignal = 0;
    if (gState.exists) gState.queue.push_back(Message{kMainHandle, kMsgClose, 0, 0});
  }
  return takeNext(out);
}

bool getMessage(Message* out) {
  for (;;) {
    // The quit message is still stored in *out when false is returned, so its code can be read
    // from first.
    if (peekMessage(out)) return out->message != kMsgQuit;
    if (!detail::backend()) {
      // Without a back end nothing can ever arrive.
      *out = Message{0, kMsgQuit, 0, 0};
      return false;
    }
    // Waits no longer than the next timer allows. Waking early does no harm, as the loop simply
    // looks again.
    detail::backend()->wait(nextTimerWait());
  }
}

intptr_t dispatchMessage(const Message& message) {
  return sendMessage(message.window, message.message, message.first, message.second);
}

void setTimer(WindowHandle window, uint32_t id, uint32_t intervalMs) {
  if (window != kMainHandle || !gState.exists) return;
  // An interval of 0 would be due at every look and keep the loop from ever waiting.
  if (intervalMs == 0) intervalMs = 1;
  for (Timer& t : gState.timers) {
    // An id already in use is restarted with the new interval, so each id appears once and
    // killTimer can stop at the first match.
    if (t.id == id) {
      t.interval = intervalMs;
      t.lastFire = milliseconds();
      return;
    }
  }
  gState.timers.push_back(Timer{id, intervalMs, milliseconds()});
}

void killTimer(WindowHandle window, uint32_t id) {
  if (window != kMainHandle) return;
  for (size_t i = 0; i < gState.timers.size(); ++i) {
    if (gState.timers[i].id == id) {
      gState.timers.erase(gState.timers.begin() + long(i));
      return;
    }
  }
}

bool isTimerRunning(WindowHandle window, uint32_t id) {
  if (window != kMainHandle) return false;
  for (const Timer& t : gState.timers)
    if (t.id == id) return true;
  return false;
}

}  // namespace pf
