#include "framework/kvf_scroll_bar.h"

#include <algorithm>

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
  x = uint16_t(std::max<int32_t>(0, gadgetWidth - width));
  upHeight = graphics.blobHeight(arrows[0]);
  downY = uint16_t(std::max<int32_t>(0, gadgetHeight - graphics.blobHeight(arrows[2])));
  trackHeight = uint16_t(std::max<int32_t>(0, int32_t(downY) - upHeight));
}

void KVFScrollBar::draw(CKVFGraphics& graphics, const KVRect& rect, int32_t knobY, int32_t knobHeight, bool upPressed,
                        bool downPressed) const {
  const int16_t bx = int16_t(rect.x + x);
  graphics.fillRectXY(bx, rect.y, int16_t(width), rect.height, 0, barAlpha, barColour);
  graphics.fillRectXY(bx, int16_t(rect.y + upHeight + knobY), int16_t(width), int16_t(knobHeight), 0, knobAlpha,
                      knobColour);
  graphics.drawBlob(upPressed && arrows[1] != 0xFFFF ? arrows[1] : arrows[0], bx, rect.y, 0, arrowAlpha);
  graphics.drawBlob(downPressed && arrows[3] != 0xFFFF ? arrows[3] : arrows[2], bx, int16_t(rect.y + downY), 0,
                    arrowAlpha);
}
