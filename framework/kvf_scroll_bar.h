// The scroll bar of the list and table gadgets: an up arrow, a track with a
// knob and a down arrow down the gadget's right edge. Its fields stand in the
// same order in both kinds' records.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_layout.h"

class CKVFGraphics;

struct KVFScrollBar {
  uint16_t arrows[4] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId};  // up, up pressed, down, down pressed
  uint8_t arrowAlpha = 255;
  uint8_t barAlpha = 255, knobAlpha = 255;
  uint16_t barColour = 0, knobColour = 0;
  // From place(), in gadget coordinates.
  uint16_t x = 0, width = 0, upHeight = 0, downY = 0, trackHeight = 0;

  // The nine fields from the first arrow on: four arrows, the arrows' alpha,
  // the bar's alpha and colour, the knob's alpha and colour.
  void read(const GadgetDefinition& d, int firstArrowField);
  // Down the right edge of a gadget of that size, as wide as the up arrow.
  void place(const CKVFGraphics& graphics, int32_t gadgetWidth, int32_t gadgetHeight);
  // The track, the knob (knobY from the track's top) and the arrows, pressed
  // ones with their pressed picture when they have one.
  void draw(CKVFGraphics& graphics, const KVRect& rect, int32_t knobY, int32_t knobHeight, bool upPressed,
            bool downPressed) const;

  // The pen on the bar of a gadget at (gadgetX, gadgetY) showing visibleRows
  // of count rows from firstShown; the gadget passes it on when x is at or
  // right of the bar or an arrow is pressed. An arrow scrolls by one row when
  // the pen is lifted on it; the knob follows the pen along the track. The
  // cursor (kKVNoId for none) is pulled into the rows shown. True when the
  // rows shown may have changed and the gadget is to be laid out again.
  bool handlePen(int32_t action, int32_t x, int32_t y, int32_t gadgetX, int32_t gadgetY, int32_t count,
                 int32_t visibleRows, uint16_t& firstShown, uint16_t& cursor, uint8_t& upPressed,
                 uint8_t& downPressed) const;
};
