// Where the window back end draws the display's picture in its window, and
// which display point a pen position in the window stands for.
#pragma once
#include <SDL_rect.h>

namespace pf::detail {

// The picture in an output of outputW x outputH pixels: centred, scaled by
// the largest whole factor while the output holds the display at least once,
// below that shrunk to fit with its proportions kept.
SDL_Rect placePicture(int outputW, int outputH, int displayW, int displayH);

// The display point under output position (x, y) of a picture drawn at
// picture, held inside the display (a pen beside the picture touches its edge).
SDL_Point displayPoint(const SDL_Rect& picture, int displayW, int displayH, double x, double y);

}  // namespace pf::detail
