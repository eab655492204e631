// Planes drawn turned about their centre by one of 256 angle steps, with alpha
// or additive blending, honouring the mask; destination pixels are mapped back
// into the source (no holes). Also a scaled draw and a list form.
#pragma once
#include <cstdint>
#include "core/kv_plane.h"
#include "core/kv_types.h"

// Flags of a transformed draw.
enum : uint16_t { kKVTransformAdditive = 0x4000, kKVTransformIgnoreMask = 0x8000 };

// Sine and cosine of an angle (0..255 for a full turn, clockwise on the
// screen) x 256, truncated toward zero.
struct KVAngle {
  int16_t sine;
  int16_t cosine;
};
KVAngle KVGetAngle(int32_t angle);  // angle taken modulo 256

// The plane centred on centreX, centreY, turned by the angle whose sine and
// cosine are given; -3 without plane or draw target, -1 when the target has
// no pixel memory.
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawPlaneTransformed(KVPlane* plane, int32_t centreX, int32_t centreY, int32_t angle, int32_t sine,
                                int32_t cosine, uint32_t alpha, uint32_t flags);
// A failed draw loses only this frame's pixels and is reported; callers may go on without checking.
KVStatus KVDrawPlaneRotatedId(int32_t planeId, int32_t centreX, int32_t centreY, int32_t angle, uint32_t alpha,
                              int32_t additive);

void KVBlitTransformedAlpha(const uint16_t* source, const uint16_t* sourceMask, uint16_t* dest, int32_t centreX,
                            int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, int32_t destRowLength,
                            const KVRect& rect, int32_t cosine, int32_t sine, uint32_t alpha, int32_t additive);
void KVBlitTransformedAlphaNoMask(const uint16_t* source, uint16_t* dest, int32_t centreX, int32_t centreY,
                                  int32_t sourceWidth, int32_t sourceHeight, int32_t destRowLength,
                                  const KVRect& rect, int32_t cosine, int32_t sine, uint32_t alpha);

// Offered without a caller in the program.
[[nodiscard]] KVStatus KVDrawPlaneScaled(int32_t planeId, int32_t centreX, int32_t centreY, int32_t scale);
struct KVRotatedPlaneEntry {
  int32_t planeId;
  int32_t x;
  int32_t y;
  int16_t angle;
  int16_t unused[3];
};
static_assert(sizeof(KVRotatedPlaneEntry) == 20);
// One plane turned by angle and scaled by scale / 256 about its centre,
// masked unless the id carries 0x4000; copied opaque.
[[nodiscard]] KVStatus KVDrawPlanesTransformed(int32_t planeId, int32_t centreX, int32_t centreY, int32_t angle, int32_t scale);
[[nodiscard]] KVStatus KVDrawPlanesRotated(int32_t count, const KVRotatedPlaneEntry* entries, uint32_t alpha, int32_t additive);
