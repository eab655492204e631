// Blitter cost per pixel at three sprite sizes into a 640 x 480 target, beside
// a memcpy of the same rows; a frame of queued sprites through the pipe; the
// scaler for a 240 x 320 screen on a 480 x 640 display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "core/kv_screen.h"

namespace {

constexpr int kTargetW = 640, kTargetH = 480;

struct Target {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kTargetW * kTargetH), 0x1234);
  KVPlane plane;
  Target() {
    plane.active = 1;
    plane.width = kTargetW;
    plane.height = kTargetH;
    plane.rowLength = kTargetW;
    plane.pixels = pixels.data();
  }
};

// A sprite whose mask is an ellipse (about 79 percent drawn), or none.
struct Sprite {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> runs;
  KVBlob blob;
  Sprite(int w, int h, bool masked, uint8_t format) {
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y) {
      int x0 = 0, x1 = w;
      if (masked) {
        const double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        const int half = int((w / 2.0) * std::sqrt(std::max(0.0, 1.0 - dy * dy)));
        x0 = w / 2 - half;
        x1 = w / 2 + half;
        // transparent, drawn, transparent; the state ends transparent each row
        runs.push_back(uint8_t(x0));
        runs.push_back(uint8_t(x1 - x0));
        runs.push_back(uint8_t(w - x1));
        runs.push_back(0);  // back to a transparent first run
      }
      for (int x = x0; x < x1; ++x) pixels.push_back(uint16_t(rng() | (format == 19 ? 0xF : 0)));
    }
    blob.active = 1;
    blob.width = uint16_t(w);
    blob.height = uint16_t(h);
    blob.pixelFormat = format;
    blob.hasMask = masked;
    blob.pixels = pixels.data();
    blob.pixelByteCount = uint32_t(pixels.size() * 2);
    blob.mask = masked ? runs.data() : nullptr;
    blob.maskByteCount = uint16_t(runs.size());
  }
};

enum Kind { kOpaqueMasked, kOpaqueUnmasked, kAlpha128, kAdditive, kMirroredClipped, k4444 };

void BM_Blit(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const int w = int(state.range(1)), h = int(state.range(2));
  Target target;
  Sprite sprite(w, h, kind != kOpaqueUnmasked, kind == k4444 ? 19 : 17);
  KVDrawToPlanePointer(&target.plane);
  KVClipBlobsToScreen();
  const uint32_t alpha = kind == kAlpha128 ? 128 : 256;
  const uint32_t flags = kind == kAdditive ? 0x4000 : kind == kMirroredClipped ? 0x1000 : 0;
  const int x = kind == kMirroredClipped ? -w / 4 : 100, y = 100;
  for (auto _ : state) {
    KVDrawBlobPointer(&sprite.blob, x, y, flags, alpha);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] =
      benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  KVDrawToScreen();
}

// The same rows copied with memcpy.
void BM_MemcpyRows(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  Target target;
  std::vector<uint16_t> source(size_t(w * h), 0x4321);
  for (auto _ : state) {
    for (int r = 0; r < h; ++r)
      std::memcpy(&target.pixels[size_t((100 + r) * kTargetW + 100)], &source[size_t(r * w)], size_t(w) * 2);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] =
      benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void sizes(benchmark::internal::Benchmark* b, int kinds) {
  for (int k = 0; k < kinds; ++k)
    for (auto s : {std::pair{16, 16}, std::pair{64, 64}, std::pair{240, 40}}) b->Args({k, s.first, s.second});
}

BENCHMARK(BM_Blit)->Apply([](benchmark::internal::Benchmark* b) { sizes(b, 6); })->ArgNames({"kind", "w", "h"});
BENCHMARK(BM_MemcpyRows)->Apply([](benchmark::internal::Benchmark* b) { sizes(b, 1); })->ArgNames({"", "w", "h"});

// A frame's worth of sprites queued and flushed.
void BM_PipeFrame(benchmark::State& state) {
  Target target;
  Sprite small(32, 32, true, 17), wide(64, 24, true, 17);
  KVDrawToPlanePointer(&target.plane);
  KVClipBlobsToScreen();
  KVGraphicsPipe pipe(8192);
  std::mt19937 rng(9);
  std::vector<std::pair<int16_t, int16_t>> places;
  for (int i = 0; i < 400; ++i) places.emplace_back(int16_t(rng() % 660) - 20, int16_t(rng() % 500) - 20);
  for (auto _ : state) {
    for (int i = 0; i < 400; ++i)
      pipe.addBlobRecord(i % 3 ? &small.blob : &wide.blob, places[size_t(i)].first, places[size_t(i)].second,
                         i % 7 == 0 ? 0x1000 : 0, i % 5 == 0 ? 128 : 256);
    pipe.flush();
    benchmark::ClobberMemory();
  }
  state.counters["blobs"] = benchmark::Counter(400, benchmark::Counter::kIsIterationInvariantRate);
  KVDrawToScreen();
}
BENCHMARK(BM_PipeFrame);

void BM_ScaleBlit(benchmark::State& state) {
  std::vector<uint16_t> source(240 * 320, 0x5A5A), dest(480 * 640);
  const KVRect all{0, 0, 480, 640};
  for (auto _ : state) {
    KVScaleBlit(source.data(), dest.data(), 240, 320, 480, 4096, all);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] =
      benchmark::Counter(480.0 * 640, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleBlit);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint16_t> source(480 * 640, 0x5A5A), dest(480 * 640);
  for (auto _ : state) {
    std::memcpy(dest.data(), source.data(), dest.size() * 2);
    benchmark::ClobberMemory();
  }
  state.counters["ns/px"] =
      benchmark::Counter(480.0 * 640, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
