// Plane copies onto the draw target (clipped by the sprite clip, then by both
// planes), the plane-drawing calls by id, and the glow generator.
#pragma once
#include <cstdint>
#include "core/kv_plane.h"
#include "core/kv_types.h"

void KVSetSpriteClip(const KVRect* rect);
void KVSetSpriteClipBounds(int16_t x, int16_t y, int16_t width, int16_t height);
void KVClearSpriteClip();
// The sprite clip rectangle; false while the clip is off.
bool KVGetSpriteClip(KVRect* rect);

// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVSpriteDraw(KVPlane* plane, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                      int32_t width, int32_t height);
[[nodiscard]] KVStatus KVDrawPlaneWhole(KVPlane* plane);
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawPlane(int32_t planeId);
KVStatus KVDrawPlaneRect(int32_t planeId, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                         int32_t width, int32_t height);
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawPlaneAt(int32_t planeId, const KVRect* sourceRect, int32_t destX, int32_t destY);
// Entries of twelve values: plane id, source x, y, width, height, dest x, y, five unused.
[[nodiscard]] KVStatus KVDrawPlaneList(int32_t count, const int16_t* entries);

// 0 nothing visible, 1 clipped, 2 untouched.
int32_t KVClipCopy(const KVPlane* source, const KVPlane* dest, int32_t& sourceX, int32_t& sourceY,
                   int32_t& destX, int32_t& destY, int32_t& width, int32_t& height);
void KVCopyPlaneMasked(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t destX, int32_t destY);
void KVCopyPlaneTinted(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t destX, int32_t destY, int32_t red, int32_t green, int32_t blue);
// For 8-bit planes: width counts bytes, and a row is rowLength x 2 bytes of
// the pixel memory. Each destination byte becomes table[source byte] (table
// of 256); with a source mask, read as bytes the same way, only bytes whose
// mask byte is non-zero are written.
void KVCopyPlaneTranslated8(const KVPlane* source, KVPlane* dest, int32_t sourceX, int32_t sourceY, int32_t width,
                            int32_t height, int32_t destX, int32_t destY, const uint8_t* table);

// A new plane record (owned by the caller: free its bitmaps with KVFreePlane,
// then delete it) holding the glow around the drawn pixels of the width x
// height picture at sourceX, sourceY, border pixels wide on every side.
// colour is a KVColourRecord value (KVColourRecordValue). None when the plane
// cannot be made.
KVPlane* KVCreateShadowPlane(const KVPlane* source, int32_t sourceX, int32_t sourceY, int32_t width,
                             int32_t height, int32_t border, uint32_t colour, int32_t startPercent,
                             int32_t endPercent);
[[nodiscard]] KVStatus KVBuildShadow(KVPlane* glow, const KVPlane* source, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, int32_t border, uint32_t colour, int32_t startPercent, int32_t endPercent);
