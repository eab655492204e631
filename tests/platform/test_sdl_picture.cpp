// The display's picture in the window: centred in whatever size the window
// has now, and the pen lands on the display point drawn under it.
#include <gtest/gtest.h>

#include "platform/sdl/pf_sdl_picture.h"

namespace {

TEST(SdlPicture, IsCentredAtTheLargestWholeScaleElseShrunkToFit) {
  struct Case {
    const char* what;
    int outputW, outputH, displayW, displayH;
    SDL_Rect picture;
  };
  const Case cases[] = {
      {"exactly the display", 240, 320, 240, 320, {0, 0, 240, 320}},
      // A full screen without a window manager: 1100x1000 holds 240x320 three times.
      {"full screen", 1100, 1000, 240, 320, {190, 20, 720, 960}},
      {"wide window, height decides", 1920, 1080, 480, 640, {720, 220, 480, 640}},
      {"just short of twice: once", 479, 639, 240, 320, {119, 159, 240, 320}},
      {"narrower than the display: width decides", 200, 400, 240, 320, {0, 67, 200, 266}},
      {"lower than the display: height decides", 400, 160, 320, 240, {93, 0, 213, 160}},
      {"square display in a wide window", 800, 600, 240, 240, {160, 60, 480, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect r = pf::detail::placePicture(c.outputW, c.outputH, c.displayW, c.displayH);
    EXPECT_EQ(r.x, c.picture.x);
    EXPECT_EQ(r.y, c.picture.y);
    EXPECT_EQ(r.w, c.picture.w);
    EXPECT_EQ(r.h, c.picture.h);
  }
}

TEST(SdlPicture, ThePenLandsOnThePointDrawnUnderIt) {
  // 240x320 drawn three times over at (190, 20).
  const SDL_Rect picture{190, 20, 720, 960};
  struct Case {
    const char* what;
    double x, y;
    int displayX, displayY;
  };
  const Case cases[] = {
      {"the picture's first pixel", 190, 20, 0, 0},
      {"the last output pixel of the first display pixel", 192.9, 22.9, 0, 0},
      {"the second display pixel", 193, 23, 1, 1},
      {"the middle", 550, 500, 120, 160},
      {"the last pixel", 909, 979, 239, 319},
      {"left of and above the picture: its edge", 10, 5, 0, 0},
      {"right of and below the picture: its edge", 1099, 999, 239, 319},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Point p = pf::detail::displayPoint(picture, 240, 320, c.x, c.y);
    EXPECT_EQ(p.x, c.displayX);
    EXPECT_EQ(p.y, c.displayY);
  }
}

}  // namespace
