// The turned and scaled plane drawings against straightforward per-pixel
// forms: every destination pixel of the rectangle mapped back, tested against
// the source bounds one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_plane.h"
#include "core/kv_plane_copy.h"
#include "core/kv_plane_transform.h"
#include "lanes_fixture.h"
#include "plane_fixture.h"

namespace {

// Maps each destination pixel back into the source, in fixed point with 256 as one pixel and as a
// cosine of 1. The centre of the drawing lands on the middle of the source: unturned, with a
// source 10 wide, the pixel at centreX gets 5 * 256 = 1280 and so column 5. Source rows are
// sourceWidth apart, without padding.
template <class Pixel>
void referenceSample(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, uint16_t* dest,
                     int32_t destRowLength, const KVRect& rect, int32_t c, int32_t s, Pixel pixel) {
  const int32_t u0 = rect.x - centreX, v0 = rect.y - centreY;
  int32_t rowX = u0 * c + v0 * s + (sourceWidth / 2) * 256;
  int32_t rowY = v0 * c - u0 * s + (sourceHeight / 2) * 256;
  for (int32_t j = 0; j < rect.height; ++j, rowX += s, rowY += c) {
    uint16_t* d = dest + ptrdiff_t(rect.y + j) * destRowLength + rect.x;
    int32_t sx = rowX, sy = rowY;
    for (int32_t i = 0; i < rect.width; ++i, sx += c, sy -= s) {
      // The division rounds toward zero, so positions from -255 to -1 give pixel 0 and count as
      // inside. A right shift would give -1 and drop that edge.
      const int32_t px = sx / 256, py = sy / 256;
      if (px < 0 || py < 0 || px >= sourceWidth || py >= sourceHeight) continue;
      pixel(d + i, ptrdiff_t(py) * sourceWidth + px);
    }
  }
}

// Random colours with about a third of the mask words set to 0xFFFF, which means not drawn.
struct Source {
  int w, h;
  std::vector<uint16_t> pixels, mask;
  Source(std::mt19937& rng, int w_, int h_) : w(w_), h(h_), pixels(size_t(w * h)), mask(size_t(w * h)) {
    for (auto& p : pixels) p = uint16_t(rng());
    for (auto& m : mask) m = (rng() % 3 == 0) ? 0xFFFF : 0;
  }
};

// Sine and cosine from the table and off it (steeper and shallower than any
// angle, zero, negative), centres inside and outside the rectangle.
TEST(TransformDifferential, TurnedDrawsMatchThePerPixelForm) {
  forEachLanes([] {
    std::mt19937 rng(31);
    const uint32_t alphas[] = {0, 1, 8, 100, 128, 255, 256, 300};
    for (int iter = 0; iter < 3000; ++iter) {
      Source src(rng, 1 + int(rng() % 40), 1 + int(rng() % 40));
      int32_t c, s;
      // Every fourth pass takes any pair from -400 to 400, so the two need not belong to one
      // angle.
      if (iter % 4 == 3) {
        c = int32_t(rng() % 801) - 400;
        s = int32_t(rng() % 801) - 400;
      } else {
        const KVAngle a = KVGetAngle(int32_t(rng() % 256));
        c = a.cosine;
        s = a.sine;
      }
      // These passes had a table angle, which is replaced here.
      if (iter % 16 == 1) {  // unturned: whole source rows in order
        c = 256;
        s = 0;
      }
      const int tw = 70, th = 60;
      KVRect rect;
      rect.x = int16_t(rng() % 40);
      rect.y = int16_t(rng() % 30);
      // The rectangle may be empty but stays within the 70 x 60 target. The blit is told the
      // target's row length and not its height, so nothing else here holds it inside.
      rect.width = int16_t(rng() % uint32_t(tw - rect.x + 1));
      rect.height = int16_t(rng() % uint32_t(th - rect.y + 1));
      const int32_t cx = int32_t(rng() % 110) - 20, cy = int32_t(rng() % 100) - 20;
      const uint32_t alpha = alphas[rng() % 8];
      const int kind = int(rng() % 3);  // masked, masked additive, unmasked
      std::vector<uint16_t> real(size_t(tw * th));
      for (auto& p : real) p = uint16_t(rng());
      // Copied before anything is drawn, so a pixel changed outside the turned source shows up as
      // a difference too.
      std::vector<uint16_t> ref = real;
      // The draw calls get the unclamped value: 300 has to act like 256.
      const uint32_t a = std::min(alpha, 256u);
      if (kind == 2) {
        KVBlitTransformedAlphaNoMask(src.pixels.data(), real.data(), cx, cy, src.w, src.h, tw, rect, c, s, alpha);
        referenceSample(cx, cy, src.w, src.h, ref.data(), tw, rect, c, s,
                        [&](uint16_t* d, ptrdiff_t at) { *d = KVBlend565(*d, src.pixels[size_t(at)], a); });
      } else {
        // Here kind is 0 or 1 and doubles as the additive switch.
        KVBlitTransformedAlpha(src.pixels.data(), src.mask.data(), real.data(), cx, cy, src.w, src.h, tw, rect, c, s,
                               alpha, kind);
        referenceSample(cx, cy, src.w, src.h, ref.data(), tw, rect, c, s, [&](uint16_t* d, ptrdiff_t at) {
          if (src.mask[size_t(at)]) return;
          // At full alpha the plain kind copies the colour as it is, while the additive kind still
          // goes through KVAdd565.
          const uint16_t colour = src.pixels[size_t(at)];
          *d = kind ? KVAdd565(*d, colour, a) : a >= 256 ? colour : KVBlend565(*d, colour, a);
        });
      }
      ASSERT_EQ(real, ref) << "iteration " << iter << " source " << src.w << "x" << src.h << " cos " << c << " sin "
                           << s << " centre " << cx << "," << cy << " kind " << kind;
    }
  });
}

class ScaledDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KVStartPlanes(4), kKVOk);
    KVClearSpriteClip();
  }
  void TearDown() override {
    // The target was last set to a picture local to the test body, which is gone by now, so
    // drawing is pointed away from it first.
    KVDrawToScreen();
    KVClearSpriteClip();
    KVDeleteAllPlanes();
    // The size given at the start became the default: put the usual one back.
    EXPECT_GE(KVStartPlanes(32), 0);
    KVStopPlanes();
  }
};

// Turned and scaled, and scaled alone, by id; the ids' 0x4000 ignores the mask.
TEST_F(ScaledDraws, MatchThePerPixelForms) {
  std::mt19937 rng(8);
  for (int iter = 0; iter < 1500; ++iter) {
    const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 40);
    ASSERT_EQ(KVCreatePlane(1, uint16_t(w), uint16_t(h), 1), kKVOk);
    KVPlane* plane = KVGetPlane(1, 0);
    // Rows are rowLength apart, which need not equal the width; filling by rowLength covers
    // whatever lies between the rows as well.
    const size_t cells = size_t(plane->rowLength) * h;
    for (size_t k = 0; k < cells; ++k) {
      plane->pixels[k] = uint16_t(rng());
      plane->mask[k] = (rng() % 3 == 0) ? 0xFFFF : 0;
    }
    const int tw = 64, th = 56;
    Picture real(tw, th), ref(tw, th);
    for (size_t k = 0; k < real.pixels.size(); ++k) real.pixels[k] = ref.pixels[k] = uint16_t(rng());
    if (iter % 3 == 0) KVSetSpriteClipBounds(int16_t(rng() % 30), int16_t(rng() % 30), 30, 25);
    const int32_t id = (rng() % 2) ? 0x4001 : 1;
    const bool masked = !(id & 0x4000);
    const int32_t cx = int32_t(rng() % 90) - 13, cy = int32_t(rng() % 80) - 12;
    // For the turned drawing 256 is full size. The scaled one gets six times this value and takes
    // 2048 as full size, so 256 here draws at three quarters.
    const int32_t scale = 1 + int32_t(rng() % 700);
    const int32_t angle = int32_t(rng() % 256);
    EXPECT_GE(KVDrawToPlanePointer(&real.plane), 0);
    const bool turned = iter % 2 == 0;
    if (turned) {
      ASSERT_EQ(KVDrawPlanesTransformed(id, cx, cy, angle, scale), kKVOk);
    } else {
      ASSERT_EQ(KVDrawPlaneScaled(id, cx, cy, scale * 6), kKVOk);
    }
    // The same drawing written out pixel by pixel over the clipped rectangle.
    KVRect clip;
    const bool clipped = KVGetSpriteClip(&clip);
    auto inside = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= tw || y >= th) return false;
      return !clipped || (x >= clip.x && y >= clip.y && x < clip.x + clip.width && y < clip.y + clip.height);
    };
    auto put = [&](int x, int y, ptrdiff_t at) {
      if (!masked || plane->mask[at] == 0) ref.pixels[size_t(y * tw + x)] = plane->pixels[at];
    };
    if (turned) {
      const KVAngle a = KVGetAngle(angle);
      const int64_t c = a.cosine, s = a.sine, hw = w / 2, hh = h / 2;
      int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
      // The four turned and scaled corners give the box that is walked. Unturned at scale 512, a
      // half width of 20 becomes 20 * 256 * 512 / 65536 = 40, so the box runs from -40 to 40
      // around the centre.
      for (const int64_t px : {-hw, hw})
        for (const int64_t py : {-hh, hh}) {
          const int64_t x = (px * c - py * s) * scale / 65536, y = (px * s + py * c) * scale / 65536;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      // Source step for one destination pixel, with 13 fraction bits: a cosine of 256 at scale 256
      // gives 8192, one whole pixel, and at scale 512 half a pixel.
      const int64_t stepXc = (c << 13) * 256 / (int64_t(scale) * 256), stepXs = (s << 13) * 256 / (int64_t(scale) * 256);
      // Rows start at the left end of the clipped rectangle, as the
      // drawing's own stepping does.
      int32_t rx = int32_t(minX) + cx - 2, ry = int32_t(minY) + cy - 2;
      int32_t rw = int32_t(maxX - minX) + 4, rh = int32_t(maxY - minY) + 4;
      const int32_t left = std::max({rx, 0, clipped ? int32_t(clip.x) : 0});
      const int32_t top = std::max({ry, 0, clipped ? int32_t(clip.y) : 0});
      // Moving the left or top edge inward takes the same amount off the size, so the far edge
      // stays put. A box wholly cut away ends up with no positive size and is not walked.
      rw -= left - rx;
      rh -= top - ry;
      rx = left;
      ry = top;
      for (int32_t y = ry; y < ry + rh; ++y) {
        const int64_t u0 = rx - cx, v = y - cy;
        // Each row start is computed afresh and only the steps along the row add up. At scale 700
        // the exact step of 2995.93 is cut to 2995, so starting the row further left would give
        // slightly different positions.
        int64_t fx = (u0 * c + v * s) * 8192 / scale + (hw << 13);
        int64_t fy = (v * c - u0 * s) * 8192 / scale + (hh << 13);
        for (int32_t x = rx; x < rx + rw; ++x, fx += stepXc, fy -= stepXs) {
          // The shift rounds down, so a position just below zero becomes -1 and is left out,
          // unlike in the unscaled reference above.
          const int64_t px = fx >> 13, py = fy >> 13;
          if (!inside(x, y) || px < 0 || py < 0 || px >= w || py >= h) continue;
          put(x, y, ptrdiff_t(py) * plane->rowLength + ptrdiff_t(px));
        }
      }
    } else {
      // A plane 40 wide at scale 256 is drawn 40 * 1536 / 2048 = 30 wide. The step is then 2730
      // with 11 fraction bits, and the last column, 29, reads source column 38. Very small scales
      // give a size of 0 and draw nothing.
      const int32_t dw = int32_t((int64_t(w) * scale * 6) / 2048), dh = int32_t((int64_t(h) * scale * 6) / 2048);
      const int32_t x0 = cx - dw / 2, y0 = cy - dh / 2;
      const int64_t step = (int64_t(2048) << 11) / (scale * 6);
      for (int32_t y = y0; y < y0 + dh; ++y) {
        const int64_t sy = (int64_t(y - y0) * step) >> 11;
        if (sy >= h) break;
        for (int32_t x = x0; x < x0 + dw; ++x) {
          const int64_t sx = (int64_t(x - x0) * step) >> 11;
          if (sx >= w) break;
          if (inside(x, y)) put(x, y, ptrdiff_t(sy) * plane->rowLength + ptrdiff_t(sx));
        }
      }
    }
    // A clip is set on every third pass only and must not carry over into the next two.
    KVClearSpriteClip();
    ASSERT_EQ(real.pixels, ref.pixels) << "iteration " << iter << " plane " << w << "x" << h << " scale " << scale
                                       << " angle " << angle << " centre " << cx << "," << cy << " id " << std::hex
                                       << id;
  }
}

}  // namespace
