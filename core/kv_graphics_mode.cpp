/*
 * Picks the entry of a mode table that suits the display best and remembers the mode id last set.
 * KVSelectGraphicsMode fills a KVModeContext from the live display, sound and resource state and
 * hands it to KVChooseGraphicsMode, which decides from its arguments alone. When the winner fits
 * only after a turn, the display is asked to turn as well. Selecting sets no mode; that takes a
 * separate KVSetGraphicsMode call.
 */
#include "core/kv_graphics_mode.h"

#include <algorithm>
#include <cstdlib>

#include "core/kv_preferences.h"
#include "core/kv_resource.h"
#include "core/kv_screen.h"
#include "core/kv_sound.h"
#include "core/kv_system.h"
#include "platform/pf_display.h"

namespace {
int16_t gGraphicsMode = -1;

// Ranks a fit: 3 exact, 2 exact after a turn, 1 a square with a side of the display, 0 anything
// else. On a 320 by 480 display that can turn, 480 by 320 gives 2 and 320 by 320 gives 1.
int32_t shapeCode(int32_t displayWidth, int32_t displayHeight, int32_t width, int32_t height,
                  bool canRotate) {
  if (width == displayWidth && height == displayHeight) return 3;
  if (width == displayHeight && height == displayWidth && canRotate) return 2;
  if (width == height && (width == displayWidth || width == displayHeight)) return 1;
  return 0;
}

bool deviceQualifies(const KVModeContext& context, int32_t device) {
  if (device == 0) return true;
  if (device == -1) return context.soundDeviceType == 1 || context.soundDeviceType == 4;
  return device == context.deviceId;
}

void KVGetModeContext(KVModeContext* context) {
  context->displayWidth = pf::displayWidth();
  context->displayHeight = pf::displayHeight();
  context->displayDepth = uint32_t(pf::displayBitsPerPixel());
  context->soundDeviceType = KVGetSoundDeviceType();
  context->deviceId = int32_t(KVGetDeviceId());
  context->canRotate = KVCanRotateDisplay() != 0;
  context->isAvailable = [](int16_t id) { return KVIsGraphicsModeAvailable(id) != 0; };
}
}  // namespace

KVStatus KVChooseGraphicsMode(const KVModeContext& context, int32_t count, const DisplayMode* table,
                              int32_t* modeIdOut, int32_t* indexOut, int32_t* firstSupportedOut,
                              int32_t* firstAvailableOut, int32_t* bestShapeOut) {
  int32_t localSupported = kKVNoMode, localAvailable = kKVNoMode;
  int32_t& firstSupported = firstSupportedOut ? *firstSupportedOut : localSupported;
  int32_t& firstAvailable = firstAvailableOut ? *firstAvailableOut : localAvailable;
  firstSupported = kKVNoMode;
  firstAvailable = kKVNoMode;
  int32_t chosen = kKVNoMode;
  int32_t bestDistance = 100 * kKVScaleOne;
  int32_t bestShape = 0;
  int32_t lastId = kKVNoMode;
  const int32_t W = context.displayWidth, H = context.displayHeight;

  for (int32_t i = (table ? count : 0) - 1; i >= 0; --i) {
    const DisplayMode& mode = table[i];
    // Walking from the end, an entry counts only when its id is below that of the last one whose
    // device and depth matched. So ids should rise through the table, of equal ids only the last
    // such entry is looked at, and 99 or more is never taken.
    if (mode.modeId >= lastId || !deviceQualifies(context, mode.device)) continue;
    if (mode.depth != context.displayDepth) continue;
    lastId = mode.modeId;
    if (firstSupported == kKVNoMode) firstSupported = i;
    if (mode.width == 0 || mode.height == 0) continue;  // no scale to measure
    // The smaller ratio is the one at which the whole mode fits: 160 by 160 on 320 by 480 gives 2
    // and 3, so 2.
    const int32_t scale = std::min(W * kKVScaleOne / mode.width, H * kKVScaleOne / mode.height);
    const int32_t distance = std::abs(scale - kKVScaleOne);
    if (!context.isAvailable || !context.isAvailable(mode.modeId)) continue;
    const int32_t shape = shapeCode(W, H, mode.width, mode.height, context.canRotate);
    if (firstAvailable == kKVNoMode) firstAvailable = i;
    if (shape >= bestShape) {
      bestShape = shape;
      // Shapes 2 and 3 win whatever their scale, and on a tie the lower id, met later, replaces
      // the higher. Other shapes must come strictly closer to natural size.
      if (shape > 1 || distance < bestDistance) {
        chosen = i;
        bestDistance = distance;
      }
    }
  }
  if (modeIdOut) *modeIdOut = chosen == kKVNoMode ? kKVNoMode : table[chosen].modeId;
  if (indexOut) *indexOut = chosen;
  if (bestShapeOut) *bestShapeOut = bestShape;
  if (chosen != kKVNoMode) return kKVOk;
  // The first status means that modes were available but all were too far from natural size to
  // beat the starting distance.
  return firstAvailable != kKVNoMode ? kKVErrStreamOverrun : kKVErrNoScreenMode;
}

KVStatus KVSelectGraphicsMode(int32_t count, const DisplayMode* table, int32_t* modeIdOut,
                              int32_t* indexOut, int32_t* firstSupportedOut, int32_t* firstAvailableOut) {
  KVModeContext context;
  KVGetModeContext(&context);
  int32_t index = kKVNoMode, shape = 0;
  const KVStatus status = KVChooseGraphicsMode(context, count, table, modeIdOut, &index,
                                               firstSupportedOut, firstAvailableOut, &shape);
  if (indexOut) *indexOut = index;
  if (status == kKVOk && shape == 2) KVMatchOrientation(table[index].width, table[index].height);
  return status;
}

int32_t KVCompareScreenShape(int32_t displayWidth, int32_t displayHeight, int32_t width, int32_t height) {
  // Asks the display only for the rotated case.
  const bool rotated = width == displayHeight && height == displayWidth &&
                       !(width == displayWidth && height == displayHeight);
  return shapeCode(displayWidth, displayHeight, width, height, rotated && KVCanRotateDisplay() != 0);
}

int32_t KVCompareSize(int32_t a, int32_t b) {
  if (a == b) return 5;
  return a < b ? 1 : 2;
}

int32_t KVMatchOrientation(int32_t width, int32_t height) {
  // Orientations 1 and 3 count as upright, 2 and 4 as lying. A 480 by 320 mode with the display at
  // 1 asks for 2 and returns 1; a mode that already matches, or a square one, returns 2.
  const int32_t wanted = KVCompareSize(width, height);
  const int32_t c = KVGetDisplayOrientation();
  if (wanted == 5) return 2;
  if (wanted == 1 && (c == 1 || c == 3)) return 2;
  if (wanted == 2 && (c == 2 || c == 4)) return 2;
  (void)KVSetDisplayOrientation(c == 1 || c == 3 ? 2 : 1);  // an orientation the display refuses keeps the current one
  return 1;
}

int32_t KVIsGraphicsModeAvailable(int16_t modeId) {
  return KVGetResourceManager().hasGraphicsMode(uint16_t(modeId)) ? 1 : 0;
}

KVStatus KVSetGraphicsMode(int16_t modeId) {
  gGraphicsMode = modeId;
  // An unknown mode keeps the current one.
  (void)KVGetResourceManager().setGraphicsMode(uint16_t(modeId), KVGetLanguagePref());
  return kKVOk;
}

int16_t KVGetGraphicsMode() { return gGraphicsMode; }

void KVResetGraphicsMode() { gGraphicsMode = -1; }
