// The kPLN loader on arbitrary bytes: a failed load leaves the plane inactive.
#include <cstdint>
#include <cstdlib>

#include "core/kv_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KVPlane plane;
  KVStatus status = KVLoadPlaneFromPLNMemPtr(&plane, data, size, 0, 0);
  if (status < 0 && (plane.active || plane.pixels)) std::abort();
  if (status == 0 && !plane.active) std::abort();
  KVFreePlane(&plane);
  return 0;
}
