/*
 * Holds the single screen state and carries the logical plane's pixels to the display. Geometry
 * comes first: the display facts and the logical size yield visible area, scale, offsets and
 * borders, and a back buffer is made if the picture must be scaled. Presenting, border painting
 * and pen mapping then read that shared state, so setup has to run again when the logical size
 * changes. Updates go straight from plane to display at one to one, or through the back buffer
 * when scaled. Orientation handling and the application state words sit beside this and do not
 * touch the geometry.
 */
#include "core/kv_screen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/kv_blob.h"
#include "core/kv_core_state.h"
#include "core/kv_graphics_mode.h"
#include "core/kv_screen_platform.h"
#include "core/kv_startup.h"

namespace {
KVScreen gScreen;

// Resetting the whole plane after freeing its bitmaps leaves no stale size or pointer behind;
// presentFrom relies on the pixel pointer to tell whether there is anything to show.
void freePlanePixels(KVPlane& plane) {
  KVDeleteBitmap(&plane.pixels);
  KVDeleteBitmap(&plane.mask);
  plane = KVPlane{};
}

// The upper limit exists because width and height are stored in 16 bits. The plane is overwritten
// only once the allocation has succeeded, and its old pixels are not freed here, so callers free
// them first.
bool makePlanePixels(KVPlane& plane, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
  uint16_t* pixels = nullptr;
  if (KVCreatePlaneBitmap(&pixels, uint16_t(width), uint32_t(height)) != kKVOk || !pixels) return false;
  plane = KVPlane{};
  plane.active = 1;
  plane.width = uint16_t(width);
  plane.height = uint16_t(height);
  plane.rowLength = uint16_t(width);
  plane.pixels = pixels;
  return true;
}

bool backBufferMaker(int32_t width, int32_t height) { return KVCreateBackBuffer(width, height) == kKVOk; }

// Ratios in 2048ths: 2040 to 2457 is roughly 0.996 to 1.2. A picture this close to the visible
// size is shown unscaled and centred instead of being resampled.
inline bool inOneToOneBand(int32_t r) { return r >= 2040 && r <= 2457; }
}  // namespace

KVScreen& KVGetScreen() { return gScreen; }

void KVComputeScreenGeometry(KVScreen& s, const KVDisplayInfo& d, KVBackBufferMaker createBackBuffer) {
  // Visible area.
  const int32_t bar = d.fullScreen ? 0 : (d.displayHeight > 320 ? 52 : 26);
  // Reads the visible height still stored from the previous call, since the new one is assigned
  // further down; moving this line below that assignment would change the result.
  const int32_t sideTop = s.visibleHeight >= d.displayHeight ? bar : 0;
  s.offsetX = 0;
  s.offsetY = 0;
  int32_t vh;
  if (d.fullScreen) {
    vh = d.displayHeight;
  } else if (d.panelQueryOk) {
    const int32_t desktopBottom = d.visibleDesktop.y + d.visibleDesktop.height;
    // A panel starting exactly where the desktop ends costs no bar. With desktop y 26 and height
    // 268 the bottom is 294: a panel at y 294 leaves 268, any other position leaves 268 - 26 =
    // 242.
    vh = d.visibleDesktop.height - (desktopBottom == d.inputPanel.y ? 0 : bar);
  } else {
    vh = d.displayHeight - 2 * bar;
  }
  const int32_t vw = d.displayWidth;
  s.visibleWidth = int16_t(vw);
  s.visibleHeight = int16_t(vh);
  // Cleared first because the code below fills just the borders it needs; KVPaintBorders skips
  // those left at zero size.
  for (KVRect& b : s.borders) b.width = b.height = 0;
  // With no mode set, the logical screen takes the visible size and keeps it, so this call does
  // not scale but a later one on a changed display may.
  if (s.logical.width == 0) s.logical = KVRect{0, 0, int16_t(vw), int16_t(vh)};

  // Scale rule.
  s.presentation = s.logical;
  s.scaled = 0;
  s.scale = kKVScaleOne;
  const int32_t lw = s.logical.width, lh = s.logical.height;
  if ((lw != vw || lh != vh) && lw > 0 && lh > 0) {
    const int32_t rw = vw * kKVScaleOne / lw;
    const int32_t rh = vh * kKVScaleOne / lh;
    // Both ratios must lie in the band. A 320x480 picture in 360x500 gives 2304 and 2133, so it
    // stays one to one; in 640x960 both are 4096 and it is scaled.
    if (!(inOneToOneBand(rw) && inOneToOneBand(rh))) {
      s.scaled = 1;
      // The smaller ratio keeps the proportions and makes the whole picture fit; the other
      // direction gets the letterbox.
      s.scale = std::min(rw, rh);
      s.presentation = KVRect{0, 0, int16_t(lw * s.scale / kKVScaleOne), int16_t(lh * s.scale / kKVScaleOne)};
      // The width asked for is rounded up to a multiple of four, 450 becoming 452, so the buffer
      // can be wider than the presentation. Without a usable scale, a maker or a buffer,
      // everything falls back to one to one.
      if (s.scale <= 0 || !createBackBuffer || !createBackBuffer((s.presentation.width + 3) & ~3, s.presentation.height)) {
        s.presentation = s.logical;
        s.scaled = 0;
        s.scale = kKVScaleOne;
      }
    }
  }

  // Letterbox borders; they overlap the picture's edge, which is copied after them.
  const int32_t wp = s.presentation.width, hp = s.presentation.height;
  if (wp < vw) {
    // Offsets are zero or negative, and presenting subtracts them. For a 320 wide picture in 360,
    // o is -20: the picture covers columns 20 to 339, the left border 0 to 20, and the right
    // border starts at 339.
    const int32_t o = (wp - vw) / 2;
    s.offsetX = int16_t(o);
    s.borders[kKVBorderLeft] = KVRect{0, int16_t(sideTop), int16_t(1 - o), int16_t(vh + 1)};
    s.borders[kKVBorderRight] = KVRect{int16_t((1 - o) + wp - 2), int16_t(sideTop), int16_t(2 - o), int16_t(vh + 1)};
  }
  if (hp < vh) {
    const int32_t o = (hp - vh) / 2;
    s.offsetY = int16_t(o);
    s.borders[kKVBorderTop] = KVRect{0, 0, int16_t(vw), int16_t(2 - o)};
    s.borders[kKVBorderBottom] = KVRect{0, int16_t((2 - o) + hp - 2), int16_t(vw), int16_t(2 - o)};
  }
}

// The old back buffer is dropped before the final setup, because that setup may create the new
// one. Passing 0 forces a fresh display query.
KVStatus KVStartGraphics() {
  const KVStatus planes = KVStartPlanes(gKVStartup.planeTableSize);
  if (planes < 0) return planes;
  KVDeleteScreenPlane();
  KVDeleteBackBuffer();
  gScreen.savedOrientation = 0;
  KVResetGraphicsMode();
  const KVStatus blobs = KVStartGraphicsBlobSized(gKVStartup.blobMapSize, gKVStartup.blobSetListSize);
  if (blobs < 0) return blobs;
  KVSetupScreen(0);
  return kKVOk;
}

KVStatus KVStopGraphics() {
  KVStopGraphicsBlob();
  KVStopPlanes();
  KVDeleteScreenPlane();
  KVDeleteBackBuffer();
  (void)KVRestoreOrientation();  // an orientation the display refuses keeps the current one
  KVDrawToScreen();  // never left pointing into the freed plane table
  return kKVOk;
}

// A visible width of 0 means no setup has run yet, so keep is ignored then. The result points into
// the global state: writing through it changes the logical screen itself.
KVRect* KVSetupScreen(int32_t keep) {
  if (keep && gScreen.visibleWidth != 0) return &gScreen.logical;
  KVDisplayInfo info;
  KVQueryDisplay(&info);
  KVComputeScreenGeometry(gScreen, info, backBufferMaker);
  return &gScreen.logical;
}

KVStatus KVSetScreenMode(uint32_t depth, int32_t width, int32_t height) {
  if (KVScreenSupportsMode(depth) == 0) return kKVErrNoScreenMode;
  // Stored before the setup, which derives the scale from it. No plane is allocated here;
  // KVCreateScreenPlane does that separately.
  gScreen.logical = KVRect{0, 0, int16_t(width), int16_t(height)};
  KVSetupScreen(0);
  return kKVOk;
}

int32_t KVScreenSupportsMode(uint32_t depth) { return depth == 16 ? 1 : 0; }

// The old plane is freed before the new one is tried, so a failure leaves no screen plane and the
// addressable flag at 0.
KVStatus KVCreateScreenPlane(int32_t width, int32_t height) {
  KVDeleteScreenPlane();
  if (!makePlanePixels(*KVGetScreenPlane(), width, height)) return kKVErrNoMemory;
  gScreen.screenPixelsAddressable = 1;
  KVDrawToScreen();
  return kKVOk;
}

void KVDeleteScreenPlane() {
  freePlanePixels(*KVGetScreenPlane());
  gScreen.screenPixelsAddressable = 0;
}

KVStatus KVCreateBackBuffer(int32_t width, int32_t height) {
  KVDeleteBackBuffer();
  return makePlanePixels(gScreen.backBuffer, width, height) ? kKVOk : kKVErrListFull;
}

void KVDeleteBackBuffer() { freePlanePixels(gScreen.backBuffer); }

// Each destination pixel looks up its source by x * 2048 / scale. Source rows are taken as exactly
// sourceWidth pixels apart, without padding, while destination rows use destRowLength.
void KVScaleBlit(const uint16_t* source, uint16_t* dest, int32_t sourceWidth, int32_t sourceHeight,
                 int32_t destRowLength, int32_t scale, const KVRect& rect) {
  if (!source || !dest || scale <= 0) return;
  // Every destination row is addressed by its own y: a skipped source row
  // does not shift the rows after it.
  const int32_t xEnd = std::min<int32_t>(rect.x + rect.width, destRowLength);
  const int32_t y0 = std::max<int32_t>(rect.y, 0);
  const int32_t y1 = rect.y + rect.height;
  // Columns in chunks, each with its table of source columns (exact
  // truncating x * 2048 / scale, stepped by quotient and remainder).
  constexpr int32_t kChunk = 512;
  int32_t columns[kChunk];
  for (int32_t cx = std::max<int32_t>(rect.x, 0); cx < xEnd; cx += kChunk) {
    const int32_t n = std::min(kChunk, xEnd - cx);
    // At scale 3072 (one and a half times) q and r step so that destination columns 0, 1, 2, 3
    // read source columns 0, 0, 1, 2. When shrinking, the inner loop may advance q several times
    // for one column.
    int32_t q = int32_t((int64_t(cx) * kKVScaleOne) / scale);
    int32_t r = int32_t((int64_t(cx) * kKVScaleOne) % scale);
    int32_t count = 0;
    while (count < n && q < sourceWidth) {  // columns past the source's edge stay untouched
      columns[count++] = q;
      r += kKVScaleOne;
      while (r >= scale) {
        r -= scale;
        ++q;
      }
    }
    // A chunk that starts past the source's right edge means all later ones do too.
    if (count == 0) break;
    // Reset for each chunk, since the row repeated below holds valid pixels only for the columns
    // this chunk has already written.
    int32_t lastSy = -1;
    for (int32_t y = y0; y < y1; ++y) {
      const int32_t sy = int32_t((int64_t(y) * kKVScaleOne) / scale);
      if (sy >= sourceHeight) break;  // rows only move down the source from here
      uint16_t* drow = dest + size_t(y) * size_t(destRowLength) + cx;
      if (sy == lastSy) {
        // The same source row again (scaling up): repeat the row just made.
        std::memcpy(drow, drow - destRowLength, size_t(count) * 2);
        continue;
      }
      const uint16_t* srow = source + size_t(sy) * size_t(sourceWidth);
      for (int32_t i = 0; i < count; ++i) drow[i] = srow[columns[i]];
      lastSy = sy;
    }
  }
}

namespace {
// Copies rect (logical; none for the whole screen) of source to the window,
// one to one or through the back buffer.
void presentFrom(const KVPlane& screen, const KVRect* rect) {
  if (!screen.pixels) return;
  const KVScreen& s = gScreen;
  if (!s.scaled) {
    const KVRect r = rect ? *rect : KVRect{0, 0, s.logical.width, s.logical.height};
    // Subtracting the offset moves the picture inwards: offset -20 puts logical x 0 at display x
    // 20.
    KVPresentToDisplay(screen, r.x, r.y, r.width, r.height, r.x - s.offsetX, r.y - s.offsetY);
    return;
  }
  KVPlane& back = gScreen.backBuffer;
  // The window drops the back buffer when the input panel changes; make it
  // again rather than show nothing until the next setup.
  if (!back.pixels && KVCreateBackBuffer((s.presentation.width + 3) & ~3, s.presentation.height) != kKVOk)
    return;
  const KVRect& p = s.presentation;
  KVRect target;
  if (!rect) {
    target = p;
  } else {
    // The origin rounds down and the size rounds up. At scale 3072, x 5 and width 3 give x0 7 and
    // w 5, so columns 7 to 11.
    const int32_t x0 = rect->x * s.scale / kKVScaleOne;
    const int32_t y0 = rect->y * s.scale / kKVScaleOne;
    const int32_t w = (rect->width * s.scale + kKVScaleOne - 1) / kKVScaleOne;
    const int32_t h = (rect->height * s.scale + kKVScaleOne - 1) / kKVScaleOne;
    const int32_t left = std::max<int32_t>(p.x, x0), top = std::max<int32_t>(p.y, y0);
    // Right and bottom are the last pixels inside, hence the - 1 here and the + 1 when the size is
    // formed. A rectangle wholly outside ends with size 0 and is not presented.
    const int32_t right = std::min<int32_t>(p.x + p.width - 1, x0 + w - 1);
    const int32_t bottom = std::min<int32_t>(p.y + p.height - 1, y0 + h - 1);
    target = KVRect{int16_t(left), int16_t(top), int16_t(std::max(right - left + 1, 0)),
                    int16_t(std::max(bottom - top + 1, 0))};
    if (target.width == 0 || target.height == 0) return;
  }
  // The presentation never exceeds the back buffer, which was made to fit it.
  target.width = int16_t(std::min<int32_t>(target.width, back.width - target.x));
  target.height = int16_t(std::min<int32_t>(target.height, back.height - target.y));
  if (target.width <= 0 || target.height <= 0) return;
  // Only the target part of the back buffer is refreshed, and the same part is presented next.
  KVScaleBlit(screen.pixels, back.pixels, screen.width, screen.height, back.rowLength, s.scale, target);
  KVPresentToDisplay(back, target.x, target.y, target.width, target.height, target.x - s.offsetX,
                     target.y - s.offsetY);
}
}  // namespace

// Also makes the screen plane the draw target again, so drawing after an update goes there
// whatever was selected before. Success is reported even when the plane has no pixels.
KVStatus KVUpdateScreen(const KVRect* rect) {
  KVDrawToScreen();
  presentFrom(*KVGetScreenPlane(), rect);
  return kKVOk;
}

KVStatus KVUpdateScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  const KVRect r{int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
  return KVUpdateScreen(&r);
}

KVStatus KVPaintBorders() {
  const KVPlane* a = gScreen.backgroundA != kKVNoId ? KVGetPlane(gScreen.backgroundA, 0) : nullptr;
  const KVPlane* b = gScreen.backgroundB != kKVNoId ? KVGetPlane(gScreen.backgroundB, 0) : nullptr;
  const uint16_t colour = KVBorderColour565();
  for (const KVRect& r : gScreen.borders) {
    if (r.width <= 0 || r.height <= 0) continue;
    KVFillDisplayRect(r.x, r.y, r.width, r.height, colour);
    // Borders are told apart by position: one at the display origin gets background A, one at the
    // top edge but further right gets B, and others keep the plain colour. The planes are drawn at
    // their own full size, not cut to the border, so the picture must be presented afterwards.
    if (a && r.x == 0 && r.y == 0) {
      KVPresentToDisplay(*a, 0, 0, a->width, a->height, 0, 0);
    } else if (b && r.x != 0 && r.y == 0) {
      KVPresentToDisplay(*b, 0, 0, b->width, b->height, r.x, 0);
    }
  }
  return kKVOk;
}

KVStatus KVSetScreenBackgrounds(uint16_t planeA, uint16_t planeB) {
  gScreen.backgroundA = planeA;
  gScreen.backgroundB = planeB;
  return KVPaintBorders();
}

void KVSetPaintDC(uintptr_t context) { gScreen.paintContext = context; }

uint32_t KVGetGraphicsDepth() { return 16; }
int32_t KVGetScreenWidth() { return gScreen.logical.width; }
int32_t KVGetScreenHeight() { return gScreen.logical.height; }
int16_t KVGetVisibleWidth() { return gScreen.visibleWidth; }
int16_t KVGetVisibleHeight() { return gScreen.visibleHeight; }
// Judged by the visible area, not the logical screen; equal sides count as landscape.
int32_t KVIsLandscape() { return gScreen.visibleWidth >= gScreen.visibleHeight ? 1 : 0; }

// Reverses presentFrom: with offset -20 and scale 4096, display x 120 becomes 100 and then 50.
// Results are not clamped, so a pen in the letterbox can give coordinates outside the logical
// screen. Either output may be null.
void KVDisplayToLogical(int32_t displayX, int32_t displayY, int16_t* x, int16_t* y) {
  int32_t lx = gScreen.offsetX + displayX, ly = gScreen.offsetY + displayY;
  if (gScreen.scaled && gScreen.scale > 0) {
    lx = lx * kKVScaleOne / gScreen.scale;
    ly = ly * kKVScaleOne / gScreen.scale;
  }
  if (x) *x = int16_t(lx);
  if (y) *y = int16_t(ly);
}

// Display orientation. Codes 1..4 map to the platform's 0, 1, 2 and 4.
namespace {
// The code must already be 1 to 4, as it indexes the table directly; KVSetDisplayOrientation
// checks that.
int32_t platformOrientation(int32_t code) {
  static const int32_t values[] = {0, 1, 2, 4};
  return values[code - 1];
}
int32_t orientationCode(int32_t value) {
  switch (value) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 4: return 4;
    // 0 stands for unknown, and KVRestoreOrientation takes a saved 0 as nothing to restore.
    default: return 0;
  }
}
}  // namespace

int32_t KVCanRotateDisplay() {
  const int32_t platform = KVPlatformCode();
  // These platform codes count as unable to rotate without asking the display.
  if (platform == 0x302 || platform == 0x402) return 0;
  return KVQueryDisplayRotation() ? 1 : 0;
}

KVStatus KVSetDisplayOrientation(int32_t code) {
  if (code < 1 || code > 4) return 2;
  return KVSetPlatformOrientation(platformOrientation(code)) ? kKVOk : kKVErrGeneral;
}

int32_t KVGetDisplayOrientation() {
  int32_t value = 0;
  if (!KVGetPlatformOrientation(&value)) return 0;
  return orientationCode(value);
}

void KVSaveOrientation() {
  gScreen.savedOrientation = uint32_t(KVGetDisplayOrientation());
  // Only the quarter turns, 90 and 270 degrees, are written to the stored setting; a failed query
  // saves 0 and stores nothing.
  if (gScreen.savedOrientation == 2 || gScreen.savedOrientation == 4)
    KVStoreOrientationSetting(int32_t(gScreen.savedOrientation));
}

// Answers 2 when no orientation was saved. The saved value is kept, so it can be applied again.
KVStatus KVRestoreOrientation() {
  if (gScreen.savedOrientation == 0) return 2;
  // An orientation the display refuses keeps the current one.
  (void)KVSetDisplayOrientation(int32_t(gScreen.savedOrientation));
  return kKVOk;
}

// State pairs.
void KVStatePairSet(KVStatePair* pair, uint32_t word) { pair->current = pair->requested = word; }
// Only the latest request survives until a commit, and requesting the current word again cancels a
// pending change.
void KVStatePairRequest(KVStatePair* pair, uint32_t word) { pair->requested = word; }
int32_t KVStatePairIsPending(const KVStatePair* pair) { return pair->current != pair->requested ? 1 : 0; }
// Answers 1 once per change; a second call without a new request gives 0.
int32_t KVStatePairCommit(KVStatePair* pair) {
  if (pair->current == pair->requested) return 0;
  pair->current = pair->requested;
  return 1;
}
uint32_t KVStatePairGet(const KVStatePair* pair) { return pair->current; }
uint32_t KVStatePairGetRequested(const KVStatePair* pair) { return pair->requested; }
// True if at least one bit of mask is set in the current word; pending requests are not looked at.
int32_t KVStatePairTest(const KVStatePair* pair, uint32_t mask) { return (pair->current & mask) ? 1 : 0; }
int32_t KVStatePairStub(const KVStatePair*) { return 0; }
int32_t KVStubZero() { return 0; }

void KVSetRequestedState(uint32_t word) {
  // The close word is never stored: it raises the quit flag and leaves the requested word as it
  // was.
  if (word == kKVStateClose) {
    KVRaiseQuitFlag();
    return;
  }
  KVRequestedStateWord() = word;
}

void KVSetCurrentState(uint32_t word) {
  if (word == kKVStateClose) {
    KVRaiseQuitFlag();
    return;
  }
  KVCurrentStateWord() = word;
}

uint32_t KVGetCurrentState() { return KVCurrentStateWord(); }

// Makes the requested word current and returns it once. 0 means no change, but a request for word
// 0 also returns 0 although it has taken effect.
uint32_t KVTakeRequestedState() {
  if (KVRequestedStateWord() == KVCurrentStateWord()) return 0;
  KVCurrentStateWord() = KVRequestedStateWord();
  return KVCurrentStateWord();
}

// Offered without a caller in the program.
void KVCopyPlaneRotated180(const KVPlane* source, KVPlane* dest, const KVRect& rect) {
  if (!source || !dest || !source->pixels || !dest->pixels) return;
  const int32_t lw = gScreen.logical.width, lh = gScreen.logical.height;
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
      // Mirrors about the logical screen, not the planes: on 240x320, pixel (0, 0) lands at (239,
      // 319). Source and destination must be different planes, or later reads would pick up pixels
      // already overwritten.
      const int32_t dx = lw - 1 - x, dy = lh - 1 - y;
      if (x < 0 || y < 0 || x >= source->width || y >= source->height) continue;
      if (dx < 0 || dy < 0 || dx >= dest->width || dy >= dest->height) continue;
      dest->pixels[size_t(dy) * dest->rowLength + dx] = source->pixels[size_t(y) * source->rowLength + x];
    }
  }
}

KVStatus KVUpdateScreenOld(const KVRect* rect, int32_t planeId) {
  // Fetched before the target is switched below, because the rectangle is clipped to the plane
  // that was being drawn into until now.
  KVPlane* target = KVGetDrawPlane();
  KVPlane* plane = KVGetPlane(planeId, 0);
  if (!plane) return kKVErrNoPlane;
  KVRect r = rect ? *rect : KVRect{0, 0, gScreen.logical.width, gScreen.logical.height};
  if (target) {
    const int32_t x0 = std::max<int32_t>(r.x, 0), y0 = std::max<int32_t>(r.y, 0);
    const int32_t x1 = std::min<int32_t>(r.x + r.width, target->width);
    const int32_t y1 = std::min<int32_t>(r.y + r.height, target->height);
    r = KVRect{int16_t(x0), int16_t(y0), int16_t(std::max(x1 - x0, 0)), int16_t(std::max(y1 - y0, 0))};
  }
  (void)KVDrawToPlanePointer(plane);  // an unknown plane leaves the target unchanged
  // The rectangle is turned by 180 degrees within the logical screen: on 240x320, x 10, y 20, size
  // 30x40 becomes x 200, y 260. Only its position is mirrored; the pixels are presented unturned.
  const KVRect mirrored{int16_t(gScreen.logical.width - r.x - r.width),
                        int16_t(gScreen.logical.height - r.y - r.height), r.width, r.height};
  presentFrom(*plane, &mirrored);
  return kKVOk;
}

KVStatus KVScreenNoOp() { return kKVOk; }
