// Inside the platform layer: what a back end supplies to the shared window,
// queue, display and message-box code. Not for use above platform/.
#pragma once
#include <cstdint>
#include <string>

#include "platform/pf_audio_backend.h"
#include "platform/pf_backend.h"
#include "platform/pf_window.h"

namespace pf::detail {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual uint32_t milliseconds() = 0;
  virtual void sleep(uint32_t ms) = 0;
  // Moves the back end's pending events into the message queue.
  virtual void poll() = 0;
  // Nothing is waiting: block until an event arrives or waitMs passed
  // (waitMs < 0: no timer runs). Events are queued through poll's path.
  virtual void wait(int32_t waitMs) = 0;
  virtual void windowShown() {}
  virtual void windowDestroyed() {}
  virtual void bringToFront() {}
  virtual void setFullScreen(bool) {}
  virtual bool isFullScreen() { return false; }
  // The display picture changed inside the given rectangle.
  virtual void present(const uint16_t* pixels, int width, int height, int x, int y, int w, int h) = 0;
  // Shows a modal box; the answer of pf_msgbox.h.
  virtual int32_t messageBox(const char16_t* text, const char16_t* caption, uint32_t style) = 0;
};

Backend* backend();
Backend* makeHeadlessBackend(const BackendOptions& options);

// The windowed back end (SDL2): only the program itself carries it, so that
// the tests, tools and fuzzers link no window system at all.
struct WindowedBackend {
  Backend* (*make)(const BackendOptions& options, std::string* error);
  uint32_t (*audioDeviceCount)();
  WaveOut* (*openAudio)(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance);
};
// Called once before the back end starts; nullptr until then.
void registerWindowedBackend(const WindowedBackend* windowed);
const WindowedBackend* windowedBackend();

// Shared state helpers the back ends call.
void queueMessage(uint32_t message, uint32_t first, uint32_t second);   // to the main window
void injectKey(uint32_t virtualKey, bool down);                          // key state + message
void injectChar(uint32_t codeUnit);
void injectText(const char16_t* text);
void injectActivation(bool active);                                     // only on a change
void resetWindowState();
void allocateDisplay(int width, int height);
void freeDisplay();

// A desktop box runs as a child process its thread waits for: between these
// two calls a stop signal (SIGHUP, SIGINT, SIGTERM) ends that child, so the
// box returns and the program closes as after any stop signal (a second one
// ends the program at once). boxOpening is false when a stop signal waits
// already (the box is not shown); boxClosed is true when one closed the box.
bool boxOpening();
bool boxClosed();
// Whether a stop signal came while the box is up (a box the program draws
// itself, which has no child to end, looks at this).
bool boxSignalled();

}  // namespace pf::detail
