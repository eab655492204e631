// The turned drawings' sampling of one destination row sixteen pixels at a
// time, in the blitters' AVX2 unit; callers check the processor first
// (KVBlitLanes).
#pragma once
#include <cstddef>
#include <cstdint>

enum class KVTurnOp { kCopy, kBlend, kAdd };

// Pixels first..end-1 (at least sixteen) of the row d, whose source positions
// (rowX + i c, rowY - i s) / 256 all lie inside a source sourceWidth pixels
// wide (the width and height below 32768). Pixels whose mask word is set,
// when there is a mask, stay; the others take the operation with alpha.
// pairs, when not null, holds each source pixel with its mask word above it
// (KVTurnPairsAvx2) on every source row the row reads.
void KVTurnRowAvx2(uint16_t* d, int32_t first, int32_t end, int32_t rowX, int32_t rowY, int32_t c, int32_t s,
                   const uint16_t* source, const uint16_t* mask, const uint32_t* pairs, int32_t sourceWidth,
                   KVTurnOp op, uint32_t alpha);

// pairs[k] = source[k] | mask[k] << 16 for k below count.
void KVTurnPairsAvx2(const uint16_t* source, const uint16_t* mask, size_t count, uint32_t* pairs);
