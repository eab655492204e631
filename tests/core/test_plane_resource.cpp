/*
 * Loads plane resources from memory and compares the resulting pixels, mask and size fields with
 * the picture behind them. Good inputs come from the kvpack writer or are spelled out byte by
 * byte, and bad ones are damaged or overlong variants. The tests load into the fixture's one
 * plane, some of them many times in a row, and the fixture frees it at the end. JPEG is lossy, so
 * its reference is the decoder's own output.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/kv_jpeg.h"
#include "core/kv_plane.h"
#include "core/kv_plane_resource.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The same seed gives the same picture. With 12 shades and 4 blue steps there are at most 48
// colours. With holes set, alpha is 0 wherever x + y divides by 3, and the colour stays in place
// under the hole.
kvpack::Image testImage(uint32_t w, uint32_t h, uint32_t seed, bool holes) {
  kvpack::Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(size_t(w) * h * 4);
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &im.rgba[4 * (size_t(y) * w + x)];
      uint32_t shade = rng() % 12;  // few colours so the palette fits
      p[0] = uint8_t(shade * 20);
      p[1] = uint8_t(255 - shade * 16);
      p[2] = uint8_t((x % 4) * 64);
      p[3] = holes && (x + y) % 3 == 0 ? 0 : 255;
    }
  return im;
}

struct PlaneResource : ::testing::Test {
  KVPlane plane;
  void TearDown() override { KVFreePlane(&plane); }
};

TEST_F(PlaneResource, EveryLosslessEncodingRoundTrips) {
  const kvpack::Image im = testImage(37, 21, 5, true);
  for (auto encoding : {kvpack::PlaneEncoding::Raw, kvpack::PlaneEncoding::Zlib, kvpack::PlaneEncoding::Palette}) {
    SCOPED_TRACE(testing::Message() << "encoding " << int(encoding));
    for (bool mask : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mask " << int(mask));
      if (mask && encoding != kvpack::PlaneEncoding::Palette) continue;
      Bytes res;
      std::string error;
      ASSERT_TRUE(kvpack::writePlane(im, {encoding, mask, 85}, res, error)) << error;
      ASSERT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, res.data(), res.size(), 0, 0), kKVOk);
      ASSERT_EQ(plane.width, 37);
      ASSERT_EQ(plane.height, 21);
      EXPECT_EQ(plane.mask != nullptr, mask);
      for (size_t k = 0; k < 37 * 21; ++k) {
        // A masked-out pixel loads as colour 0 with mask word 0xFFFF, whatever colour lies under
        // the hole. With the mask off, alpha is ignored and that colour comes back.
        bool transparent = mask && im.rgba[4 * k + 3] == 0;
        ASSERT_EQ(plane.pixels[k], transparent ? 0 : kvpack::toRgb565(&im.rgba[4 * k])) << k;
        if (mask) {
          ASSERT_EQ(plane.mask[k], transparent ? 0xFFFF : 0) << k;
        }
      }
      if (mask) {
        EXPECT_EQ(plane.maskRows, 22);
      }
    }
  }
}

TEST_F(PlaneResource, JpegPlaneHoldsTheDecodedPicture) {
  const kvpack::Image im = testImage(40, 20, 3, false);
  Bytes res, coded;
  std::string error;
  ASSERT_TRUE(kvpack::writePlane(im, {kvpack::PlaneEncoding::Jpeg, false, 90}, res, error)) << error;
  // Coded with the same quality of 90 as the resource above, so decoding this stream directly has
  // to give the plane's pixels.
  ASSERT_TRUE(kvpack::writeJpegCoded(im, 90, coded, error)) << error;
  ASSERT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, res.data(), res.size(), 0, 0), kKVOk);
  KVJpegDecoder decoder;
  uint16_t w, h;
  uint32_t header;
  ASSERT_EQ(decoder.readHeader(coded.data(), coded.size(), &w, &h, &header), 1);
  std::vector<uint16_t> direct(size_t(w) * h);
  decoder.decode(coded.data() + header, direct.data());
  EXPECT_EQ(std::vector<uint16_t>(plane.pixels, plane.pixels + direct.size()), direct);
}

// The 3 x 1 palette picture: palette (0x0000, 0xF800), indexes 1 0 1, mask on,
// transparent index 0.
Bytes tinyPalettePlane() {
  Bytes indexes = {1, 0, 1};
  Bytes packed = kvpack::packStream(indexes);
  // Header numbers are stored high byte first: byte 9 ends the data length, byte 11 the width,
  // byte 13 the height. Byte 16 counts the palette entries, which start at byte 17 with the low
  // byte first, so 0x00, 0xF8 is 0xF800. The packed size has to fit in one byte here.
  Bytes r = {0, 17, 0, 0, 0, 0, 0, 0, 0, uint8_t(packed.size()), 0, 3, 0, 1, 2 | 1, 0, 2,
             0x00, 0x00, 0x00, 0xF8};
  for (uint8_t b : packed) r.push_back(b);
  return r;
}

TEST_F(PlaneResource, PaletteWithTransparentIndex) {
  Bytes r = tinyPalettePlane();
  ASSERT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, r.data(), r.size(), 0, 0), kKVOk);
  EXPECT_EQ(plane.pixels[0], 0xF800);
  EXPECT_EQ(plane.pixels[1], 0);
  EXPECT_EQ(plane.pixels[2], 0xF800);
  EXPECT_EQ(plane.mask[0], 0);
  EXPECT_EQ(plane.mask[1], 0xFFFF);
  EXPECT_EQ(plane.mask[2], 0);
}

TEST_F(PlaneResource, RawCopiesExactlyDataLength) {
  // The picture is 2 x 1, but a data length of 2 covers one pixel only, so the second has to read
  // as 0.
  Bytes r = {0, 17, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 1, 0, 0, 0, 0x34, 0x12};
  ASSERT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, r.data(), r.size(), 0, 0), kKVOk);
  EXPECT_EQ(plane.pixels[0], 0x1234);
  EXPECT_EQ(plane.pixels[1], 0);
}

TEST_F(PlaneResource, DamagedResourcesFailAndOnlyFailedZlibDataLeavesThePlaneCreated) {
  const kvpack::Image im = testImage(16, 16, 9, false);
  Bytes zlib, palette, jpeg;
  std::string error;
  ASSERT_TRUE(kvpack::writePlane(im, {kvpack::PlaneEncoding::Zlib, false, 0}, zlib, error));
  ASSERT_TRUE(kvpack::writePlane(im, {kvpack::PlaneEncoding::Palette, false, 0}, palette, error));
  ASSERT_TRUE(kvpack::writePlane(im, {kvpack::PlaneEncoding::Jpeg, false, 80}, jpeg, error));
  struct Bad {
    const char* name;
    Bytes r;
  };
  std::vector<Bad> bad;
  bad.push_back({"header only", Bytes(zlib.begin(), zlib.begin() + 10)});
  bad.push_back({"data cut", Bytes(zlib.begin(), zlib.end() - 5)});
  bad.push_back({"palette data cut", Bytes(palette.begin(), palette.end() - 1)});
  Bytes index = tinyPalettePlane();
  index[16] = 1;  // one palette entry: index 1 is outside it
  bad.push_back({"palette index outside palette", index});
  Bytes bigger = palette;
  bigger[13] = 17;  // height 17: the stream unpacks to fewer indexes than pixels
  bad.push_back({"stream shorter than the picture", bigger});
  Bytes jpegSize = jpeg;
  jpegSize[11] = 32;  // plane width differs from the coded width
  bad.push_back({"jpeg size differs", jpegSize});
  // A 1 x 1 picture takes 2 bytes of pixels, and this header announces 4.
  Bytes rawLong = {0, 17, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0, 0, 0, 1, 2, 3, 4};
  bad.push_back({"raw data longer than the picture", rawLong});
  Bytes huge = zlib;
  // Width and height both go from 0x0010 to 0xFF10, which is 65296 each and over 4 billion pixels.
  huge[10] = huge[12] = 0xFF;
  bad.push_back({"absurd size", huge});
  // Nothing is freed between these loads, because each failure has to leave the plane inactive and
  // without pixels.
  for (const Bad& b : bad) {
    EXPECT_LT(KVLoadPlaneFromPLNMemPtr(&plane, b.r.data(), b.r.size(), 0, 0), 0) << b.name;
    EXPECT_EQ(plane.active, 0) << b.name;
    EXPECT_EQ(plane.pixels, nullptr) << b.name;
  }
  // zlib data that fails to inflate gives -1 but leaves the plane created;
  // the plane's own delete frees it.
  Bytes zbad = zlib;
  // Byte 20 lies past the 17-byte header, so the size still reads as 16 x 16 and only the
  // inflating fails.
  zbad[20] ^= 0xFF;
  EXPECT_EQ(KVLoadPlaneFromPLNMemPtr(&plane, zbad.data(), zbad.size(), 0, 0), kKVErrGeneral);
  EXPECT_EQ(plane.active, 1);
  EXPECT_EQ(plane.width, 16);
  EXPECT_EQ(plane.height, 16);
  EXPECT_NE(plane.pixels, nullptr);
  KVFreePlane(&plane);
  EXPECT_EQ(plane.active, 0);
  EXPECT_EQ(plane.pixels, nullptr);
}

}  // namespace
