// The game's display modes, LayoutTables and scale functions.
#include "framework/kvf_graphics.h"
#include "framework/kvf_utilities.h"
#include "game/app/app_application.h"
#include "game/model/app_layout_tables.h"

namespace {

const DisplayMode kDisplayModes[] = {
    {'C', 16, 240, 240, 0, {}}, {'D', 16, 240, 320, 0, {}}, {'E', 16, 320, 240, 0, {}},
    {'J', 16, 480, 640, 0, {}}, {'K', 16, 640, 480, 0, {}},
};

bool isLargeMode(uint16_t mode) { return mode == 'J' || mode == 'K'; }

}  // namespace

// The table may be null when only the count, 5, is wanted.
uint16_t AppDisplayModes(const DisplayMode** table) {
  if (table) *table = kDisplayModes;
  return uint16_t(sizeof kDisplayModes / sizeof kDisplayModes[0]);
}

uint16_t CAppApplication::getDisplayModes(const DisplayMode** table) { return AppDisplayModes(table); }

const LayoutTable* CAppApplication::createLayoutTable(uint16_t displayMode) {
  // Set before the switch so that an unknown mode, which returns null below, leaves factor 128 and
  // not an earlier mode's.
  scaleMultiplyX = KVFMul128;
  scaleDivideX = KVFDiv128;
  scaleMultiplyY = KVFMul128;
  scaleDivideY = KVFDiv128;
  switch (displayMode) {
    // The factor shrinks as the pixels grow: in D 240 x 86 = 20640 and 320 x 64 = 20480, in J 480
    // x 43 = 20640 and 640 x 32 = 20480. C shares D's factors though it is only 240 high.
    case 'C':
    case 'D':
      scaleMultiplyX = KVFMul86, scaleDivideX = KVFDiv86;
      scaleMultiplyY = KVFMul64, scaleDivideY = KVFDiv64;
      break;
    case 'E':
      scaleMultiplyX = KVFMul64, scaleDivideX = KVFDiv64;
      scaleMultiplyY = KVFMul86, scaleDivideY = KVFDiv86;
      break;
    case 'J':
      scaleMultiplyX = KVFMul43, scaleDivideX = KVFDiv43;
      scaleMultiplyY = KVFMul32, scaleDivideY = KVFDiv32;
      break;
    case 'K':
      scaleMultiplyX = KVFMul32, scaleDivideX = KVFDiv32;
      scaleMultiplyY = KVFMul43, scaleDivideY = KVFDiv43;
      break;
    default:
      return nullptr;
  }
  return AppLayoutTableOfMode(displayMode);
}

// In E and K the horizontal factor differs from the portrait one of the same
// size class, so the factor is taken directly (it is those modes' vertical one).
int32_t CAppApplication::scaleUp(int32_t value) const {
  const uint16_t mode = graphics ? graphics->getDisplayMode() : CKVFGraphics::kNoDisplayMode;
  // In K, scaleUp(10) gives 10 x 43 = 430, where scaleMultiplyX would use 32. The mode also
  // decides while createLayoutTable() has not yet set the function: 86 unless the mode is J or K.
  if (mode == 'E' || mode == 'K' || !scaleMultiplyX) return isLargeMode(mode) ? KVFMul43(value) : KVFMul86(value);
  return scaleMultiplyX(value);
}

int16_t CAppApplication::scaleDown(int32_t value) const {
  const uint16_t mode = graphics ? graphics->getDisplayMode() : CKVFGraphics::kNoDisplayMode;
  // Branches as scaleUp() does, so that a value comes back by the same factor: in K 430 gives 10,
  // and 459 gives 10 as well.
  if (mode == 'E' || mode == 'K' || !scaleDivideX) return isLargeMode(mode) ? KVFDiv43(value) : KVFDiv86(value);
  return scaleDivideX(value);
}
