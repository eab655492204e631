// Runs a test body once per span width the processor has (one pixel, eight,
// sixteen), so every path of the blitters and turned drawings meets the same
// reference; the widest is restored after.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/kv_blit.h"

// Sixteen runs twice where the processor has AVX-512's masked stores: with
// them and without.
template <class Body>
void forEachLanes(Body body) {
  for (int32_t lanes : {1, 8, 16}) {
    if (KVBlitSetLanes(lanes) != kKVOk) continue;
    for (int32_t masked : {0, 1}) {
      if ((masked && lanes != 16) || KVBlitSetMaskedStores(masked) != kKVOk) continue;
      SCOPED_TRACE(testing::Message() << "lanes " << lanes << (masked ? ", masked stores" : ""));
      body();
      if (testing::Test::HasFatalFailure()) break;
    }
    if (testing::Test::HasFatalFailure()) break;
  }
  ASSERT_EQ(KVBlitSetLanes(0), kKVOk);
  (void)KVBlitSetMaskedStores(1);  // stays off where they do not exist
}
