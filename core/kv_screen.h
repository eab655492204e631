// The screen: the logical screen plane the program draws into, how it lands on
// the device display (one to one or scaled, centred, letterboxed), presenting
// it, the display orientation, and the two application state words.
#pragma once
#include <cstdint>
#include "core/kv_plane.h"
#include "core/kv_types.h"

constexpr int32_t kKVScaleOne = 2048;  // screen scale: 11 fraction bits

struct KVScreen {
  int16_t offsetX = 0;  // display coordinate + offset = coordinate inside the picture
  int16_t offsetY = 0;
  int16_t visibleWidth = 0;
  int16_t visibleHeight = 0;
  KVRect logical;       // width 0: no screen mode set
  int32_t scale = kKVScaleOne;
  uint32_t depth = 16;
  uint8_t scaled = 0;
  KVRect presentation;  // where the logical screen lands before the offsets
  KVRect borders[4];    // left, right, top, bottom; width or height 0: none
  uint16_t backgroundA = kKVNoId;
  uint16_t backgroundB = kKVNoId;
  uintptr_t paintContext = 0;  // set while a paint is handled
  uint8_t screenPixelsAddressable = 0;  // the screen plane (KVGetScreenPlane) has pixel memory
  KVPlane backBuffer;   // display-size picture, used only while scaled
  uint32_t savedOrientation = 0;
};

enum : int32_t { kKVBorderLeft = 0, kKVBorderRight = 1, kKVBorderTop = 2, kKVBorderBottom = 3 };

KVScreen& KVGetScreen();

// What the visible-area step reads from the display and the shell.
struct KVDisplayInfo {
  int16_t displayWidth = 0;
  int16_t displayHeight = 0;
  bool fullScreen = false;
  bool panelQueryOk = false;  // the shell answered the input-panel query
  KVRect visibleDesktop;      // its answer
  KVRect inputPanel;
};

// Recomputes visible area, scale, presentation, offsets and borders into
// screen from the display facts. Returns the back-buffer size wanted (0 x 0
// when not scaled); createBackBuffer is asked to make it and answers whether
// it could (false drops scaling).
using KVBackBufferMaker = bool (*)(int32_t width, int32_t height);
void KVComputeScreenGeometry(KVScreen& screen, const KVDisplayInfo& display,
                             KVBackBufferMaker createBackBuffer);

// Start and stop of the core's graphics as a whole.
KVStatus KVStartGraphics();
KVStatus KVStopGraphics();

// Screen
KVRect* KVSetupScreen(int32_t keep);
KVStatus KVSetScreenMode(uint32_t depth, int32_t width, int32_t height);
int32_t KVScreenSupportsMode(uint32_t depth);
KVStatus KVCreateScreenPlane(int32_t width, int32_t height);
void KVDeleteScreenPlane();
KVStatus KVCreateBackBuffer(int32_t width, int32_t height);
void KVDeleteBackBuffer();
KVStatus KVUpdateScreen(const KVRect* rect);
KVStatus KVUpdateScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
// Closest-pixel copy while scaled; rect is in destination coordinates and
// must lie inside the destination (x and y not negative).
void KVScaleBlit(const uint16_t* source, uint16_t* dest, int32_t sourceWidth, int32_t sourceHeight,
                 int32_t destRowLength, int32_t scale, const KVRect& rect);
KVStatus KVPaintBorders();
KVStatus KVSetScreenBackgrounds(uint16_t planeA, uint16_t planeB);
void KVSetPaintDC(uintptr_t context);

uint32_t KVGetGraphicsDepth();
int32_t KVGetScreenWidth();
int32_t KVGetScreenHeight();
int16_t KVGetVisibleWidth();
int16_t KVGetVisibleHeight();
int32_t KVIsLandscape();
// Pen positions: display coordinates to logical ones.
void KVDisplayToLogical(int32_t displayX, int32_t displayY, int16_t* x, int16_t* y);

// Display orientation codes: 1 = 0 degrees, 2 = 90, 3 = 180, 4 = 270.
int32_t KVCanRotateDisplay();
KVStatus KVSetDisplayOrientation(int32_t code);
int32_t KVGetDisplayOrientation();
void KVSaveOrientation();
KVStatus KVRestoreOrientation();

// Application state words.
struct KVStatePair {
  uint32_t current = 0;
  uint32_t requested = 0;
};
void KVStatePairSet(KVStatePair* pair, uint32_t word);
void KVStatePairRequest(KVStatePair* pair, uint32_t word);
int32_t KVStatePairIsPending(const KVStatePair* pair);
int32_t KVStatePairCommit(KVStatePair* pair);
uint32_t KVStatePairGet(const KVStatePair* pair);
uint32_t KVStatePairGetRequested(const KVStatePair* pair);
int32_t KVStatePairTest(const KVStatePair* pair, uint32_t mask);
int32_t KVStatePairStub(const KVStatePair* pair);
int32_t KVStubZero();

void KVSetRequestedState(uint32_t word);
void KVSetCurrentState(uint32_t word);
uint32_t KVGetCurrentState();
uint32_t KVTakeRequestedState();

// Offered without a caller in the program.
void KVCopyPlaneRotated180(const KVPlane* source, KVPlane* dest, const KVRect& rect);
KVStatus KVUpdateScreenOld(const KVRect* rect, int32_t planeId);
KVStatus KVScreenNoOp();
