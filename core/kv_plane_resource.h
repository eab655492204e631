// kPLN plane resources: header layout and the fill step of the loader.
#pragma once
#include <cstdint>
#include "core/kv_plane.h"

constexpr uint32_t kKVTypePLN = KV_FOURCC('k', 'P', 'L', 'N');
constexpr uint32_t kKVTypeBST = KV_FOURCC('k', 'B', 'S', 'T');

// Encodings (flags AND 14); any other value is raw RGB565.
enum : int32_t {
  kKVPlaneEncodingRaw = 0,
  kKVPlaneEncodingPalette = 2,
  kKVPlaneEncodingJpeg = 4,
  kKVPlaneEncodingZlib = 8,
};

// Larger than any screen the program supports by far; refuses absurd headers
// before allocating.
constexpr uint16_t kKVMaxPlaneSide = 4096;

[[nodiscard]] KVStatus _Load16BPPPlaneFromPLNMemPtr(KVPlane* plane, int32_t hasMask, uint16_t transparentIndex,
                                      int32_t encoding, uint16_t width, uint16_t height,
                                      uint32_t dataLength, const uint8_t* data, uint32_t paletteCount,
                                      const uint8_t* palette);
