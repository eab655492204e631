// Blitter cost per drawn pixel for every kind at 32, 48 and 64 pixels into a
// 640 x 480 target, and frames of 400 sprites through the pipe, each beside a
// memcpy of exactly the runs it draws (x_memcpy is the ratio); the scaler for
// a 240 x 320 screen on a 480 x 640 display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "core/kv_screen.h"
#include "bench_timing.h"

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

// A sprite whose mask is an ellipse (about 79 percent drawn), or none. 4444
// pixels are three quarters opaque at random, the rest of any opacity; or,
// with body set, opaque but for a two-pixel antialiased edge on each side of
// every row, as a hull or a sail is drawn.
struct Sprite {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> runs;
  // The span list, the dense rows (up to 32 pixels wide) and the 4444 blend
  // planes, as a loaded set builds them.
  std::vector<uint32_t> spans, dense;
  std::vector<uint16_t> planes;
  KVBlob blob;
  Sprite(int w, int h, bool masked, uint8_t format, bool body = false) {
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
      for (int x = x0; x < x1; ++x) {
        uint16_t p = uint16_t(rng());
        if (format == kKVBlobFormat4444 && body) {
          const int edge = std::min(x - x0, x1 - 1 - x);
          p = uint16_t((p & 0xFFF0) | (edge >= 2 ? 15 : 4 + 5 * edge));
        } else if (format == kKVBlobFormat4444 && rng() % 4) {
          p |= 0xF;
        }
        pixels.push_back(p);
      }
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
    spans.resize(size_t(std::max<int64_t>(KVBlobSpanBytes(blob), 0) / 4 + 1));
    // The drawing falls back to the runs if this fails; the tests check it.
    (void)KVBuildBlobSpans(&blob, spans.data(), spans.size() * 4);
    dense.resize(size_t(KVBlobDenseBytes(blob) / 4 + 1));
    (void)KVBuildBlobDense(&blob, dense.data(), dense.size() * 4);
    planes.resize(size_t(KVBlobBlendPlaneBytes(blob) / 2 + 1));
    (void)KVBuildBlobBlendPlanes(&blob, planes.data(), planes.size() * 2);
  }
};

// One destination run of a drawing: where it starts and how long it is.
struct Run {
  uint32_t at, length;
};

// The runs a drawing of blob at x, y writes: the same drawing, opaque and of
// one colour, over a clear target, read back row by row.
void addDrawnRuns(const KVBlob& blob, int x, int y, uint32_t flags, std::vector<Run>& runs) {
  Target t;
  std::fill(t.pixels.begin(), t.pixels.end(), 0);
  std::vector<uint16_t> ones(blob.pixelByteCount / 2, 0xFFFF);
  KVBlob solid = blob;
  solid.pixelFormat = kKVBlobFormat565;
  solid.pixels = ones.data();
  // The tests check the statuses; this only times the work.
  (void)KVDrawToPlanePointer(&t.plane);
  KVDrawBlobPointer(&solid, x, y, flags & (kKVBlobFlipVertical | kKVBlobMirror), 256);
  KVDrawToScreen();
  for (uint32_t row = 0; row < uint32_t(kTargetH); ++row)
    for (uint32_t i = 0; i < uint32_t(kTargetW);) {
      const uint32_t at = row * kTargetW + i;
      if (!t.pixels[at]) {
        ++i;
        continue;
      }
      uint32_t n = 0;
      while (i < uint32_t(kTargetW) && t.pixels[at + n]) ++n, ++i;
      runs.push_back({at, n});
    }
}

// A memcpy of exactly the runs: the floor the blitters are held against.
struct RunCopy {
  std::vector<Run> runs;
  std::vector<uint16_t> source;
  explicit RunCopy(std::vector<Run> r) : runs(std::move(r)) {
    size_t total = 0;
    for (const Run& run : runs) total += run.length;
    source.assign(total, 0x4321);
  }
  void operator()(uint16_t* dest) const {
    const uint16_t* from = source.data();
    for (const Run& run : runs) {
      std::memcpy(dest + run.at, from, size_t(run.length) * 2);
      from += run.length;
    }
    benchmark::ClobberMemory();
  }
  size_t pixels() const { return source.size(); }
};

enum Kind { kOpaque, kOpaqueUnmasked, kFlipped, kMirrored, kMirroredClipped, kAlpha, kAdditive, k4444, k4444Alpha, kMix };

struct KindInfo {
  const char* name;
  uint32_t flags, alpha;
  bool masked;
  uint8_t format;
};
constexpr KindInfo kKinds[] = {
    {"opaque", 0, 256, true, kKVBlobFormat565},
    {"opaque_unmasked", 0, 256, false, kKVBlobFormat565},
    {"flipped", kKVBlobFlipVertical, 256, true, kKVBlobFormat565},
    {"mirrored", kKVBlobMirror, 256, true, kKVBlobFormat565},
    {"mirrored_clipped", kKVBlobMirror, 256, true, kKVBlobFormat565},
    {"alpha128", 0, 128, true, kKVBlobFormat565},
    {"additive", kKVBlobAdditive, 256, true, kKVBlobFormat565},
    {"rgba4444", 0, 256, true, kKVBlobFormat4444},
    {"rgba4444_alpha128", 0, 128, true, kKVBlobFormat4444},
};

// The ratio counters every blit benchmark reports.
template <class Draw>
void report(benchmark::State& state, Draw&& draw, const RunCopy& copy, uint16_t* dest) {
  const auto [drawNs, copyNs] = kvbench::bestNsSideBySide(draw, [&] { copy(dest); });
  state.counters["ns/px"] = drawNs / double(copy.pixels());
  state.counters["memcpy_ns/px"] = copyNs / double(copy.pixels());
  state.counters["x_memcpy"] = drawNs / copyNs;
}

// One sprite of a kind and size, beside a memcpy of the runs it draws.
void blitCase(benchmark::State& state, int kind, int size, bool body) {
  const KindInfo& k = kKinds[kind];
  state.SetLabel(body ? std::string(k.name) + "_body" : std::string(k.name));
  Target target;
  Sprite sprite(size, size, k.masked, k.format, body);
  const int x = kind == kMirroredClipped ? -size / 4 : 100, y = 100;
  KVClipBlobsToScreen();
  std::vector<Run> runs;
  addDrawnRuns(sprite.blob, x, y, k.flags, runs);
  const RunCopy copy(std::move(runs));
  (void)KVDrawToPlanePointer(&target.plane);
  auto draw = [&] {
    KVDrawBlobPointer(&sprite.blob, x, y, k.flags, k.alpha);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) draw();
  report(state, draw, copy, target.pixels.data());
  // Blends and the 4444 sprites: at most four times the copy.
  if (kind >= kAlpha) state.counters["x_memcpy_vs_goal"] = state.counters["x_memcpy"] / 4.0;
  KVDrawToScreen();
}
void BM_Blit(benchmark::State& state) { blitCase(state, int(state.range(0)), int(state.range(1)), false); }
BENCHMARK(BM_Blit)->ArgsProduct({benchmark::CreateDenseRange(0, k4444Alpha, 1), {32, 48, 64}})->ArgNames({"kind", "size"});
// The 4444 kinds on a sprite with an opaque body, beside the random ones above.
void BM_BlitBody(benchmark::State& state) { blitCase(state, int(state.range(0)), int(state.range(1)), true); }
BENCHMARK(BM_BlitBody)->ArgsProduct({{k4444, k4444Alpha}, {32, 48, 64}})->ArgNames({"kind", "size"});

// A frame of 400 sprites of 32, 48 and 64 pixels queued and flushed through
// the pipe, some over the edges; one kind, or a game-like mix (mostly opaque,
// some mirrored, flipped, blended, additive and 4444).
void BM_Frame(benchmark::State& state) {
  const int kind = int(state.range(0));
  state.SetLabel(kind == kMix ? "mix" : kKinds[kind].name);
  std::vector<std::unique_ptr<Sprite>> sprites;
  for (int format : {kKVBlobFormat565, kKVBlobFormat4444})
    for (int size : {32, 48, 64}) sprites.push_back(std::make_unique<Sprite>(size, size, true, uint8_t(format)));
  auto unmasked = std::make_unique<Sprite>(48, 48, false, kKVBlobFormat565);
  struct Draw {
    const KVBlob* blob;
    int16_t x, y;
    uint16_t flags, alpha;
  };
  std::vector<Draw> draws;
  std::mt19937 rng(9);
  for (int i = 0; i < 400; ++i) {
    int kk = kind;
    if (kind == kMix) {
      const uint32_t r = rng() % 20;
      kk = r < 10 ? kOpaque : r < 12 ? kMirrored : r < 13 ? kFlipped : r < 15 ? kAlpha : r < 17 ? kAdditive : k4444;
    }
    const KindInfo& k = kKinds[kk];
    const int size = int(rng() % 3);
    const KVBlob* blob = !k.masked ? &unmasked->blob
                                   : &sprites[size_t((k.format == kKVBlobFormat4444 ? 3 : 0) + size)]->blob;
    draws.push_back({blob, int16_t(int(rng() % 680) - 40), int16_t(int(rng() % 520) - 40), uint16_t(k.flags),
                     uint16_t(k.alpha)});
  }
  KVClipBlobsToScreen();
  std::vector<Run> runs;
  for (const Draw& d : draws) addDrawnRuns(*d.blob, d.x, d.y, d.flags, runs);
  const RunCopy copy(std::move(runs));
  Target target;
  (void)KVDrawToPlanePointer(&target.plane);
  KVGraphicsPipe pipe(16384);
  auto frame = [&] {
    for (const Draw& d : draws) pipe.addBlobRecord(d.blob, d.x, d.y, d.flags, d.alpha);
    (void)pipe.flush();
    benchmark::ClobberMemory();
  };
  for (auto _ : state) frame();
  state.counters["blobs"] = benchmark::Counter(400, benchmark::Counter::kIsIterationInvariantRate);
  report(state, frame, copy, target.pixels.data());
  KVDrawToScreen();
}
BENCHMARK(BM_Frame)->DenseRange(0, kMix, 1)->ArgName("kind");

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
