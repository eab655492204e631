// The blitters against a naive per-pixel reference (expand the runs, turn the
// picture, clip, blend), plus the pixel operations' check points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_plane.h"
#include "lanes_fixture.h"
#include "plane_fixture.h"

namespace {

// A blob with its own storage.
struct TestBlob {
  std::vector<uint16_t> pixels;  // drawn pixels only when masked
  std::vector<uint8_t> runs;
  std::vector<uint8_t> drawnMap;  // w * h, 1 where drawn
  std::vector<uint16_t> full;     // w * h colours (0 where transparent)
  KVBlob blob;

  void finish(int w, int h, bool masked, uint8_t format) {
    blob = KVBlob{};
    blob.active = 1;
    blob.width = uint16_t(w);
    blob.height = uint16_t(h);
    blob.pixelFormat = format;
    blob.hasMask = masked ? 1 : 0;
    if (pixels.empty()) pixels.push_back(0);  // keep a valid pointer
    blob.pixels = pixels.data();
    blob.pixelByteCount = uint32_t(pixels.size() * 2);
    blob.mask = masked ? runs.data() : nullptr;
    blob.maskByteCount = uint16_t(runs.size());
  }

  // The same blob with its blend planes (4444 only), as a loaded set has it.
  std::vector<uint16_t> planeStore;
  KVBlob planed(KVBlob b) {
    const int64_t bytes = KVBlobBlendPlaneBytes(b);
    EXPECT_EQ(bytes, b.pixelFormat == kKVBlobFormat4444 ? int64_t(b.pixelByteCount) * 3 : 0);
    planeStore.assign(size_t(bytes / 2 + 1), 0);
    EXPECT_EQ(KVBuildBlobBlendPlanes(&b, planeStore.data(), planeStore.size() * 2), kKVOk);
    EXPECT_EQ(b.blendPlanes != nullptr, b.pixelFormat == kKVBlobFormat4444);
    return b;
  }
  KVBlob planed() { return planed(blob); }

  // The same blob with its span list, (up to 32 pixels wide) its dense rows
  // and its blend planes, as a loaded set has it.
  std::vector<uint32_t> spanStore, denseStore;
  KVBlob spanned() {
    const int64_t bytes = KVBlobSpanBytes(blob);
    EXPECT_GE(bytes, 0);
    spanStore.assign(size_t(std::max<int64_t>(bytes, 0) / 4 + 1), 0);
    KVBlob b = blob;
    EXPECT_EQ(KVBuildBlobSpans(&b, spanStore.data(), spanStore.size() * 4), kKVOk);
    EXPECT_EQ(b.spans != nullptr, blob.hasMask != 0);
    const int64_t dense = KVBlobDenseBytes(b);
    denseStore.assign(size_t(dense / 4 + 1), 0);
    EXPECT_EQ(KVBuildBlobDense(&b, denseStore.data(), denseStore.size() * 4), kKVOk);
    EXPECT_EQ(b.denseRows != nullptr, b.spans != nullptr && b.width <= 32);
    return planed(b);
  }
};

// Runs per row, each row summing to w, with 1-pixel and zero-length runs
// (also at row ends, which flips the state carried into the next row).
TestBlob makeBlob(std::mt19937& rng, int w, int h, bool masked, uint8_t format) {
  TestBlob t;
  t.drawnMap.assign(size_t(w * h), 0);
  t.full.assign(size_t(w * h), 0);
  auto colour = [&] { return uint16_t(rng()); };
  if (!masked) {
    for (int i = 0; i < w * h; ++i) {
      t.full[size_t(i)] = colour();
      t.drawnMap[size_t(i)] = 1;
      t.pixels.push_back(t.full[size_t(i)]);
    }
    t.finish(w, h, false, format);
    return t;
  }
  bool drawn = false;
  for (int y = 0; y < h; ++y) {
    int pos = 0;
    while (pos < w) {
      int len;
      switch (rng() % 5) {
        case 0: len = 0; break;
        case 1: len = 1; break;
        case 2: len = w - pos; break;
        default: len = int(rng() % uint32_t(w - pos + 1)); break;
      }
      len = std::min(len, 255);
      t.runs.push_back(uint8_t(len));
      if (drawn) {
        for (int i = 0; i < len; ++i) {
          const uint16_t c = colour();
          t.pixels.push_back(c);
          t.full[size_t(y * w + pos + i)] = c;
          t.drawnMap[size_t(y * w + pos + i)] = 1;
        }
      }
      pos += len;
      drawn = !drawn;
    }
    if (rng() % 4 == 0) {  // a zero-length run at the row's end
      t.runs.push_back(0);
      drawn = !drawn;
    }
  }
  // Keep the pixel storage exact (no spare at the end) so overreads show.
  t.finish(w, h, true, format);
  return t;
}

// The pixel operations, written out from their formulas.
uint32_t spread(uint32_t p) { return (p | (p << 16)) & 0x07E0F81Fu; }
uint16_t fold(uint32_t r) { return uint16_t((r | (r >> 16)) & 0xFFFF); }

uint16_t opaque4444(uint16_t c) {
  return uint16_t((c & 0xF000) | (((c & 0x0F00) | ((c & 0x00F0) >> 2)) >> 1));
}

uint16_t weighted4444(uint16_t d, uint16_t c, int32_t a) {
  const int32_t dr = d >> 11, dg = d & 0x07E0, db = d & 0x1F;
  const int32_t tr = (c & 0xF000) >> 11, tg = (c & 0x0F00) >> 1, tb = (c & 0x00F0) >> 3;
  const int32_t red = dr + (((tr - dr) * a) >> 4);
  const int32_t green = ((((tg - dg) * a) >> 4) & 0x07E0) + dg;
  const int32_t blue = db + (((tb - db) * a) >> 4);
  return uint16_t(green | (red << 11) | blue);
}

uint16_t refPixel(uint16_t d, uint16_t c, uint8_t format, uint32_t alpha, bool additive) {
  if (format == 19) {
    if (additive || alpha >= 256) return (c & 15) == 15 ? opaque4444(c) : weighted4444(d, c, c & 15);
    if ((c & 15) == 15 && alpha >= 255) return opaque4444(c);
    return weighted4444(d, c, int16_t((alpha * (c & 15u)) >> 8));
  }
  if (additive) {
    uint32_t r = spread(d) + ((spread(c) * (alpha >> 4)) >> 4);
    if (r & 0x20) r |= 0x1F;
    if (r & 0x10000) r |= 0xF800;
    if (r & 0x8000000) r |= 0x07E00000;
    return fold(r & 0x07E0F81F);
  }
  if (alpha >= 256) return c;
  return fold((spread(d) + (((spread(c) - spread(d)) * (alpha >> 3)) >> 5)) & 0x07E0F81F);
}

struct Target {
  int w, h;
  std::vector<uint16_t> pixels, mask;
  KVPlane plane;
  Target(int w_, int h_, bool withMask, std::mt19937& rng) : w(w_), h(h_) {
    pixels.resize(size_t(w * h));
    for (auto& p : pixels) p = uint16_t(rng());
    if (withMask) {
      mask.resize(size_t(w * h));
      for (auto& m : mask) m = (rng() & 1) ? 0xFFFF : 0;
    }
    plane = planeOver(pixels.data(), w, h);
    plane.mask = withMask ? mask.data() : nullptr;
    plane.maskRows = withMask ? uint16_t(h) : 0;
  }
};

// Reference: the turned picture placed at x, y; a pixel lands when it is
// inside the plane and, in clip mode 2 without the no-clip flag, inside the
// clip rectangle.
void referenceDraw(Target& t, const TestBlob& b, int x, int y, uint32_t flags, uint32_t alpha, int mode,
                   KVRect clip) {
  if (alpha == 0) return;
  const int w = b.blob.width, h = b.blob.height;
  const bool flip = flags & 0x0800, mirror = flags & 0x1000, additive = flags & 0x4000;
  const bool useRect = mode == 2 && !(flags & 0x2000);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int si = mirror ? w - 1 - i : i, sj = flip ? h - 1 - j : j;
      if (!b.drawnMap[size_t(sj * w + si)]) continue;
      const int dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= t.w || dy >= t.h) continue;
      if (useRect && (dx < clip.x || dy < clip.y || dx >= clip.x + clip.width || dy >= clip.y + clip.height))
        continue;
      uint16_t& d = t.pixels[size_t(dy * t.w + dx)];
      d = refPixel(d, b.full[size_t(sj * w + si)], b.blob.pixelFormat, std::min(alpha, 256u), additive);
      if (!t.mask.empty() && b.blob.hasMask) t.mask[size_t(dy * t.w + dx)] = 0;
    }
  }
}

TEST(BlitDifferential, RandomBlobsClipsFlagsAndAlpha) {
  forEachLanes([] {
    std::mt19937 rng(20261219);
    const uint32_t alphas[] = {0, 1, 8, 128, 200, 255, 256};
    const uint32_t flagBits[] = {0x0800, 0x1000, 0x2000, 0x4000};
    for (int iter = 0; iter < 4000; ++iter) {
      const int bw = 1 + int(rng() % 40), bh = 1 + int(rng() % 24);
      const bool masked = rng() % 4 != 0;
      const uint8_t format = (rng() % 3 == 0) ? 19 : 17;
      TestBlob blob = makeBlob(rng, bw, bh, masked, format);
      const int tw = 8 + int(rng() % 60), th = 8 + int(rng() % 40);
      const bool destMask = rng() % 2;
      std::mt19937 twin = rng, spanTwin = rng;  // same target contents for every side
      Target real(tw, th, destMask, rng);
      Target ref(tw, th, destMask, twin);
      Target bySpans(tw, th, destMask, spanTwin);
      const int x = int(rng() % uint32_t(tw + 2 * bw)) - bw;
      const int y = int(rng() % uint32_t(th + 2 * bh)) - bh;
      uint32_t flags = 0;
      for (uint32_t f : flagBits)
        if (rng() % 3 == 0) flags |= f;
      const uint32_t alpha = alphas[rng() % 7];
      const int mode = int(rng() % 3);
      // Clip rectangles may reach beyond the plane.
      KVRect clip{int16_t(int(rng() % uint32_t(tw + 10)) - 5), int16_t(int(rng() % uint32_t(th + 10)) - 5),
                  int16_t(rng() % uint32_t(tw + 10)), int16_t(rng() % uint32_t(th + 10))};
      if (mode == 0) KVClearBlobClip();
      if (mode == 1) KVClipBlobsToScreen();
      if (mode == 2) KVClipBlobsToRectangle(clip);
      ASSERT_EQ(KVDrawToPlanePointer(&real.plane), kKVOk);
      ASSERT_EQ(KVDrawBlobPointer(&blob.blob, x, y, flags, alpha), kKVOk);
      const KVBlob spanned = blob.spanned();
      ASSERT_EQ(KVDrawToPlanePointer(&bySpans.plane), kKVOk);
      ASSERT_EQ(KVDrawBlobPointer(&spanned, x, y, flags, alpha), kKVOk);
      referenceDraw(ref, blob, x, y, flags, alpha, mode, clip);
      ASSERT_EQ(real.pixels, ref.pixels) << "iteration " << iter << " blob " << bw << "x" << bh << " masked "
                                         << masked << " format " << int(format) << " at " << x << "," << y
                                         << " flags " << std::hex << flags << std::dec << " alpha " << alpha
                                         << " mode " << mode;
      ASSERT_EQ(real.mask, ref.mask) << "iteration " << iter;
      ASSERT_EQ(bySpans.pixels, ref.pixels) << "spans, iteration " << iter;
      ASSERT_EQ(bySpans.mask, ref.mask) << "spans, iteration " << iter;
    }
    KVClipBlobsToScreen();
    KVDrawToScreen();
  });
}

// A batch of records draws exactly what drawing each on its own draws, in
// order (they overlap), wholly inside, cut at every edge or gone, in each
// clip mode and with each set of flags, the small 4444 blobs with dense rows
// among the 565 ones.
TEST(BlitDifferential, RecordBatchDrawsAsEachOnItsOwn) {
  forEachLanes([] {
    std::mt19937 rng(1219);
    for (int iter = 0; iter < 300; ++iter) {
      std::vector<TestBlob> blobs;
      std::vector<KVBlob> spanned;
      for (int i = 0; i < 6; ++i) {
        const int bw = 1 + int(rng() % 36), bh = 1 + int(rng() % 14);
        blobs.push_back(makeBlob(rng, bw, bh, rng() % 5 != 0, rng() % 4 ? 17 : 19));
      }
      for (TestBlob& b : blobs) spanned.push_back(b.spanned());
      const int tw = 24 + int(rng() % 50), th = 16 + int(rng() % 30);
      std::vector<KVBlobAt> items;
      for (int i = 0; i < 24; ++i) {
        const KVBlob& b = spanned[rng() % spanned.size()];
        items.push_back(KVBlobAt{&b, int16_t(int(rng() % uint32_t(tw + 2 * b.width)) - b.width),
                                 int16_t(int(rng() % uint32_t(th + 2 * b.height)) - b.height)});
      }
      const uint32_t flagSets[] = {0, 0x0800, 0x1000, 0x2000, 0x4000};
      const uint32_t flags = flagSets[rng() % 5];
      const uint32_t alpha = rng() % 2 ? 256 : 128;
      const int mode = int(rng() % 3);
      const bool destMask = rng() % 4 == 0;
      std::mt19937 twin = rng;  // the same target contents for both
      Target one(tw, th, destMask, rng), batch(tw, th, destMask, twin);
      if (mode == 0) KVClearBlobClip();
      if (mode == 1) KVClipBlobsToScreen();
      if (mode == 2) KVClipBlobsToBounds(int(rng() % 8) - 2, int(rng() % 8) - 2, tw - 6, th - 5);
      ASSERT_EQ(KVDrawToPlanePointer(&one.plane), kKVOk);
      for (const KVBlobAt& it : items)
        ASSERT_EQ(KVDrawBlobPointer(it.blob, it.x, it.y, flags, alpha), kKVOk) << "blob " << (&it - items.data());
      ASSERT_EQ(KVDrawToPlanePointer(&batch.plane), kKVOk);
      ASSERT_EQ(KVDrawBlobPointers(int32_t(items.size()), items.data(), flags, alpha), kKVOk);
      ASSERT_EQ(batch.pixels, one.pixels)
          << "iteration " << iter << " flags " << std::hex << flags << std::dec << " mode " << mode;
      ASSERT_EQ(batch.mask, one.mask) << "iteration " << iter;
    }
    KVClipBlobsToScreen();
    KVDrawToScreen();
  });
}

// The blitter on its own with a source rectangle as the clipping leaves it:
// rows and columns of the turned picture, from the window's corner.
TEST(BlitDifferential, SourceRectanglesDirect) {
  forEachLanes([] {
    std::mt19937 rng(7);
    for (int iter = 0; iter < 1500; ++iter) {
      const int bw = 1 + int(rng() % 30), bh = 1 + int(rng() % 20);
      TestBlob blob = makeBlob(rng, bw, bh, rng() % 3 != 0, 17);
      const int sx = int(rng() % uint32_t(bw)), sy = int(rng() % uint32_t(bh));
      const int cw = int(rng() % uint32_t(bw - sx + 1)), ch = int(rng() % uint32_t(bh - sy + 1));
      const uint32_t flags = (rng() % 2 ? 0x0800 : 0) | (rng() % 2 ? 0x1000 : 0);
      std::vector<uint16_t> real(size_t(bw * bh), 0x1234), ref = real, bySpans = real;
      const KVRect src{int16_t(sx), int16_t(sy), int16_t(cw), int16_t(ch)};
      ASSERT_EQ(KVBlitBlob(real.data(), nullptr, bw, &blob.blob, sx, sy, &src, flags, 256), kKVOk);
      const KVBlob spanned = blob.spanned();
      ASSERT_EQ(KVBlitBlob(bySpans.data(), nullptr, bw, &spanned, sx, sy, &src, flags, 256), kKVOk);
      for (int j = sy; j < sy + ch; ++j)
        for (int i = sx; i < sx + cw; ++i) {
          const int si = (flags & 0x1000) ? bw - 1 - i : i, sj = (flags & 0x0800) ? bh - 1 - j : j;
          if (blob.drawnMap[size_t(sj * bw + si)]) ref[size_t(j * bw + i)] = blob.full[size_t(sj * bw + si)];
        }
      ASSERT_EQ(real, ref) << "iteration " << iter;
      ASSERT_EQ(bySpans, ref) << "spans, iteration " << iter;
    }
  });
}

// Single rows through every step of the span loops: each length 0..70 from
// each of eight destination and source alignments, forwards and mirrored,
// every alpha 0..256 in turn, between guard pixels that must stay.
TEST(BlitDifferential, RowsEveryLengthAlignmentAndAlpha) {
  forEachLanes([] {
    std::mt19937 rng(5);
    struct Kind {
      uint8_t format;
      uint32_t flags;
    };
    const Kind kinds[] = {{17, 0},      {17, 0x1000}, {17, 0x4000}, {17, 0x5000},
                          {19, 0},      {19, 0x1000}, {19, 0x4000}, {19, 0x5000}};
    uint32_t next = 0;
    for (int n = 0; n <= 70; ++n)
      for (int offset = 0; offset < 8; ++offset)
        for (const Kind& k : kinds) {
          SCOPED_TRACE(testing::Message() << "row " << (&k - kinds));
          const uint32_t alpha = next++ % 257;
          const int sx = (offset * 5) % 8, bw = n + 7;
          TestBlob blob = makeBlob(rng, bw, 1, false, k.format);
          const int w = n + 24, x = 8 + offset;
          std::vector<uint16_t> real(static_cast<size_t>(w));
          for (auto& p : real) p = uint16_t(rng());
          std::vector<uint16_t> ref = real, planed = real;
          const KVRect src{int16_t(sx), 0, int16_t(n), 1};
          ASSERT_EQ(KVBlitBlob(real.data(), nullptr, w, &blob.blob, x, 0, &src, k.flags, alpha), kKVOk);
          const KVBlob withPlanes = blob.planed();
          ASSERT_EQ(KVBlitBlob(planed.data(), nullptr, w, &withPlanes, x, 0, &src, k.flags, alpha), kKVOk);
          const bool mirror = k.flags & 0x1000;
          for (int i = 0; alpha && i < n; ++i) {
            const int j = sx + i, column = mirror ? bw - 1 - j : j;
            ref[size_t(x + i)] =
                refPixel(ref[size_t(x + i)], blob.full[size_t(column)], k.format, alpha, k.flags & 0x4000);
          }
          ASSERT_EQ(real, ref) << "length " << n << " offset " << offset << " format " << int(k.format) << " flags "
                               << std::hex << k.flags << std::dec << " alpha " << alpha;
          ASSERT_EQ(planed, ref) << "planes, length " << n << " offset " << offset << " format " << int(k.format)
                                 << " flags " << std::hex << k.flags << std::dec << " alpha " << alpha;
        }
  });
}

// 4444 rows opaque inside a two-pixel soft edge, as a hull is drawn, with no
// other translucent pixel or one anywhere along the row: the opaque inside of
// a long run is drawn from the colours alone, and a translucent pixel in it
// must still be blended.
TEST(BlitDifferential, OpaqueRowsInsideSoftEdges) {
  forEachLanes([] {
    std::mt19937 rng(9);
    for (int n = 16; n <= 100; ++n)
      for (int odd = -1; odd < n; ++odd)
        for (const uint32_t flags : {0u, 0x1000u}) {
          SCOPED_TRACE(testing::Message() << "flags " << int(flags));
          TestBlob blob = makeBlob(rng, n, 1, false, 19);
          for (int i = 0; i < n; ++i) {
            const int edge = std::min(i, n - 1 - i);
            uint16_t& c = blob.full[size_t(i)];
            c = uint16_t((c & 0xFFF0) | (i == odd ? rng() % 15 : edge >= 2 ? 15 : 4 + 5 * edge));
            blob.pixels[size_t(i)] = c;
          }
          const int w = n + 16, x = 8;
          std::vector<uint16_t> real(static_cast<size_t>(w));
          for (auto& p : real) p = uint16_t(rng());
          std::vector<uint16_t> ref = real, planed = real;
          const KVRect src{0, 0, int16_t(n), 1};
          ASSERT_EQ(KVBlitBlob(real.data(), nullptr, w, &blob.blob, x, 0, &src, flags, 256), kKVOk);
          const KVBlob withPlanes = blob.planed();
          ASSERT_EQ(KVBlitBlob(planed.data(), nullptr, w, &withPlanes, x, 0, &src, flags, 256), kKVOk);
          for (int i = 0; i < n; ++i) {
            const int column = flags ? n - 1 - i : i;
            ref[size_t(x + i)] = refPixel(ref[size_t(x + i)], blob.full[size_t(column)], 19, 256, false);
          }
          ASSERT_EQ(real, ref) << "length " << n << " translucent at " << odd << " flags " << std::hex << flags;
          ASSERT_EQ(planed, ref) << "planes, length " << n << " translucent at " << odd << " flags " << std::hex
                                 << flags;
        }
  });
}

// A 256 x 256 unmasked blob of every colour in turn.
TestBlob everyColour(uint8_t format) {
  TestBlob blob;
  for (uint32_t c = 0; c < 0x10000; ++c) blob.pixels.push_back(uint16_t(c));
  blob.full = blob.pixels;
  blob.finish(256, 256, false, format);
  return blob;
}

// The 565 blend at every weight over every pair of values a channel can
// meet: colour i lies over a pixel whose red is the colour's blue, whose blue
// is its red and whose green is its red and the low bit of its blue, so each
// channel pairs every value of the colour with every value beneath.
TEST(BlitDifferential, Blend565EveryChannelPairAtEveryWeight) {
  forEachLanes([] {
    const TestBlob blob = everyColour(17);
    std::vector<uint16_t> under(0x10000);
    for (uint32_t c = 0; c < 0x10000; ++c) {
      const uint32_t red = c >> 11, blue = c & 0x1F;
      under[c] = uint16_t(blue << 11 | (red << 1 | (blue & 1)) << 5 | red);
    }
    for (uint32_t weight = 0; weight < 32; ++weight)
      for (const uint32_t alpha : {weight * 8, weight * 8 + 7}) {
        SCOPED_TRACE(testing::Message() << "alpha " << int(alpha));
        if (alpha == 0) continue;
        std::vector<uint16_t> drawn = under, ref = under;
        ASSERT_EQ(KVBlitBlob(drawn.data(), nullptr, 256, &blob.blob, 0, 0, nullptr, 0, alpha), kKVOk);
        for (size_t i = 0; i < ref.size(); ++i) ref[i] = refPixel(under[i], uint16_t(i), 17, alpha, false);
        ASSERT_EQ(drawn, ref) << "alpha " << alpha;
      }
  });
}

// Every 4444 colour over pixels at random, through the blend planes and
// without them, forwards and mirrored, at the opacities whose paths differ:
// whole, 255 (opaque colours stay opaque) and below.
TEST(BlitDifferential, EveryColourWithAndWithoutPlanes) {
  forEachLanes([] {
    TestBlob blob = everyColour(19);
    const KVBlob withPlanes = blob.planed();
    std::mt19937 rng(17);
    for (const uint32_t alpha : {256u, 255u, 128u, 17u})
      for (const uint32_t flags : {0u, 0x1000u}) {
        SCOPED_TRACE(testing::Message() << "flags " << int(flags));
        std::vector<uint16_t> under(0x10000);
        for (uint16_t& p : under) p = uint16_t(rng());
        std::vector<uint16_t> plain = under, planed = under, ref = under;
        ASSERT_EQ(KVBlitBlob(plain.data(), nullptr, 256, &blob.blob, 0, 0, nullptr, flags, alpha), kKVOk);
        ASSERT_EQ(KVBlitBlob(planed.data(), nullptr, 256, &withPlanes, 0, 0, nullptr, flags, alpha), kKVOk);
        for (size_t i = 0; i < ref.size(); ++i) {
          const size_t column = flags ? 255 - i % 256 : i % 256;
          ref[i] = refPixel(under[i], uint16_t(i / 256 * 256 + column), 19, alpha, false);
        }
        ASSERT_EQ(plain, ref) << "alpha " << alpha << " flags " << flags;
        ASSERT_EQ(planed, ref) << "planes, alpha " << alpha << " flags " << flags;
      }
  });
}

// A masked blob drawing exactly the cells set in drawn (w * h): the runs carry
// their state over row ends, stretches are split at random by zero-length
// runs of the other state (and always past 255), and some rows end with a
// zero-length run.
TestBlob encodeBlob(std::mt19937& rng, int w, int h, const std::vector<uint8_t>& drawn, uint8_t format) {
  TestBlob t;
  t.drawnMap = drawn;
  t.full.assign(size_t(w * h), 0);
  bool state = false;
  auto emit = [&](int len) {
    t.runs.push_back(uint8_t(len));
    state = !state;
  };
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      const bool here = drawn[size_t(y * w + x)] != 0;
      if (here != state) {  // only at a row's start
        emit(0);
        continue;
      }
      int len = 0;
      while (x + len < w && (drawn[size_t(y * w + x + len)] != 0) == here) ++len;
      while (len > 0) {
        int piece = std::min(len, 255);
        if (piece > 1 && rng() % 3 == 0) piece = 1 + int(rng() % uint32_t(piece));
        for (int i = 0; here && i < piece; ++i) {
          const uint16_t c = uint16_t(rng() | 1);
          t.pixels.push_back(c);
          t.full[size_t(y * w + x + i)] = c;
        }
        x += piece;
        len -= piece;
        emit(piece);
        if (len > 0) emit(0);
      }
    }
    if (rng() % 4 == 0) emit(0);
  }
  t.finish(w, h, true, format);
  return t;
}

// Rows of every kind a span list must get right: empty, full, one pixel,
// every other pixel, random stretches.
std::vector<uint8_t> drawnRows(std::mt19937& rng, int w, int h) {
  std::vector<uint8_t> drawn(size_t(w * h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &drawn[size_t(y * w)];
    switch (rng() % 5) {
      case 0: break;
      case 1: std::fill(row, row + w, 1); break;
      case 2: row[rng() % uint32_t(w)] = 1; break;
      case 3:
        for (int x = int(rng() % 2); x < w; x += 2) row[x] = 1;
        break;
      default:
        for (int x = 0; x < w; ++x) row[x] = rng() % 3 == 0;
        break;
    }
  }
  return drawn;
}

// The span list holds exactly the drawn cells: per row the maximal stretches,
// left to right, each with the index of its first stored pixel.
TEST(BlobSpans, ListFollowsTheRuns) {
  std::mt19937 rng(41);
  for (int iter = 0; iter < 600; ++iter) {
    const int widths[] = {1, 2, 3, 8, 17, 40, 300, 600};
    const int w = widths[iter % 8], h = 1 + int(rng() % 12);
    TestBlob t = encodeBlob(rng, w, h, drawnRows(rng, w, h), 17);
    struct Span {
      int row, start, length;
      uint32_t pixel;
      bool operator==(const Span&) const = default;
    };
    std::vector<Span> expect;
    uint32_t pixel = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w;) {
        if (!t.drawnMap[size_t(y * w + x)]) {
          ++x;
          continue;
        }
        int n = 0;
        while (x + n < w && t.drawnMap[size_t(y * w + x + n)]) ++n;
        expect.push_back({y, x, n, pixel});
        pixel += uint32_t(n);
        x += n;
      }
    ASSERT_EQ(KVBlobSpanBytes(t.blob), int64_t(4 * (h + 1) + 8 * int64_t(expect.size()))) << "iteration " << iter;
    ASSERT_LE(KVBlobSpanBytes(t.blob), 4 + 12 * int64_t(t.runs.size()));
    const KVBlob b = t.spanned();
    ASSERT_NE(b.spanRows, nullptr);
    std::vector<Span> got;
    for (int y = 0; y < h; ++y)
      for (uint32_t i = b.spanRows[y]; i < b.spanRows[y + 1]; ++i)
        got.push_back({y, b.spans[i].start, b.spans[i].length, b.spans[i].pixel});
    ASSERT_EQ(b.spanRows[0], 0u);
    ASSERT_EQ(got, expect) << "iteration " << iter << " width " << w;
  }
}

TEST(BlobSpans, RunsThatDoNotFitGiveNoList) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint8_t> runs;
    size_t pixels;
    bool masked;
    int64_t bytes;
  };
  const Case cases[] = {
      {"runs short of the width", 4, 1, {1, 2}, 2, true, -1},
      {"runs past the width", 4, 1, {1, 4}, 4, true, -1},
      {"drawn runs need more pixels than stored", 4, 1, {0, 4}, 3, true, -1},
      {"runs end before the last row", 2, 2, {0, 2}, 2, true, -1},
      {"no mask", 3, 2, {}, 6, false, 0},
      {"no columns", 0, 5, {0}, 0, true, 0},
      {"fits", 4, 2, {1, 2, 1, 4}, 6, true, 4 * 3 + 8 * 2},
  };
  for (const Case& c : cases) {
    TestBlob t;
    t.runs = c.runs;
    t.pixels.assign(c.pixels, 7);
    t.finish(c.w, c.h, c.masked, 17);
    EXPECT_EQ(KVBlobSpanBytes(t.blob), c.bytes) << c.name;
    std::vector<uint32_t> memory(64, 0);
    KVBlob b = t.blob;
    EXPECT_EQ(KVBuildBlobSpans(&b, memory.data(), memory.size() * 4) >= 0, c.bytes >= 0) << c.name;
    EXPECT_EQ(b.spans != nullptr, c.bytes > 0) << c.name;
  }
  // Memory too small or not aligned for words: refused, no list.
  TestBlob t;
  t.runs = {1, 2, 1, 4};
  t.pixels.assign(6, 7);
  t.finish(4, 2, true, 17);
  std::vector<uint32_t> memory(8, 0);
  KVBlob b = t.blob;
  EXPECT_LT(KVBuildBlobSpans(&b, memory.data(), 27), 0);
  EXPECT_LT(KVBuildBlobSpans(&b, reinterpret_cast<uint8_t*>(memory.data()) + 2, 28), 0);
  EXPECT_EQ(b.spans, nullptr);
  EXPECT_EQ(KVBuildBlobSpans(&b, memory.data(), 28), kKVOk);
  EXPECT_NE(b.spans, nullptr);
}

// Drawn from its span list a blob lands exactly as drawn from its runs, cut at
// each edge of the plane and of a clip rectangle, turned every way.
TEST(BlobSpans, ClippedAtEveryEdgeLikeTheRuns) {
  forEachLanes([] {
    std::mt19937 rng(43);
    const int tw = 40, th = 30;
    for (int iter = 0; iter < 16; ++iter) {
      const int bw = 1 + int(rng() % 36), bh = 1 + int(rng() % 20);
      TestBlob t = encodeBlob(rng, bw, bh, drawnRows(rng, bw, bh), iter % 3 ? 17 : 19);
      const KVBlob spanned = t.spanned();
      Target base(tw, th, true, rng), byRuns = base, bySpans = base;
      byRuns.plane.pixels = byRuns.pixels.data();
      byRuns.plane.mask = byRuns.mask.data();
      bySpans.plane.pixels = bySpans.pixels.data();
      bySpans.plane.mask = bySpans.mask.data();
      std::vector<int> xs = {-bw, -bw + 1, -bw / 2, -1, 0, 1, 3, 9, tw - bw - 1, tw - bw, tw - bw + 1, tw - 2, tw - 1};
      std::vector<int> ys = {-bh + 1, -1, 0, 1, 6, th - bh, th - bh + 1, th - 1};
      for (int mode = 1; mode <= 2; ++mode)
        for (uint32_t flags : {0u, 0x0800u, 0x1000u, 0x1800u, 0x4000u})
          for (int x : xs)
            for (int y : ys) {
              SCOPED_TRACE(testing::Message() << "y " << y);
              for (Target* d : {&byRuns, &bySpans}) {
                std::copy(base.pixels.begin(), base.pixels.end(), d->pixels.begin());
                std::copy(base.mask.begin(), base.mask.end(), d->mask.begin());
              }
              if (mode == 1) KVClipBlobsToScreen();
              if (mode == 2) KVClipBlobsToBounds(5, 4, 23, 17);
              const uint32_t alpha = (x & 1) ? 256 : 128;
              ASSERT_EQ(KVDrawToPlanePointer(&byRuns.plane), kKVOk);
              ASSERT_EQ(KVDrawBlobPointer(&t.blob, x, y, flags, alpha), kKVOk);
              ASSERT_EQ(KVDrawToPlanePointer(&bySpans.plane), kKVOk);
              ASSERT_EQ(KVDrawBlobPointer(&spanned, x, y, flags, alpha), kKVOk);
              ASSERT_EQ(bySpans.pixels, byRuns.pixels) << "iteration " << iter << " blob " << bw << "x" << bh
                                                       << " at " << x << "," << y << " flags " << std::hex << flags
                                                       << std::dec << " mode " << mode;
              ASSERT_EQ(bySpans.mask, byRuns.mask) << "iteration " << iter;
            }
    }
    KVClipBlobsToScreen();
    KVDrawToScreen();
  });
}

TEST(BlitDifferential, LanesOnlyThoseThatExist) {
  EXPECT_EQ(KVBlitSetLanes(1), kKVOk);
  for (int32_t bad : {-1, 2, 4, 32}) EXPECT_LT(KVBlitSetLanes(bad), 0) << bad;
  EXPECT_EQ(KVBlitSetLanes(0), kKVOk);
}

TEST(BlitPixel, CheckPoints) {
  uint16_t d = 0xFFFF;
  KVBlendPixel(&d, 0x0000, 17, 128, false);
  EXPECT_EQ(d, 0x7BEF);  // red 15, green 31, blue 15
  d = 0x8410;
  KVBlendPixel(&d, 0x8410, 17, 256, true);
  EXPECT_EQ(d, 0xFFFF);  // every component saturates
  d = 0x1234;
  KVBlend4444(&d, 0xF00F);
  EXPECT_EQ(d, 0xF000);
  d = 0;
  KVBlend4444(&d, 0xF008);
  EXPECT_EQ(d, 0x7800);
  d = 0;
  KVBlend4444Alpha(&d, 0x0F0F, 255);
  EXPECT_EQ(d, 0x0780);
  d = 0;
  KVBlend4444Alpha(&d, 0x0F0F, 128);  // weight 7/16 of green 0x0780
  EXPECT_EQ(d, ((0x0780 * 7) >> 4) & 0x07E0);
  d = 0x4321;
  KVBlend4444(&d, 0xFFF0);  // opacity 0 leaves the pixel
  EXPECT_EQ(d, 0x4321);
  d = 0x07E0;
  KVBlend4444(&d, 0x0001);  // the green falls by a sixteenth and carries into red
  EXPECT_EQ(d, 0x0F60);
}

TEST(BlitBlob, AlphaZeroAndNoDestination) {
  std::mt19937 rng(3);
  TestBlob blob = makeBlob(rng, 4, 4, true, 17);
  std::vector<uint16_t> dest(16, 0x5555);
  EXPECT_EQ(KVBlitBlob(dest.data(), nullptr, 4, &blob.blob, 0, 0, nullptr, 0, 0), kKVOk);
  EXPECT_EQ(dest, std::vector<uint16_t>(16, 0x5555));
  EXPECT_EQ(KVBlitBlob(nullptr, nullptr, 4, &blob.blob, 0, 0, nullptr, 0, 256), kKVErrGeneral);
}

// A masked blob clipped two rows at the top draws exactly its rows from the
// third on, also when a row ends with a one-pixel run.
TEST(BlitBlob, TopClipKeepsRunState) {
  // 4 x 4, runs per row: (0 t, 3 d, 1 t), then (0 d, 1 t, 3 d) ... one-pixel
  // runs at the row ends carry the state over.
  TestBlob t;
  t.runs = {0, 3, 1, /*row 1*/ 1, 2, 1, /*row 2*/ 0, 1, 3, /*row 3*/ 2, 1, 1};
  // Row 0: drawn 0..2; row 1 starts drawn: drawn 0, transparent 1..2, drawn 3;
  // row 2 starts transparent: t 0 (0 long), d 0, t 1..3; row 3 starts drawn: d 0..1, t 2, d 3.
  t.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  t.finish(4, 4, true, 17);
  std::vector<uint16_t> whole(16, 0), clipped(16, 0);
  EXPECT_GE(KVBlitBlob(whole.data(), nullptr, 4, &t.blob, 0, 0, nullptr, 0, 256), 0);
  const KVRect src{0, 2, 4, 2};
  EXPECT_GE(KVBlitBlob(clipped.data(), nullptr, 4, &t.blob, 0, 2, &src, 0, 256), 0);
  const std::vector<uint16_t> expect = {1, 2, 3, 0, 4, 0, 0, 5, 6, 0, 0, 0, 7, 8, 0, 9};
  EXPECT_EQ(whole, expect);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(clipped[size_t(i)], 0);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(clipped[size_t(i)], whole[size_t(i)]);
  const KVBlob spanned = t.spanned();
  std::vector<uint16_t> bySpans(16, 0);
  EXPECT_GE(KVBlitBlob(bySpans.data(), nullptr, 4, &spanned, 0, 2, &src, 0, 256), 0);
  EXPECT_EQ(bySpans, clipped);
}

}  // namespace

namespace {

// Drawn pixels and hit pixels agree: a point hits exactly where drawing the
// (unturned) blob at the same place puts a pixel.
TEST(BlobHitTest, AgreesWithDrawnPixels) {
  std::mt19937 rng(99);
  for (int iter = 0; iter < 300; ++iter) {
    const int bw = 1 + int(rng() % 20), bh = 1 + int(rng() % 12);
    TestBlob blob = makeBlob(rng, bw, bh, rng() % 4 != 0, 17);
    for (auto& p : blob.pixels) p |= 1;  // never the background
    blob.finish(bw, bh, blob.blob.hasMask != 0, 17);
    const int W = bw + 10, H = bh + 10, bx = 5, by = 5;
    std::vector<uint16_t> pixels(size_t(W * H), 0);
    EXPECT_GE(KVBlitBlob(pixels.data(), nullptr, W, &blob.blob, bx, by, nullptr, 0, 256), 0);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(KVCheckForPointInBlobPointer(&blob.blob, bx, by, x, y), pixels[size_t(y * W + x)] != 0 ? 1 : 0)
            << "iteration " << iter << " at " << x << "," << y;
  }
  // Runs transparent 3, drawn 2: columns 3 and 4 are drawn, 5 is outside.
  TestBlob t;
  t.runs = {3, 2};
  t.pixels = {7, 8};
  t.finish(5, 1, true, 17);
  EXPECT_EQ(KVIsPointInBlobMask(&t.blob, 2, 0), 0);
  EXPECT_EQ(KVIsPointInBlobMask(&t.blob, 3, 0), 1);
  EXPECT_EQ(KVIsPointInBlobMask(&t.blob, 4, 0), 1);
  EXPECT_EQ(KVCheckForPointInBlobPointer(&t.blob, 10, 10, 15, 10), 0);
  EXPECT_EQ(KVCheckForPointInBlobPointer(&t.blob, 10, 10, 14, 10), 1);
  t.blob.active = 0;
  EXPECT_EQ(KVCheckForPointInBlobPointer(&t.blob, 10, 10, 14, 10), 0);
}

// Without clipping (flag or mode 0) the blob still stays on its plane.
TEST(BlobDraw, NoClipNeverLeavesThePlane) {
  std::mt19937 rng(1);
  TestBlob blob = makeBlob(rng, 30, 20, false, 17);
  const int W = 16, H = 10, guard = 64;
  std::vector<uint16_t> buffer(size_t(W * H + 2 * guard), 0xDEAD);
  KVPlane plane = planeOver(buffer.data() + guard, W, H);
  ASSERT_EQ(KVDrawToPlanePointer(&plane), kKVOk);
  for (int mode = 0; mode < 3; ++mode) {
    if (mode == 0) KVClearBlobClip();
    if (mode == 1) KVClipBlobsToScreen();
    if (mode == 2) KVClipBlobsToBounds(-100, -100, 500, 500);
    for (int x = -35; x <= W + 5; x += 7)
      for (int y = -25; y <= H + 5; y += 6) {
        KVDrawBlobPointer(&blob.blob, x, y, mode == 1 ? 0x2000 : 0, 256);
        KVDrawBlobPointer(&blob.blob, x, y, 0x2000 | 0x0800 | 0x1000, 128);
      }
  }
  for (int i = 0; i < guard; ++i) {
    ASSERT_EQ(buffer[size_t(i)], 0xDEAD) << i;
    ASSERT_EQ(buffer[size_t(guard + W * H + i)], 0xDEAD) << i;
  }
  KVClipBlobsToScreen();
  KVDrawToScreen();
}

// By id: the id's own high bits count only in lists; failures by id.
TEST(BlobDraw, ByIdAndInLists) {
  ASSERT_EQ(KVStartGraphicsBlobSized(64, 0), kKVOk);
  TestBlob t;
  t.pixels = {1, 2, 3, 4};
  t.finish(2, 2, false, 17);
  KVSetBlobMapEntry(5, &t.blob);
  std::vector<uint16_t> pixels(4, 0);
  KVPlane plane = planeOver(pixels.data(), 2, 2);
  EXPECT_GE(KVDrawToPlanePointer(&plane), 0);
  KVClipBlobsToScreen();
  EXPECT_EQ(KVDrawBlob(0x0805, 0, 0, 0, 256), kKVOk);
  EXPECT_EQ(pixels, (std::vector<uint16_t>{1, 2, 3, 4}));
  const KVBlobEntry list[] = {{0x0805, 0, 0}};
  EXPECT_EQ(KVDrawBlobs(1, list), kKVOk);
  EXPECT_EQ(pixels, (std::vector<uint16_t>{3, 4, 1, 2}));  // flipped vertically
  EXPECT_EQ(KVDrawBlob(70, 0, 0, 0, 256), kKVErrGeneral);   // outside the map
  EXPECT_EQ(KVDrawBlob(6, 0, 0, 0, 256), kKVErrGeneral);    // nothing loaded there
  const KVBlobEntry bad[] = {{0x0005, 0, 0}, {0x0006, 0, 0}};
  EXPECT_EQ(KVDrawBlobs(2, bad), kKVErrGeneral);
  EXPECT_EQ(KVDrawBlobs(0, bad), kKVOk);
  EXPECT_EQ(KVCheckForPointInBlob(0x1005, 0, 0, 1, 1), 1);
  EXPECT_EQ(KVCheckForPointInBlob(70, 0, 0, 1, 1), 0);
  KVStopGraphicsBlob();
  KVDrawToScreen();
}

}  // namespace
