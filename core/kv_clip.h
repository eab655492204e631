// The one-axis cut the sprite and blob clips share.
#pragma once
#include <cstdint>

// Cuts the span [at, at + size) to [low, high); what is cut at the start also
// moves the source position. True when anything was cut. A span that ends
// exactly on high is kept whole.
inline bool KVClipSpan(int32_t& at, int32_t& source, int32_t& size, int32_t low, int32_t high) {
  bool cut = false;
  if (at < low) {
    const int32_t d = low - at;
    source += d;
    size -= d;
    at = low;
    cut = true;
  }
  if (at + size > high) {
    size = high - at;
    cut = true;
  }
  return cut;
}
