// The graphics pipe (order, automatic flushing, skips, clamps, record
// handles) and the turned plane drawing it executes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/kv_blit.h"
#include "core/kv_blob.h"
#include "core/kv_blob_draw.h"
#include "core/kv_graphics_pipe.h"
#include "core/kv_plane.h"
#include "core/kv_plane_copy.h"
#include "core/kv_plane_transform.h"
#include "plane_fixture.h"

namespace {

// A one-pixel 565 blob over the caller's pixel.
KVBlob onePixelBlob(uint16_t* pixel) {
  KVBlob blob;
  blob.active = 1;
  blob.width = 1;
  blob.height = 1;
  blob.pixelFormat = kKVBlobFormat565;
  blob.pixels = pixel;
  blob.pixelByteCount = 2;
  return blob;
}

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KVStartPlanes(8), kKVOk);
    ASSERT_EQ(KVStartGraphicsBlobSized(64, 4), kKVOk);
    KVClipBlobsToScreen();
    KVClearSpriteClip();
  }
  void TearDown() override {
    // The clips are global: a later test drawing to the screen must not
    // find a test's bounds.
    KVClipBlobsToScreen();
    KVClearSpriteClip();
    KVDrawToScreen();
    KVDeleteAllPlanes();
    KVStopGraphicsBlob();
    // The size given at the start became the default: put the usual one back.
    EXPECT_GE(KVStartPlanes(32), 0);
    KVStopPlanes();
  }
};

TEST_F(PipeTest, FullPipeExecutesInOrderThenQueues) {
  Picture target(240, 20);
  EXPECT_GE(KVDrawToPlanePointer(&target.plane), 0);
  KVGraphicsPipe pipe(8192);
  ASSERT_TRUE(pipe.isValid());
  std::vector<uint16_t> one(1);
  KVBlob blob = onePixelBlob(one.data());
  KVSetBlobMapEntry(3, &blob);
  // 409 blob records fill 8180 bytes; each draws at its own column, and the
  // same column twice shows the later request.
  for (int i = 0; i < 409; ++i) {
    one[0] = uint16_t(i + 1);  // read at flush time: all equal afterwards
    ASSERT_EQ(pipe.addBlob(3, int16_t(i % 200), 0, 0, 256), kKVOk);
  }
  EXPECT_EQ(pipe.getUsed(), 8180u);
  EXPECT_EQ(target.at(0, 0), 0);  // nothing ran yet
  one[0] = 0x1111;
  ASSERT_EQ(pipe.addBlob(3, 5, 1, 0, 256), kKVOk);  // the 410th
  EXPECT_EQ(pipe.getUsed(), 20u);
  EXPECT_EQ(target.at(199, 0), 0x1111);
  EXPECT_EQ(target.at(5, 1), 0);
  // Order across record kinds: a fill, then a blob over it, then a fill.
  ASSERT_EQ(pipe.addFillRectangle(0x2222, 0, 2, 10, 1, 0, 256), kKVOk);
  ASSERT_EQ(pipe.addBlob(3, 4, 2, 0, 256), kKVOk);
  ASSERT_EQ(pipe.addFillRectangle(0x3333, 6, 2, 10, 1, 0, 256), kKVOk);
  one[0] = 0x4444;
  ASSERT_EQ(pipe.flush(), kKVOk);
  EXPECT_EQ(pipe.getUsed(), 0u);
  EXPECT_EQ(target.at(5, 1), 0x4444);
  EXPECT_EQ(target.at(3, 2), 0x2222);
  EXPECT_EQ(target.at(4, 2), 0x4444);
  EXPECT_EQ(target.at(6, 2), 0x3333);
  EXPECT_EQ(target.at(15, 2), 0x3333);
}

TEST_F(PipeTest, SkipsAndRefusals) {
  Picture target(16, 16);
  EXPECT_GE(KVDrawToPlanePointer(&target.plane), 0);
  KVGraphicsPipe pipe(64);
  EXPECT_EQ(pipe.addBlob(3, 0, 0, 0, 0), kKVOk);
  EXPECT_EQ(pipe.addFillRectangle(1, 0, 0, 4, 4, 0, 0), kKVOk);
  EXPECT_EQ(pipe.addGradient(1, 2, 0, 0, 4, 4, 0, 0), kKVOk);
  EXPECT_EQ(pipe.addPlane(5, 0, 0, 0, 0, 4, 4, 0), kKVOk);  // not loaded
  ASSERT_EQ(KVCreatePlane(5, 4, 4, 0), kKVOk);
  EXPECT_EQ(pipe.addPlaneTransform(5, 8, 8, 0, 256, 256), kKVOk);  // angle out of range
  EXPECT_EQ(pipe.addPlaneTransform(5, 8, 8, 0, 256, -1), kKVOk);
  EXPECT_EQ(pipe.getUsed(), 0u);
  pipe.setAutomaticFlush(false);
  EXPECT_EQ(pipe.addFillRectangle(1, 0, 0, 4, 4, 0, 256), kKVOk);
  EXPECT_EQ(pipe.addFillRectangle(1, 0, 0, 4, 4, 0, 256), kKVOk);
  EXPECT_EQ(pipe.addFillRectangle(1, 0, 0, 4, 4, 0, 256), kKVErrListFull);  // 72 > 64
  EXPECT_EQ(pipe.getUsed(), 48u);
  EXPECT_GE(pipe.reset(), 0);
  EXPECT_EQ(target.at(0, 0), 0);  // reset runs nothing
}

TEST_F(PipeTest, FillsAreClampedToTheTarget) {
  Picture target(240, 4, 0x0101);
  EXPECT_GE(KVDrawToPlanePointer(&target.plane), 0);
  KVClipBlobsToBounds(100, 0, 10, 10);  // no clip applies to fills
  KVSetSpriteClipBounds(100, 0, 10, 10);
  KVGraphicsPipe pipe(256);
  pipe.addFillRectangle(0xF800, -10, 0, 30, 1, 0, 256);
  pipe.addFillRectangle(0x07E0, 230, 1, 30, 1, 0, 256);
  pipe.addGradient(0x0000, 0xFFFF, -5, 2, 300, 2, 0, 256);
  EXPECT_GE(pipe.flush(), 0);
  EXPECT_EQ(target.at(0, 0), 0xF800);
  EXPECT_EQ(target.at(19, 0), 0xF800);
  EXPECT_EQ(target.at(20, 0), 0x0101);
  EXPECT_EQ(target.at(229, 1), 0x0101);
  EXPECT_EQ(target.at(230, 1), 0x07E0);
  EXPECT_EQ(target.at(239, 1), 0x07E0);
  EXPECT_EQ(target.at(0, 2), 0x0000);  // the gradient's first row starts black
  EXPECT_NE(target.at(0, 3), 0x0101);
  EXPECT_NE(target.at(239, 3), 0x0101);
}

TEST_F(PipeTest, RecordHandlesAndPlanesGoneBeforeTheFlush) {
  Picture target(8, 8);
  EXPECT_GE(KVDrawToPlanePointer(&target.plane), 0);
  std::vector<uint16_t> px = {0xAAAA};
  KVBlob blob = onePixelBlob(px.data());
  KVGraphicsPipe pipe(64);
  ASSERT_EQ(pipe.addBlobRecord(&blob, 2, 3, 0, 256), kKVOk);
  ASSERT_EQ(KVCreatePlane(6, 2, 2, 0), kKVOk);
  KVGetPlane(6, 0)->pixels[0] = 0x5555;
  ASSERT_EQ(pipe.addPlane(6, 0, 0, 5, 5, 2, 2, 0), kKVOk);
  ASSERT_EQ(pipe.addBlobRecord(&blob, 4, 3, 0x0800, 256), kKVOk);  // a third record flushes the first two
  EXPECT_EQ(target.at(2, 3), 0xAAAA);
  EXPECT_EQ(target.at(5, 5), 0x5555);
  ASSERT_EQ(pipe.addPlane(6, 0, 0, 0, 0, 2, 2, 0), kKVOk);
  KVDeletePlane(6);
  EXPECT_GE(pipe.flush(), 0);  // the plane went away: its record draws nothing
  EXPECT_EQ(target.at(4, 3), 0xAAAA);
  EXPECT_EQ(target.at(0, 0), 0);
}

// A list of blob records draws what the same records queued one by one
// draw, in order with the records around it, also when the list is longer
// than the pipe holds and goes in several parts, clipped as each record is.
TEST_F(PipeTest, BlobListDrawsAsItsRecordsOneByOne) {
  std::vector<uint16_t> colours(300);
  std::vector<KVBlob> blobs;
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = uint16_t(0x1000 + i);
    blobs.push_back(onePixelBlob(&colours[i]));
  }
  std::vector<KVBlobAt> items;
  for (size_t i = 0; i < blobs.size(); ++i)
    items.push_back(KVBlobAt{&blobs[i], int16_t(int(i * 7) % 40 - 2), int16_t(int(i * 3) % 9 - 1)});
  items[5].blob = nullptr;  // stepped over
  Picture one(36, 6), list(36, 6);
  KVClipBlobsToBounds(1, 0, 34, 6);
  for (Picture* p : {&one, &list}) {
    EXPECT_GE(KVDrawToPlanePointer(&p->plane), 0);
    KVGraphicsPipe pipe(256);
    ASSERT_EQ(pipe.addFillRectangle(0x0F0F, 0, 0, 36, 6, 0, 256), kKVOk);
    if (p == &one) {
      for (const KVBlobAt& b : items) {
        SCOPED_TRACE(testing::Message() << "row " << (&b - items.data()));
        if (!b.blob) continue;
        ASSERT_EQ(pipe.addBlobRecord(b.blob, b.x, b.y, 0, 200), kKVOk);
      }
    } else {
      ASSERT_EQ(pipe.addBlobRecords(items.data(), uint32_t(items.size()), 0, 200), kKVOk);
    }
    ASSERT_EQ(pipe.addFillRectangle(0xFFFF, 30, 0, 6, 6, 0, 256), kKVOk);
    ASSERT_EQ(pipe.flush(), kKVOk);
  }
  EXPECT_EQ(list.at(0, 0), 0x0F0F);  // outside the clip
  EXPECT_EQ(list.at(35, 5), 0xFFFF);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 36; ++x) {
      ASSERT_EQ(list.at(x, y), one.at(x, y)) << x << "," << y;
    }
  KVGraphicsPipe tiny(16);  // not even one entry fits
  EXPECT_EQ(tiny.addBlobRecords(items.data(), 1, 0, 256), kKVErrListFull);
}

// Turned drawing at angle 0 equals a plane copy centred on the point, both
// through the pipe's own shortcut and through the sampling loop.
TEST_F(PipeTest, AngleZeroEqualsACopy) {
  ASSERT_EQ(KVCreatePlane(2, 21, 13, 1), kKVOk);
  KVPlane* plane = KVGetPlane(2, 0);
  std::mt19937 rng(4);
  for (int i = 0; i < 21 * 13; ++i) {
    plane->pixels[i] = uint16_t(rng() | 1);
    plane->mask[i] = (rng() % 3 == 0) ? 0xFFFF : 0;
  }
  for (int clip = 0; clip < 2; ++clip) {
    if (clip) KVSetSpriteClipBounds(30, 28, 15, 9);
    Picture copy(64, 48, 0x0842), turned(64, 48, 0x0842), piped(64, 48, 0x0842);
    EXPECT_GE(KVDrawToPlanePointer(&copy.plane), 0);
    KVSpriteDraw(plane, 0, 0, 40 - 21 / 2, 30 - 13 / 2, 21, 13);
    EXPECT_GE(KVDrawToPlanePointer(&turned.plane), 0);
    const KVAngle a = KVGetAngle(0);
    ASSERT_EQ(KVDrawPlaneTransformed(plane, 40, 30, 0, a.sine, a.cosine, 256, 0), kKVOk);
    EXPECT_GE(KVDrawToPlanePointer(&piped.plane), 0);
    KVGraphicsPipe pipe(256);
    pipe.addPlaneTransform(2, 40, 30, 0, 255, 0);   // the plain copy
    pipe.addPlaneTransform(2, 40, 30, 0, 256, 0);
    EXPECT_GE(pipe.flush(), 0);
    EXPECT_EQ(turned.pixels, copy.pixels) << clip;
    EXPECT_EQ(piped.pixels, copy.pixels) << clip;
    KVClearSpriteClip();
  }
  // The offered scaled draws at scale 1.0 copy too.
  Picture copy(64, 48, 0x0842), scaled(64, 48, 0x0842), both(64, 48, 0x0842);
  EXPECT_GE(KVDrawToPlanePointer(&copy.plane), 0);
  KVSpriteDraw(plane, 0, 0, 40 - 21 / 2, 30 - 13 / 2, 21, 13);
  EXPECT_GE(KVDrawToPlanePointer(&scaled.plane), 0);
  ASSERT_EQ(KVDrawPlaneScaled(2, 40, 30, 2048), kKVOk);
  EXPECT_GE(KVDrawToPlanePointer(&both.plane), 0);
  ASSERT_EQ(KVDrawPlanesTransformed(2, 40, 30, 0, 256), kKVOk);
  EXPECT_EQ(both.pixels, copy.pixels);
  EXPECT_EQ(scaled.pixels, copy.pixels);
  // Alpha 254 goes through the turned drawing and blends.
  Picture blended(64, 48, 0);
  EXPECT_GE(KVDrawToPlanePointer(&blended.plane), 0);
  KVGraphicsPipe pipe(64);
  pipe.addPlaneTransform(2, 40, 30, 0, 254, 0);
  EXPECT_GE(pipe.flush(), 0);
  const int x0 = 40 - 10, y0 = 30 - 6;
  for (int i = 0; i < 21 * 13; ++i)
    if (plane->mask[i] == 0) {
      EXPECT_EQ(blended.at(x0 + i % 21, y0 + i / 21), KVBlend565(0, plane->pixels[i], 254));
      break;
    }
}

TEST_F(PipeTest, QuarterTurnMapsCornersAndKeepsTheMargin) {
  ASSERT_EQ(KVCreatePlane(3, 20, 10, 0), kKVOk);
  KVPlane* plane = KVGetPlane(3, 0);
  for (int i = 0; i < 200; ++i) plane->pixels[i] = uint16_t(0x1000 + i);
  Picture target(100, 100, 0);
  EXPECT_GE(KVDrawToPlanePointer(&target.plane), 0);
  const KVAngle a = KVGetAngle(64);
  EXPECT_EQ(a.sine, 256);
  EXPECT_EQ(a.cosine, 0);
  ASSERT_EQ(KVDrawPlaneTransformed(plane, 50, 50, 64, a.sine, a.cosine, 256, 0), kKVOk);
  // Clockwise: the top-left source pixel lands right of the centre, above it.
  EXPECT_EQ(target.at(55, 40), 0x1000 + 0);
  EXPECT_EQ(target.at(46, 59), 0x1000 + 9 * 20 + 19);
  // Nothing outside the 14 x 24 rectangle around the centre.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (x < 43 || x >= 57 || y < 38 || y >= 62) {
        ASSERT_EQ(target.at(x, y), 0) << x << "," << y;
      }
  const KVAngle half = KVGetAngle(128);
  EXPECT_EQ(half.sine, 0);
  EXPECT_EQ(half.cosine, -256);
  EXPECT_EQ(KVDrawPlaneTransformed(nullptr, 0, 0, 0, 0, 256, 256, 0), kKVErrNoPlane);
  Picture noPixels(4, 4);
  noPixels.plane.pixels = nullptr;
  EXPECT_GE(KVDrawToPlanePointer(&noPixels.plane), 0);
  EXPECT_EQ(KVDrawPlaneTransformed(plane, 0, 0, 0, 0, 256, 256, 0), kKVErrGeneral);
}

// A glow without a border stays inside its own picture.
TEST_F(PipeTest, GlowWithBorderZeroStaysInside) {
  Picture square(6, 6, 0xFFFF);
  std::vector<uint16_t> mask(36, 0);
  square.plane.mask = mask.data();
  KVPlane* glow = KVCreateShadowPlane(&square.plane, 0, 0, 6, 6, 0, 0xFFFFFF00u, 0, 100);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->width, 6);
  EXPECT_EQ(glow->height, 6);
  KVFreePlane(glow);
  delete glow;
}

}  // namespace
