// The kPLN loader on arbitrary bytes: a failed load leaves the plane inactive,
// but for zlib data that does not inflate, which leaves it created; freeing
// it clears it either way.
#include <cstdint>
#include <cstdlib>

#include "core/kv_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KVPlane plane;
  KVStatus status = KVLoadPlaneFromPLNMemPtr(&plane, data, size, 0, 0);
  const bool zlib = size > 14 && (data[14] & 14) == 8;
  if (status < 0 && (plane.active || plane.pixels) && !(zlib && status == -1)) std::abort();
  if (status == 0 && !plane.active) std::abort();
  KVFreePlane(&plane);
  if (plane.active || plane.pixels) std::abort();
  return 0;
}
