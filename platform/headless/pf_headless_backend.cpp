// The headless back end: no display, no input devices, a virtual clock.
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/pf_backend_impl.h"
#include "platform/pf_display.h"
#include "platform/pf_headless.h"
#include "platform/pf_instance.h"
#include "platform/pf_keys.h"
#include "platform/pf_msgbox.h"
#include "platform/pf_window_box.h"

namespace pf::headless {
namespace {

struct State {
  std::map<int, ClockListener> listeners;
  int nextListener = 1;
  std::function<bool()> idle;
  FrameListener frames;
  std::deque<int32_t> answers;
  std::vector<RecordedBox> boxes;
  bool desktopBoxFails = false;
  uint32_t buttons = 0;
  int penX = 0, penY = 0;
  int idleWithoutWork = 0;
};

// The clock and listeners outlive a back-end restart: the audio output
// registers once for the whole process.
std::recursive_mutex gMutex;
State gState;
// Read by every timer and sprite many times a frame, so without the lock.
std::atomic<uint32_t> gClock{0};

int32_t defaultAnswer(uint32_t style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kIdYes;
    default: return kIdOk;
  }
}

}  // namespace

void setClock(uint32_t ms) { gClock.store(ms, std::memory_order_relaxed); }

void advanceClock(uint32_t ms) {
  std::map<int, ClockListener> listeners;
  uint32_t now;
  {
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    now = gClock.fetch_add(ms, std::memory_order_relaxed) + ms;
    listeners = gState.listeners;
  }
  for (auto& [id, fn] : listeners)
    if (fn) fn(now, ms);
}

int addClockListener(ClockListener listener) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  int id = gState.nextListener++;
  gState.listeners[id] = std::move(listener);
  return id;
}

void removeClockListener(int id) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.listeners.erase(id);
}

void setIdleHandler(std::function<bool()> handler) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.idle = std::move(handler);
}

void setFrameListener(FrameListener listener) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.frames = std::move(listener);
}

void penDown(int x, int y) {
  gState.buttons |= kMouseLeft;
  gState.penX = x;
  gState.penY = y;
  detail::queueMessage(kMsgLeftButtonDown, kMouseLeft, makePoint(x, y));
}

void penMove(int x, int y, uint32_t buttons) {
  gState.penX = x;
  gState.penY = y;
  detail::queueMessage(kMsgMouseMove, buttons, makePoint(x, y));
}

void penUp(int x, int y) {
  gState.buttons &= ~uint32_t(kMouseLeft);
  detail::queueMessage(kMsgLeftButtonUp, gState.buttons, makePoint(x, y));
}

void rightButton(bool down) {
  if (down) gState.buttons |= kMouseRight;
  else gState.buttons &= ~uint32_t(kMouseRight);
}

void keyDown(uint32_t virtualKey) { detail::injectKey(virtualKey, true); }
void keyUp(uint32_t virtualKey) { detail::injectKey(virtualKey, false); }
void typeText(const std::u16string& text) { detail::injectText(text.c_str()); }
void setActive(bool active) { detail::injectActivation(active); }
void powerNotice(bool on) {
  // Like the handheld's power thread, only while the program is in front.
  if (activeWindow() != 0) detail::queueMessage(kMsgPower, on ? 1 : 0, 0);
}
void closeWindow() { detail::queueMessage(kMsgClose, 0, 0); }

void queueAnswer(int32_t answer) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.answers.push_back(answer);
}

std::vector<RecordedBox> boxes() {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  return gState.boxes;
}

void clearBoxes() {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.boxes.clear();
}

void setDesktopBoxFails(bool fails) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gState.desktopBoxFails = fails;
}

void reset() {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  auto listeners = std::move(gState.listeners);
  int next = gState.nextListener;
  gState = State();
  gClock.store(0, std::memory_order_relaxed);
  gState.listeners = std::move(listeners);
  gState.nextListener = next;
  takeFrontRequests();
}

namespace {

class HeadlessBackend final : public detail::Backend {
 public:
  uint32_t milliseconds() override { return gClock.load(std::memory_order_relaxed); }
  void sleep(uint32_t ms) override { advanceClock(ms); }
  void poll() override {}
  void wait(int32_t) override {
    std::function<bool()> idle;
    {
      std::lock_guard<std::recursive_mutex> lock(gMutex);
      idle = gState.idle;
    }
    if (idle && idle()) {
      gState.idleWithoutWork = 0;
      return;
    }
    // Nothing more to drive: ask the window to close, and end the loop if
    // the program does not close.
    if (mainWindow() && gState.idleWithoutWork++ < 3) {
      detail::queueMessage(kMsgClose, 0, 0);
    } else {
      postQuitMessage(0);
    }
  }
  void present(const uint16_t* pixels, int width, int height, int, int, int, int) override {
    FrameListener frames;
    {
      std::lock_guard<std::recursive_mutex> lock(gMutex);
      frames = gState.frames;
    }
    if (frames) frames(pixels, width, height);
  }
  int32_t messageBox(const char16_t* text, const char16_t* caption, uint32_t style) override {
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    RecordedBox box;
    box.caption = caption;
    box.text = text;
    box.style = style;
    if (!gState.answers.empty()) {
      box.answer = gState.answers.front();
      gState.answers.pop_front();
    } else {
      box.answer = defaultAnswer(style);
    }
    if (gState.desktopBoxFails) showInWindow(box);
    gState.boxes.push_back(box);
    return box.answer;
  }

 private:
  // What the windowed back end does when the desktop's box cannot open: the
  // box drawn in the window, over the game's picture (or alone, before any
  // picture), answered by a press on the button of the answer wanted; an
  // answer the box has no button for is its Escape answer.
  static void showInWindow(RecordedBox& box) {
    detail::WindowBox drawn(box.text, box.caption, box.style);
    int w = 0, h = 0;
    std::vector<uint16_t> window = presentedFrame(&w, &h);
    // Nothing shown yet: the windowed back end has no window then either.
    const bool alone = presentedFrameCount() == 0 || window.empty() || w <= 0 || h <= 0;
    if (!drawn.layout(alone ? 640 : std::max(64, w - 16), alone ? 480 : std::max(48, h - 16))) {
      box.inWindow = false;
      return;
    }
    if (alone) {
      w = drawn.width();
      h = drawn.height();
      window.assign(size_t(w) * size_t(h), 0);
    }
    std::vector<uint16_t> pixels(size_t(drawn.width()) * size_t(drawn.height()));
    const auto answerBy = [&]() {
      for (const detail::WindowBox::Button& b : drawn.buttons())
        if (b.answer == box.answer) {
          drawn.pen(true, b.x + b.width / 2, b.y + b.height / 2);
          return drawn.pen(false, b.x + b.width / 2, b.y + b.height / 2);
        }
      return drawn.key(kVkEscape);
    };
    drawn.draw(pixels.data());
    const int left = (w - drawn.width()) / 2, top = (h - drawn.height()) / 2;
    for (int y = 0; y < drawn.height() && top + y < h; ++y)
      for (int x = 0; x < drawn.width() && left + x < w; ++x)
        if (top + y >= 0 && left + x >= 0)
          window[size_t(top + y) * size_t(w) + size_t(left + x)] =
              pixels[size_t(y) * size_t(drawn.width()) + size_t(x)];
    box.inWindow = true;
    box.window = std::move(window);
    box.windowWidth = w;
    box.windowHeight = h;
    box.boxRect[0] = left;
    box.boxRect[1] = top;
    box.boxRect[2] = drawn.width();
    box.boxRect[3] = drawn.height();
    box.lines = drawn.lines();
    box.answer = answerBy();
  }
};

}  // namespace
}  // namespace pf::headless

namespace pf::detail {
Backend* makeHeadlessBackend(const BackendOptions&) { return new headless::HeadlessBackend(); }
}  // namespace pf::detail
