/*
 * Gives the text drawing its 16-bit colours and its string resources.
 */
#include "core/kv_font_platform.h"

#include "core/kv_draw.h"
#include "core/kv_resource.h"

uint16_t KVColourIndexTo565(int32_t colourIndex) { return KVGetColourTable565(uint8_t(colourIndex)); }

bool KVLoadStringForText(uint16_t stringId, char16_t* buffer, int32_t capacity) {
  if (capacity <= 0) return false;
  buffer[0] = 0;
  // Capped because the cast would turn 65536 into 0.
  return KVCopyStringResource(stringId, buffer, uint16_t(capacity > 0xFFFF ? 0xFFFF : capacity)) != 0;
}
