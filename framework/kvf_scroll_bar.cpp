/*
 * Lays out and draws a scroll bar and turns pen actions into a new first row. read() must come
 * before place(), which measures the arrow pictures, and both draw() and handlePen() rely on the
 * positions place() stored. The bar keeps no scroll state: handlePen() changes the row, cursor and
 * pressed flags that its caller passes in.
 */
#include "framework/kvf_scroll_bar.h"

#include <algorithm>

#include "framework/kvf_events.h"
#include "framework/kvf_graphics.h"

void KVFScrollBar::read(const GadgetDefinition& d, int firstArrowField) {
  for (int i = 0; i < 4; ++i) arrows[i] = d.u16(firstArrowField + i);
  arrowAlpha = d.u8(firstArrowField + 4);
  barAlpha = d.u8(firstArrowField + 5);
  barColour = d.u16(firstArrowField + 6);
  knobAlpha = d.u8(firstArrowField + 7);
  knobColour = d.u16(firstArrowField + 8);
}

void KVFScrollBar::place(const CKVFGraphics& graphics, int32_t gadgetWidth, int32_t gadgetHeight) {
  width = graphics.blobWidth(arrows[0]);
  // Held at 0, because a negative difference would wrap to a huge unsigned position when the
  // gadget is narrower than the arrow.
  x = uint16_t(std::max<int32_t>(0, gadgetWidth - width));
  upHeight = graphics.blobHeight(arrows[0]);
  downY = uint16_t(std::max<int32_t>(0, gadgetHeight - graphics.blobHeight(arrows[2])));
  // Arrows that meet or overlap leave a track of 0, which handlePen() tests before dividing by it.
  trackHeight = uint16_t(std::max<int32_t>(0, int32_t(downY) - upHeight));
}

void KVFScrollBar::draw(CKVFGraphics& graphics, const KVRect& rect, int32_t knobY, int32_t knobHeight, bool upPressed,
                        bool downPressed) const {
  const int16_t bx = int16_t(rect.x + x);
  // Painted from back to front: the track, the knob over it, then the arrows over both.
  graphics.fillRectXY(bx, rect.y, int16_t(width), rect.height, 0, barAlpha, barColour);
  graphics.fillRectXY(bx, int16_t(rect.y + upHeight + knobY), int16_t(width), int16_t(knobHeight), 0, knobAlpha,
                      knobColour);
  graphics.drawBlob(upPressed && arrows[1] != kKVNoId ? arrows[1] : arrows[0], bx, rect.y, 0, arrowAlpha);
  graphics.drawBlob(downPressed && arrows[3] != kKVNoId ? arrows[3] : arrows[2], bx, int16_t(rect.y + downY), 0,
                    arrowAlpha);
}

bool KVFScrollBar::handlePen(int32_t action, int32_t px, int32_t py, int32_t gadgetX, int32_t gadgetY, int32_t count,
                             int32_t visibleRows, uint16_t& firstShown, uint16_t& cursor, uint8_t& upPressed,
                             uint8_t& downPressed) const {
  const bool pressing = action == kPenDown || action == kPenMove;
  if (px < gadgetX + x) {
    // The pen slid off a pressed arrow.
    upPressed = downPressed = 0;
    return false;
  }
  if (py <= gadgetY + upHeight) {
    downPressed = 0;
    if (pressing) {
      upPressed = 1;
      return false;
    }
    // A lift scrolls only if the arrow is still marked as pressed; sliding onto it with the pen
    // down marks it too.
    if (action != kPenUp || !upPressed) return false;
    upPressed = 0;
    if (firstShown > 0) {
      --firstShown;
      // With ten rows shown, scrolling from row 5 to row 4 moves a cursor on row 14 to row 13, the
      // last one now shown.
      if (cursor != kKVNoId && visibleRows > 0 && cursor >= firstShown + visibleRows)
        cursor = uint16_t(firstShown + visibleRows - 1);
    }
    return true;
  }
  if (py >= gadgetY + downY) {
    upPressed = 0;
    if (pressing) {
      downPressed = 1;
      return false;
    }
    if (action != kPenUp || !downPressed) return false;
    downPressed = 0;
    // Stops at the last full page: 30 rows with 10 shown scroll no further than row 20.
    if (firstShown + visibleRows < count) {
      ++firstShown;
      if (cursor != kKVNoId && cursor < firstShown) cursor = firstShown;
    }
    return true;
  }
  // Leaves before the knob's size is divided by count.
  if (count <= 0) return false;
  upPressed = downPressed = 0;
  if (trackHeight > 0) {
    const int32_t knob = visibleRows * trackHeight / count;
    // Centres the knob on the pen. With a track of 100, 50 rows and 10 shown, the knob is 20 high,
    // and a pen 60 below the track's top gives (60 - 10) * 50 / 100 = row 25.
    const int32_t first = (py - knob / 2 - upHeight - gadgetY) * count / trackHeight;
    // The inner maximum keeps the upper bound at 0 or more when all rows fit.
    firstShown = uint16_t(std::clamp<int32_t>(first, 0, std::max<int32_t>(0, count - visibleRows)));
  }
  if (cursor != kKVNoId) {
    if (cursor < firstShown) cursor = firstShown;
    else if (visibleRows > 0 && cursor >= firstShown + visibleRows) cursor = uint16_t(firstShown + visibleRows - 1);
  }
  return true;
}
