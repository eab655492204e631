// Planes: off-screen RGB565 pictures with an optional mask, kept in the plane
// table by id. The screen and the back buffer are planes too.
#pragma once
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

// Table
KVStatus KVStartPlanes();
void KVStopPlanes();
KVPlane* KVGetPlane(int32_t id, int32_t evenInactive);
void KVInitPlane(KVPlane* plane);
void KVSetPlaneSize(KVPlane* plane, uint16_t width, uint16_t height);

// Loading, creating, deleting
KVStatus KVLoadPlane(int32_t id);
KVStatus KVLoadPlanes();
KVStatus KVCreatePlane(int32_t id, uint16_t width, uint16_t height, int32_t withMask);
KVStatus KVCreatePlaneBitmaps(KVPlane* plane, uint16_t width, uint16_t height, int32_t withMask);
void KVFreePlane(KVPlane* plane);
KVStatus KVDeletePlane(int32_t id);
void KVDeleteAllPlanes();

// Draw target
void KVDrawToScreen();
KVStatus KVDrawToPlanePointer(KVPlane* plane);
KVStatus KVDrawToPlane(int32_t id);
KVPlane* KVGetDrawPlane();
uint16_t* KVGetPlaneBits(KVPlane* plane, int32_t which);
