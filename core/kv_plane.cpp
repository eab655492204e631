// The plane table, plane bitmaps and the draw target.
#include "core/kv_plane.h"

#include <cstdlib>
#include <new>

namespace {

constexpr uint16_t kDefaultPlaneCount = 32;

uint16_t gDefaultPlaneCount = kDefaultPlaneCount;
KVPlane* gPlanes = nullptr;
// Stays 0 while there is no table, so loops up to this count need no null check.
int32_t gPlaneCount = 0;
KVPlane gScreenPlane;
// Never null: setting a null target is refused, and the fallback is the screen plane.
KVPlane* gDrawPlane = &gScreenPlane;

// Ids n, 2000 + n and 0x4000 | n name the same plane.
int32_t planeIndex(int32_t id, bool clearFlag) {
  // The flag must go before the subtraction: 0x4005 becomes 5, but with the flag kept it becomes
  // 14389. The range is not checked here; callers do that.
  if (clearFlag) id &= ~0x4000;
  if (id >= 2000) id -= 2000;
  return id;
}

}  // namespace

KVStatus KVStartPlanes(uint16_t tableSize) {
  if (tableSize != 0) gDefaultPlaneCount = tableSize;
  KVStopPlanes();
  gPlanes = new (std::nothrow) KVPlane[gDefaultPlaneCount];
  if (!gPlanes) return kKVErrNoMemory;
  gPlaneCount = gDefaultPlaneCount;
  return kKVOk;
}

void KVStopPlanes() {
  delete[] gPlanes;
  gPlanes = nullptr;
  gPlaneCount = 0;
}

int32_t KVGetPlaneCount() { return gPlaneCount; }

// A non-zero evenInactive also returns slots that hold no picture, so such a caller must be ready
// for null bitmaps.
KVPlane* KVGetPlane(int32_t id, int32_t evenInactive) {
  if (!gPlanes) return nullptr;
  int32_t index = planeIndex(id, true);
  if (index < 0 || index >= gPlaneCount) return nullptr;
  KVPlane* plane = &gPlanes[index];
  if (!plane->active && !evenInactive) return nullptr;
  return plane;
}

// Overwrites the bitmap pointers without freeing them; a plane that owns bitmaps must go through
// KVFreePlane.
void KVInitPlane(KVPlane* plane) {
  if (plane) *plane = KVPlane{};
}

void KVSetPlaneSize(KVPlane* plane, uint16_t width, uint16_t height) {
  plane->width = width;
  plane->height = height;
  plane->rowLength = uint16_t((uint32_t(width) * 16 + 15) / 16);
}

// An active plane is kept as it is and not loaded again; delete it first to force a reload.
KVStatus KVLoadPlane(int32_t id) {
  int32_t index = planeIndex(id, true);
  if (!gPlanes || index < 0 || index >= gPlaneCount) return kKVErrNoPlane;
  KVPlane* plane = &gPlanes[index];
  if (plane->active) return kKVOk;
  KVStatus status = KVLoadPlaneFromTbmp(plane, 2000 + index);
  // Only a missing bitmap leads on to the plane resource; other errors are returned. The flag is
  // taken from id because index has already lost it.
  if (status == kKVErrResourceNotFound) status = KVLoadPlaneFromPlnId(plane, index, id & 0x4000);
  return status < 0 ? status : kKVOk;
}

KVStatus KVLoadPlanes() {
  KVDeleteAllPlanes();
  for (int32_t i = 0; i < gPlaneCount; ++i) {
    KVStatus status = KVLoadPlane(i);
    // An id without a resource is skipped. Another error ends the loop, and the planes loaded
    // before it stay.
    if (status < 0 && status != kKVErrResourceNotFound) return status;
  }
  return kKVOk;
}

// The program carries no bitmap resources of its own; every plane comes from a
// plane resource.
KVStatus KVLoadPlaneFromTbmp(KVPlane*, int32_t) { return kKVErrResourceNotFound; }

KVStatus KVLoadPlaneFromPlnId(KVPlane* plane, int32_t index, int32_t flag) {
  return KVLoadPlaneFromPln(plane, int16_t(index), 0, flag);
}

KVStatus KVPlaneLoadHook(KVPlane*, int32_t) { return kKVOk; }
KVStatus KVPlaneNoOp(int32_t, int32_t) { return kKVOk; }

KVStatus KVCreatePlane(int32_t id, uint16_t width, uint16_t height, int32_t withMask) {
  // The 0x4000 bit is not cleared here, so 0x4005 is refused by the default table of 32.
  int32_t index = planeIndex(id, false);
  if (!gPlanes || index < 0 || index >= gPlaneCount) return kKVErrNoPlane;
  return KVCreatePlaneBitmaps(&gPlanes[index], width, height, withMask);
}

KVStatus KVCreatePlaneBitmap(uint16_t** pixelsOut, uint16_t width, uint32_t height) {
  // Widened to size_t before multiplying. A product of 0 still asks for one word, so a null result
  // means only that the allocation failed.
  size_t words = size_t(width) * height;
  *pixelsOut = static_cast<uint16_t*>(std::calloc(words ? words : 1, sizeof(uint16_t)));
  return *pixelsOut ? kKVOk : kKVErrListFull;
}

void KVDeleteBitmap(uint16_t** pixelsRef) {
  std::free(*pixelsRef);
  *pixelsRef = nullptr;
}

KVStatus KVCreatePlaneBitmaps(KVPlane* plane, uint16_t width, uint16_t height, int32_t withMask) {
  // A plane that still holds bitmaps gives them up first rather than leaking them.
  KVFreePlane(plane);
  KVStatus status = KVCreatePlaneBitmap(&plane->pixels, width, height);
  if (status < 0) return status;
  // The new mask is all zero, which marks every pixel as drawn.
  if (withMask) {
    status = KVCreatePlaneBitmap(&plane->mask, width, height);
    if (status < 0) {
      // Gives the pixels back so that a failed call leaves the plane empty.
      KVDeleteBitmap(&plane->pixels);
      return status;
    }
    plane->maskRows = height;
  }
  // Set only after the allocations succeeded, so a failed call leaves the plane inactive.
  plane->active = 1;
  KVSetPlaneSize(plane, width, height);
  return kKVOk;
}

void KVFreePlane(KVPlane* plane) {
  if (!plane) return;
  KVDeleteBitmap(&plane->pixels);
  KVDeleteBitmap(&plane->mask);
  // Otherwise drawing would go on aiming at a plane without pixels.
  if (gDrawPlane == plane) gDrawPlane = &gScreenPlane;
  *plane = KVPlane{};
}

KVStatus KVDeletePlane(int32_t id) {
  KVPlane* plane = KVGetPlane(id, 0);
  if (!plane) return kKVErrNoPlane;
  KVFreePlane(plane);
  return kKVOk;
}

void KVDeleteAllPlanes() {
  for (int32_t i = 0; i < gPlaneCount; ++i) KVFreePlane(&gPlanes[i]);
}

KVPlane* KVGetScreenPlane() { return &gScreenPlane; }

void KVDrawToScreen() { gDrawPlane = &gScreenPlane; }

// The plane need not be in the table, but it must outlive its time as the target; KVFreePlane
// switches back to the screen.
KVStatus KVDrawToPlanePointer(KVPlane* plane) {
  if (!plane) return kKVErrNoPlane;
  gDrawPlane = plane;
  return kKVOk;
}

KVStatus KVDrawToPlane(int32_t id) {
  KVPlane* plane = KVGetPlane(id, 0);
  if (!plane) return kKVErrNoPlane;
  return KVDrawToPlanePointer(plane);
}

KVPlane* KVGetDrawPlane() { return gDrawPlane; }

// Any value of which other than 0 selects the mask, which is null for a plane without one.
uint16_t* KVGetPlaneBits(KVPlane* plane, int32_t which) {
  if (!plane) return nullptr;
  return which == 0 ? plane->pixels : plane->mask;
}
