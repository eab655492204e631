// Runs a test body once per span width the processor has (one pixel, eight,
// sixteen), so every path of the blitters and turned drawings meets the same
// reference; the widest is restored after.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/kv_blit.h"

template <class Body>
void forEachLanes(Body body) {
  for (int32_t lanes : {1, 8, 16}) {
    if (KVBlitSetLanes(lanes) != kKVOk) continue;
    SCOPED_TRACE(testing::Message() << "lanes " << lanes);
    body();
    if (testing::Test::HasFatalFailure()) break;
  }
  ASSERT_EQ(KVBlitSetLanes(0), kKVOk);
}
