// Planes: off-screen RGB565 pictures with an optional mask, kept in the plane
// table by id. The screen and the back buffer are planes too.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

struct KVPlane {
  uint8_t active = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t rowLength = 0;          // 16-bit words per pixel row (= width)
  uint16_t transparentIndex = 0;   // palette index named transparent (0: no mask)
  uint16_t* pixels = nullptr;      // colour bitmap, rowLength * height words, owned
  uint16_t* mask = nullptr;        // 0xFFFF transparent, 0 drawn; rowLength * maskRows words, owned
  uint16_t maskRows = 0;           // height, or height + 1 when made from a plane resource
};

// Table. tableSize is the start-up record's plane-table size (0: keep the
// default, 32; a non-zero value also becomes the default).
[[nodiscard]] KVStatus KVStartPlanes(uint16_t tableSize = 0);
void KVStopPlanes();
int32_t KVGetPlaneCount();
KVPlane* KVGetPlane(int32_t id, int32_t evenInactive);
void KVInitPlane(KVPlane* plane);
void KVSetPlaneSize(KVPlane* plane, uint16_t width, uint16_t height);

// Loading, creating, deleting
[[nodiscard]] KVStatus KVLoadPlane(int32_t id);
[[nodiscard]] KVStatus KVLoadPlanes();
[[nodiscard]] KVStatus KVLoadPlaneFromTbmp(KVPlane* plane, int32_t bitmapId);
[[nodiscard]] KVStatus KVLoadPlaneFromPln(KVPlane* plane, int16_t resourceId, int32_t hookArgument, int32_t flag);
[[nodiscard]] KVStatus KVLoadPlaneFromPlnId(KVPlane* plane, int32_t index, int32_t flag);
// Builds the plane from a kPLN resource of size bytes. On failure the plane is
// left freed and inactive.
[[nodiscard]] KVStatus KVLoadPlaneFromPLNMemPtr(KVPlane* plane, const uint8_t* data, size_t size,
                                  int32_t hookArgument, int32_t flag);
[[nodiscard]] KVStatus KVPlaneLoadHook(KVPlane* plane, int32_t argument);
[[nodiscard]] KVStatus KVPlaneNoOp(int32_t id, int32_t value);
[[nodiscard]] KVStatus KVCreatePlane(int32_t id, uint16_t width, uint16_t height, int32_t withMask);
[[nodiscard]] KVStatus KVCreatePlaneBitmaps(KVPlane* plane, uint16_t width, uint16_t height, int32_t withMask);
// Zeroed pixel memory of width x height words; -2 when it cannot be made.
[[nodiscard]] KVStatus KVCreatePlaneBitmap(uint16_t** pixelsOut, uint16_t width, uint32_t height);
void KVDeleteBitmap(uint16_t** pixelsRef);
void KVFreePlane(KVPlane* plane);
// Teardown: nothing is left to undo when it fails; callers need not check.
KVStatus KVDeletePlane(int32_t id);
void KVDeleteAllPlanes();

// Draw target
KVPlane* KVGetScreenPlane();     // the screen plane's record (filled by the screen setup)
void KVDrawToScreen();
[[nodiscard]] KVStatus KVDrawToPlanePointer(KVPlane* plane);
[[nodiscard]] KVStatus KVDrawToPlane(int32_t id);
KVPlane* KVGetDrawPlane();
uint16_t* KVGetPlaneBits(KVPlane* plane, int32_t which);
