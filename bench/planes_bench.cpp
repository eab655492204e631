// Plane fills, masked copies and the picture decoders, each beside a memcpy of
// the same number of bytes; turned planes beside a memcpy of their
// destination rectangle (x_memcpy is the ratio).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/kv_decompress.h"
#include "core/kv_draw.h"
#include "core/kv_jpeg.h"
#include "core/kv_plane.h"
#include "core/kv_plane_copy.h"
#include "core/kv_plane_transform.h"
#include "bench_timing.h"
#include "tools/kvpack/kv_pack.h"

namespace {

constexpr int kW = 640, kH = 480;
// Two bytes for each RGB565 pixel: 640 * 480 * 2 = 614400.
constexpr size_t kScreenBytes = size_t(kW) * kH * 2;

// Owns a screen-sized plane and makes it the current drawing target for as long as it lives. The
// fills below name no plane, so they need a Screen alive around them.
struct Screen {
  KVPlane plane;
  Screen() {
    // The tests check the statuses; this only times the work.
    (void)KVCreatePlaneBitmaps(&plane, kW, kH, 0);
    (void)KVDrawToPlanePointer(&plane);
  }
  ~Screen() {
    // The target is switched back first, so that it does not still refer to the plane when its
    // pixels are freed.
    KVDrawToScreen();
    KVFreePlane(&plane);
  }
};

void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    // Makes the compiler assume the written memory is read, so that it cannot drop the copy as
    // dead work.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(kScreenBytes)->Name("BM_Memcpy/screen_640x480");

void BM_FillOpaque(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    (void)KVLLFill16BPP(0, 0, kW, kH, 0x1234, 0, 256);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(BM_FillOpaque);

// The same fill as BM_FillOpaque but for the last argument, 128 in place of 256, so the two rates
// show what blending adds.
void BM_FillAlpha(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    (void)KVLLFill16BPP(0, 0, kW, kH, 0x1234, 0, 128);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(BM_FillAlpha);

void BM_CopyPlaneMasked(benchmark::State& state) {
  Screen s;
  KVPlane source;
  (void)KVCreatePlaneBitmaps(&source, kW, kH, state.range(0));
  std::mt19937 rng(3);
  // About one mask entry in four is 0xFFFF, the rest 0. Without a mask the second random number is
  // not drawn, so the two cases copy different pixels; the fixed seed keeps each case the same
  // from run to run.
  for (size_t k = 0; k < size_t(kW) * kH; ++k) {
    source.pixels[k] = uint16_t(rng());
    if (source.mask) source.mask[k] = (rng() & 3) ? 0 : 0xFFFF;
  }
  for (auto _ : state) {
    KVCopyPlaneMasked(&source, &s.plane, 0, 0, kW, kH, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
  KVFreePlane(&source);
}
BENCHMARK(BM_CopyPlaneMasked)->Arg(1)->Arg(0)->ArgName("mask");

// A 128 x 96 plane, a quarter of it masked out, turned about the screen's
// centre (angle in 256ths of a turn): masked opaque, blended, additive, or
// without its mask.
void BM_DrawRotated(benchmark::State& state) {
  const int32_t angle = int32_t(state.range(0)), kind = int32_t(state.range(1));
  static const char* const kNames[] = {"masked", "alpha128", "additive", "unmasked"};
  state.SetLabel(kNames[kind]);
  Screen s;
  KVPlane source;
  (void)KVCreatePlaneBitmaps(&source, 128, 96, 1);
  std::mt19937 rng(5);
  // Counts by rowLength, the step from one row to the next, so all 96 rows are filled even if a
  // row is stored longer than 128 pixels.
  for (size_t k = 0; k < size_t(source.rowLength) * 96; ++k) {
    source.pixels[k] = uint16_t(rng());
    source.mask[k] = (rng() & 3) ? 0 : 0xFFFF;
  }
  // The sine and cosine are scaled by 256, hence the divisions by 256 below. The angles run are 0,
  // 20 (about 28 degrees) and 32 (45 degrees).
  const KVAngle a = KVGetAngle(angle);
  // Kinds 0 and 3 draw at the full 256 and differ only in the flag; the source keeps its mask in
  // all four, and kind 3 has it ignored.
  const uint32_t alpha = kind == 1 ? 128 : 256;
  const uint32_t flags = kind == 2 ? kKVTransformAdditive : kind == 3 ? kKVTransformIgnoreMask : 0;
  auto draw = [&] {
    KVDrawPlaneTransformed(&source, kW / 2, kH / 2, angle, a.sine, a.cosine, alpha, flags);
    benchmark::ClobberMemory();
  };
  // The drawing's destination rectangle: the turned corners and a margin.
  int32_t minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
  // Turns the four corners, taken from the plane's centre, and keeps their extremes. With cosine
  // 256 and sine 0 they are -64 to 64 and -48 to 48.
  for (const int32_t x : {-64, 64})
    for (const int32_t y : {-48, 48}) {
      minX = std::min(minX, (x * a.cosine - y * a.sine) / 256);
      maxX = std::max(maxX, (x * a.cosine - y * a.sine) / 256);
      minY = std::min(minY, (x * a.sine + y * a.cosine) / 256);
      maxY = std::max(maxY, (x * a.sine + y * a.cosine) / 256);
    }
  // Two pixels of margin on each side make up for the divisions, which round towards zero.
  // Unturned, this gives w = 128 + 4 = 132, h = 96 + 4 = 100, and a top left corner at 320 - 64 -
  // 2 = 254, 240 - 48 - 2 = 190.
  const int32_t w = maxX - minX + 4, h = maxY - minY + 4, x0 = kW / 2 + minX - 2, y0 = kH / 2 + minY - 2;
  std::vector<uint16_t> rows(size_t(w) * h, 0x4321);
  auto copy = [&] {
    // Row by row, as the rectangle is narrower than the screen and its rows do not adjoin there.
    for (int32_t r = 0; r < h; ++r)
      std::memcpy(s.plane.pixels + size_t(y0 + r) * s.plane.rowLength + x0, rows.data() + size_t(r) * w,
                  size_t(w) * 2);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) draw();
  const double drawNs = kvbench::bestNs(draw), copyNs = kvbench::bestNs(copy);
  // Divided by the whole rectangle, including masked pixels and the corners a turned plane leaves
  // empty, so this is not the cost per pixel written.
  state.counters["ns/px"] = drawNs / (double(w) * h);
  state.counters["x_memcpy"] = drawNs / copyNs;
  // A turned plane: at most ten times the copy.
  if (angle != 0) state.counters["x_memcpy_vs_goal"] = drawNs / copyNs / 10.0;
  KVFreePlane(&source);
}
BENCHMARK(BM_DrawRotated)->ArgsProduct({{0, 20, 32}, {0, 1, 2, 3}})->ArgNames({"angle", "kind"});

// A test picture with something of each kind for the coders: smooth ramps in red and blue, and in
// green a checkerboard of 40-pixel squares under noise. Green reaches at most 120 + 29 = 149, so
// no channel overflows its byte.
kvpack::Image picture() {
  kvpack::Image im;
  im.width = kW;
  im.height = kH;
  im.rgba.resize(size_t(kW) * kH * 4);
  std::mt19937 rng(11);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &im.rgba[4 * (size_t(y) * kW + x)];
      p[0] = uint8_t(x * 255 / kW);
      p[1] = uint8_t(((x / 40 + y / 40) % 2) * 120 + rng() % 30);
      p[2] = uint8_t(y * 255 / kH);
      p[3] = 255;
    }
  return im;
}

// Output bytes per second (the unpacked index bytes of a 640x480 picture).
void BM_Decompress(benchmark::State& state) {
  kvpack::Image im = picture();
  std::vector<uint8_t> indexes(size_t(kW) * kH);
  // Makes one index per pixel from the top four bits of red and the top three of green. Green
  // stays below 150, so its part is at most 4 and the indexes stay within 0 to 15.
  for (size_t k = 0; k < indexes.size(); ++k) indexes[k] = uint8_t((im.rgba[4 * k] >> 4) ^ (im.rgba[4 * k + 1] >> 5));
  // Packed once, ahead of the timed loop, so that only the unpacking is measured.
  std::vector<uint8_t> packed = kvpack::packStream(indexes), out(indexes.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(decompress(packed.data(), packed.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
  state.counters["packed_bytes"] = double(packed.size());
}
BENCHMARK(BM_Decompress);

// Output bytes per second (RGB565 of a 640x480 picture).
void BM_JpegDecode(benchmark::State& state) {
  std::vector<uint8_t> coded;
  std::string error;
  kvpack::writeJpegCoded(picture(), 80, coded, error);
  std::vector<uint16_t> pixels(size_t(kW) * kH);
  for (auto _ : state) {
    // A new decoder for each pass, so its setup and the header are timed with the picture.
    // readHeader must come first: it yields the offset at which decode starts reading.
    KVJpegDecoder decoder;
    uint16_t w, h;
    uint32_t header;
    decoder.readHeader(coded.data(), coded.size(), &w, &h, &header);
    decoder.decode(coded.data() + header, pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
  state.counters["coded_bytes"] = double(coded.size());
}
BENCHMARK(BM_JpegDecode);

}  // namespace
