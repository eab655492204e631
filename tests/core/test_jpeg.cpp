/*
 * Checks KVJpegDecoder against libjpeg and against hand-made input. Generated pictures are encoded
 * once, then decoded both by libjpeg and by the decoder, whose 565 pixels must agree within one
 * step per channel. The other tests feed small headers and bit strings to look at the scaled
 * quantisation tables, saturation and bad data. In each case readHeader comes before decode, which
 * gets no size of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/kv_jpeg.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A repeatable picture: the same seed gives the same noise. Green and blue jump between cells of 7
// x 5 pixels, which do not line up with the 8 x 8 blocks, so blocks get hard edges inside them.
kvpack::Image photo(uint32_t w, uint32_t h, uint32_t seed) {
  kvpack::Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(size_t(w) * h * 4);
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &im.rgba[4 * (size_t(y) * w + x)];
      int noise = int(rng() % 40) - 20;
      bool edge = (x / 7 + y / 5) % 2 == 0;
      p[0] = uint8_t(std::clamp(int(x * 255 / w) + noise, 0, 255));
      p[1] = uint8_t(std::clamp(int(y * 255 / h) + (edge ? 60 : -60), 0, 255));
      p[2] = uint8_t(edge ? 250 : 5);
      p[3] = 255;
    }
  return im;
}

// libjpeg's own decoding of the file: fast integer IDCT, chroma replicated.
std::vector<uint8_t> referenceDecode(const Bytes& file, uint32_t& w, uint32_t& h) {
  jpeg_decompress_struct cinfo;
  // The standard handler ends the process on a fatal error, so the file has to be valid.
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  // These choices must come after jpeg_read_header, which fills in defaults, and before
  // jpeg_start_decompress, which acts on them.
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = cinfo.output_width;
  h = cinfo.output_height;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  while (cinfo.output_scanline < h) {
    // output_scanline moves on with each row read, so it gives the place of the next one.
    JSAMPROW row = &rgb[size_t(cinfo.output_scanline) * w * 3];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rgb;
}

TEST(JpegDecoder, MatchesLibjpegFastIdct) {
  struct Case {
    uint32_t w, h;
    int quality;
  };
  // Sizes such as 20 x 10 and 33 x 17 end inside a block, so cutting at the right and bottom edges
  // is covered too.
  for (Case c : {Case{20, 10, 75}, Case{64, 48, 50}, Case{33, 17, 10}, Case{48, 32, 100}, Case{16, 16, 1},
                 Case{100, 70, 90}}) {
    kvpack::Image im = photo(c.w, c.h, c.w * 31 + c.quality);
    Bytes file, coded;
    std::string error;
    ASSERT_TRUE(kvpack::encodeJpegFile(im, c.quality, file, error)) << error;
    // Both decoders work from the same compressed picture, so differences come from decoding
    // alone.
    ASSERT_TRUE(kvpack::jpegCodedFromFile(file, c.w, c.h, c.quality, coded, error)) << error;
    uint32_t rw = 0, rh = 0;
    std::vector<uint8_t> rgb = referenceDecode(file, rw, rh);
    ASSERT_EQ(rw, c.w);
    ASSERT_EQ(rh, c.h);

    KVJpegDecoder decoder;
    uint16_t w = 0, h = 0;
    uint32_t headerSize = 0;
    ASSERT_EQ(decoder.readHeader(coded.data(), coded.size(), &w, &h, &headerSize), 1);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    std::vector<uint16_t> pixels(size_t(w) * h);
    ASSERT_EQ(decoder.decode(coded.data() + headerSize, pixels.data()), 1);
    int worst = 0, differing = 0;
    for (size_t k = 0; k < pixels.size(); ++k) {
      uint8_t ref[4] = {rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2], 255};
      // The reference is reduced to 565 first; comparing 8-bit values would count the lost low
      // bits as errors.
      uint16_t expected = kvpack::toRgb565(ref);
      int dr = std::abs(int(pixels[k] >> 11) - int(expected >> 11));
      int dg = std::abs(int((pixels[k] >> 5) & 63) - int((expected >> 5) & 63));
      int db = std::abs(int(pixels[k] & 31) - int(expected & 31));
      worst = std::max({worst, dr, dg, db});
      differing += pixels[k] != expected;
    }
    EXPECT_LE(worst, 1) << c.w << "x" << c.h << " q" << c.quality;
    RecordProperty("differing", differing);  // 0 with libjpeg-turbo 2.1
  }
}

TEST(JpegDecoder, QualityScalingAndPrescale) {
  // Quality 50 keeps the example tables; 100 makes every entry 1; 10 scales by 5
  // (each clamped to 255), all before the AAN prescale.
  static const double s[8] = {1.0, 1.387039845, 1.306562965, 1.175875602, 1.0, 0.785694958, 0.541196100,
                              0.275899379};
  // The factor has 14 fraction bits and the shift drops 12, so entries keep 2; 2048 rounds to
  // nearest. Entry 0 at quality 50: (16 x 16384 + 2048) >> 12 = 64, which is 16 x 4.
  auto stored = [&](uint32_t t, int i) {
    uint32_t a = uint32_t(std::lround(16384.0 * s[i / 8] * s[i % 8]));
    return uint16_t((t * a + 2048) >> 12);
  };
  const uint8_t lumaFirstRow[8] = {16, 11, 10, 16, 24, 40, 51, 61};
  // 0 and 250 lie outside 1 to 100 and must act as 1 and 100.
  for (int quality : {50, 100, 10, 0, 250}) {
    SCOPED_TRACE(testing::Message() << "quality " << int(quality));
    // An 8 x 8 picture with no coded data: the tables are ready after readHeader.
    Bytes header = {8, 0, 8, 0, uint8_t(quality), 0};
    KVJpegDecoder decoder;
    ASSERT_EQ(decoder.readHeader(header.data(), header.size(), nullptr, nullptr, nullptr), 1);
    for (int i = 0; i < 8; ++i) {
      uint32_t t = quality == 50 ? lumaFirstRow[i]
                   : quality >= 100 || quality == 250 ? 1
                   : quality == 10 ? std::min<uint32_t>(lumaFirstRow[i] * 5, 255)
                                   : 255;  // quality 0 acts as 1: factor 5000
      EXPECT_EQ(decoder.quantTable(0)[i], stored(t, i)) << "quality " << quality << " entry " << i;
    }
    // The last entry has the smallest factor, 1247: 99 is stored as 30, 255 as 78, and 1 rounds
    // down to 0.
    EXPECT_EQ(decoder.quantTable(1)[63], stored(quality == 50 ? 99 : quality == 10 ? 255 : quality == 0 ? 255 : 1, 63));
  }
}

// Overshooting samples saturate: a flat block far above white gives 255 and
// one far below black gives 0, not a wrapped value.
TEST(JpegDecoder, RangeLimitSaturates) {
  for (bool positive : {true, false}) {
    SCOPED_TRACE(testing::Message() << "positive " << int(positive));
    // The first code announces an 11-bit DC value: all ones mean 2047, all zeros -2047. At quality
    // 100 that is about 256 levels above or below the middle grey of 128. 1010 ends the block.
    std::string bits = std::string("111111110") + (positive ? "11111111111" : "00000000000") + "1010";
    for (int b = 1; b < 4; ++b) bits += "001010";  // same DC, end of block
    bits += "0000" "0000";                          // Cb, Cr: DC 0, end of block
    while (bits.size() % 8) bits += '1';
    Bytes coded = {16, 0, 16, 0, 100, 0};
    for (size_t i = 0; i < bits.size(); i += 8) coded.push_back(uint8_t(std::stoi(bits.substr(i, 8), nullptr, 2)));
    KVJpegDecoder decoder;
    uint16_t w, h;
    uint32_t headerSize;
    ASSERT_EQ(decoder.readHeader(coded.data(), coded.size(), &w, &h, &headerSize), 1);
    std::vector<uint16_t> pixels(256);
    decoder.decode(coded.data() + headerSize, pixels.data());
    EXPECT_EQ(pixels[0], positive ? 0xFFFF : 0x0000);
    // The last pixel lies in the fourth luma block, so the DC value must carry over from block to
    // block.
    EXPECT_EQ(pixels[255], positive ? 0xFFFF : 0x0000);
  }
}

TEST(JpegDecoder, ZeroSizeAndDamagedDataAreHarmless) {
  KVJpegDecoder decoder;
  Bytes zero = {0, 0, 8, 0, 50, 0};
  EXPECT_EQ(decoder.readHeader(zero.data(), zero.size(), nullptr, nullptr, nullptr), 0);
  // Three bytes are fewer than the six of a header.
  EXPECT_EQ(decoder.readHeader(zero.data(), 3, nullptr, nullptr, nullptr), 0);
  std::mt19937 rng(77);
  for (int round = 0; round < 20; ++round) {
    Bytes data(6 + rng() % 300);
    for (auto& b : data) b = uint8_t(rng());
    // The size is fixed at 40 x 24 to keep the pixel buffer small; quality and coded data stay
    // random.
    data[0] = 40;
    data[1] = 0;
    data[2] = 24;
    data[3] = 0;
    uint16_t w = 0, h = 0;
    uint32_t headerSize = 0;
    ASSERT_EQ(decoder.readHeader(data.data(), data.size(), &w, &h, &headerSize), 1);
    std::vector<uint16_t> pixels(size_t(w) * h);
    // Random data still counts as decoded: the result is 1 and the picture holds whatever came
    // out.
    EXPECT_EQ(decoder.decode(data.data() + headerSize, pixels.data()), 1);
  }
  EXPECT_EQ(decoder.decode(nullptr, nullptr), 0);
}

}  // namespace
