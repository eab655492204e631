// The device display: the RGB565 picture of the window's client area, in
// device display pixels. The core copies and fills into it and presents it;
// the SDL back end shows it scaled to fit its window, the headless one keeps
// the last presented frame for tests and screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// Size of the device display (the --display option; 480 x 640 by default).
int displayWidth();
int displayHeight();
int displayBitsPerPixel();   // 16

// The client-area picture the core draws into (row length = displayWidth()).
// nullptr while no back end runs.
uint16_t* displayPixels();

// Copies a width x height block of an RGB565 picture (source row length in
// pixels) from (sx, sy) to the display at (dx, dy), clipped to both.
void blitToDisplay(const uint16_t* source, int sourceRowLength, int sourceWidth, int sourceHeight,
                   int sx, int sy, int width, int height, int dx, int dy);
// Fills a rectangle of the display, clipped.
void fillDisplay(int x, int y, int width, int height, uint16_t colour);

// blitToDisplay and presentDisplay in one step.
void blitAndPresent(const uint16_t* source, int sourceRowLength, int sourceWidth, int sourceHeight, int sx, int sy,
                    int width, int height, int dx, int dy);
// Shows the current picture (SDL) or keeps it as the presented frame
// (headless).
void presentDisplay();

// The last presented frame: width * height RGB565 pixels; the count of
// frames presented so far.
std::vector<uint16_t> presentedFrame(int* width, int* height);
uint64_t presentedFrameCount();

// Writes RGB565 pixels as an 8-bit RGB PNG; false with a reason on failure.
bool writePng(const std::string& path, const uint16_t* pixels, int width, int height,
              std::string* error);

}  // namespace pf
