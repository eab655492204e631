// The blob traversals with sixteen-pixel AVX2 steps. Only this unit is built
// for AVX2, and the blitter calls it only when the processor has it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/kv_blit.h"

#if defined(__SSE2__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define KV_BLIT_AVX2_UNIT 1
#include "core/kv_blit_walk.h"

void KVBlitWalkAvx2(const KVBlitWalk& w, bool mirror, KVBlitOp op, uint32_t alpha) {
  walkWith<16>(w, mirror, op, alpha);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
