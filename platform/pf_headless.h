// Driver side of the headless back end: the virtual clock, injected input,
// recorded message boxes with their answers. Tests and the script runner use
// it; nothing above platform/ outside them does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pf::headless {

// The virtual clock (milliseconds); moves only here.
void setClock(uint32_t ms);
void advanceClock(uint32_t ms);

// Other platform services learn of every advance (the audio output renders
// the elapsed time). Returns an id for removeClockListener.
using ClockListener = std::function<void(uint32_t nowMs, uint32_t elapsedMs)>;
int addClockListener(ClockListener listener);
void removeClockListener(int id);

// Called by the blocking get when nothing is waiting: it injects input or
// advances the clock and answers true, or answers false when it has nothing
// more, and the main window is then asked to close. Without a handler the
// window is asked to close at once.
void setIdleHandler(std::function<bool()> handler);

// Input, in device display pixels; queued as window messages.
void penDown(int x, int y);
void penMove(int x, int y, uint32_t buttons = 1);
void penUp(int x, int y);
void rightButton(bool down);
void keyDown(uint32_t virtualKey);
void keyUp(uint32_t virtualKey);
void typeText(const std::u16string& text);
void setActive(bool active);   // focus gained or lost
void powerNotice(bool on);     // the device woke (1) or went to sleep (0)
void closeWindow();            // the window's close button

// Every presented frame that changed the picture, as it is presented
// (width * height RGB565 pixels);
// nullptr stops. pf::presentedFrame keeps the last one in any case.
using FrameListener = std::function<void(const uint16_t* pixels, int width, int height)>;
void setFrameListener(FrameListener listener);

// Message boxes: answers are used in order (kIdOk ... of pf_msgbox.h); with
// none queued a box is answered OK, or Yes for a Yes/No box.
struct RecordedBox {
  std::u16string caption;
  std::u16string text;
  uint32_t style = 0;
  int32_t answer = 0;
  // With setDesktopBoxFails: the box as the window showed it (the window's
  // picture, where the box stood in it, its lines), and answered by a press
  // on its button of the answer queued.
  bool inWindow = false;
  std::vector<uint16_t> window;
  int windowWidth = 0, windowHeight = 0;
  int boxRect[4] = {0, 0, 0, 0};  // x, y, width, height
  std::vector<std::u16string> lines;
};
void queueAnswer(int32_t answer);
std::vector<RecordedBox> boxes();
void clearBoxes();
// As on a desktop whose own box cannot open (an X server without core
// fonts): the windowed back end then draws each box in its window, and so
// does this one, over its last presented frame.
void setDesktopBoxFails(bool fails);

// Puts the headless state back to a fresh start (between tests).
void reset();

}  // namespace pf::headless
