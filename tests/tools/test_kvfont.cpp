// The font tool: rasterising from the packaged typeface, the kBST encoding
// and its validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvfont/font_raster.h"
#include "tools/kvfont/kbst_font.h"

namespace {

// The tests that rasterise need this installed font and are skipped where it is absent.
const char* kTypeface = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
// The order matters: glyph i belongs to character i of this map, so kMap.find gives the index of a
// glyph. There are 80 characters, a number that the blob ids and the damage test rely on.
const std::u32string kMap =
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

// Rasterises the whole map. Characters in tight are cut down to their ink, and by default there
// are none. A failure is recorded, but the glyphs are returned all the same, so callers that index
// them check the count or count on success.
std::vector<kvfont::GlyphImage> rasterised(int pixelSize, int spacing, const std::u32string& tight = U"") {
  kvfont::RasterOptions o;
  o.typefacePath = kTypeface;
  o.pixelSize = pixelSize;
  o.spacing = spacing;
  o.tight = tight;
  std::vector<kvfont::GlyphImage> glyphs;
  std::string error;
  EXPECT_TRUE(kvfont::rasterise(kMap, o, glyphs, error)) << error;
  return glyphs;
}

TEST(KvFont, GlyphsShareOneLineHeightAndKeepTheirShapes) {
  if (!std::filesystem::exists(kTypeface)) GTEST_SKIP() << "fonts-dejavu-extra not installed";
  // Both sizes must pass the same checks. The width margin at the end grows with the size: W must
  // beat i by more than 11 / 3 = 3 columns at size 11 and by more than 7 at size 22.
  for (auto [size, spacing] : {std::pair{11, 1}, std::pair{22, 2}}) {
    const auto glyphs = rasterised(size, spacing);
    ASSERT_EQ(glyphs.size(), kMap.size());
    for (const auto& g : glyphs) {
      SCOPED_TRACE(testing::Message() << "row " << (&g - glyphs.data()));
      EXPECT_EQ(g.height, glyphs[0].height);
      EXPECT_GE(g.width, 1);
      // A character that the typeface can't draw could come out blank with a valid size, so each
      // glyph must have at least one covered pixel.
      bool ink = false;
      for (uint8_t c : g.coverage) ink = ink || c != 0;
      EXPECT_TRUE(ink) << "empty glyph for " << char(g.character);
    }
    // A descender reaches below the capitals' baseline: 'g' has ink in rows
    // where 'A' has none.
    const auto& A = glyphs[kMap.find(U'A')];
    const auto& g = glyphs[kMap.find(U'g')];
    // Rows count from the top, so a larger result lies lower. A glyph without ink gives -1.
    auto lowestInkRow = [](const kvfont::GlyphImage& img) {
      int row = -1;
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (img.coverage[size_t(y * img.width + x)]) row = y;
      return row;
    };
    EXPECT_GT(lowestInkRow(g), lowestInkRow(A));
    // Wide letters stay wider than narrow ones.
    EXPECT_GT(glyphs[kMap.find(U'W')].width, glyphs[kMap.find(U'i')].width + size / 3);
  }
}

TEST(KvFont, ApostropheSitsCentredSoItsMirrorOpensAQuote) {
  if (!std::filesystem::exists(kTypeface)) GTEST_SKIP() << "fonts-dejavu-extra not installed";
  const auto glyphs = rasterised(22, 2);
  const auto& q = glyphs[kMap.find(U'\'')];
  // Both start outside the glyph, so the first covered pixel replaces them.
  int left = q.width, right = -1;
  for (int y = 0; y < q.height; ++y)
    for (int x = 0; x < q.width; ++x)
      if (q.coverage[size_t(y * q.width + x)]) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Compares the empty columns on both sides. With a width of 8 and ink in columns 3 to 4, there
  // are 3 on the left and 8 - 1 - 4 = 3 on the right. One column of difference is allowed, since
  // an odd remainder can't be split evenly.
  EXPECT_LE(std::abs(left - (q.width - 1 - right)), 1);
}

// The game's sizes: a tight comma is its ink alone, a column narrower than
// the typeface's, starting with a column of at least half coverage; the
// other glyphs stay as they were.
TEST(KvFont, ATightCommaIsItsInkAlone) {
  if (!std::filesystem::exists(kTypeface)) GTEST_SKIP() << "fonts-dejavu-extra not installed";
  for (auto [size, spacing] : {std::pair{10, 1}, std::pair{20, 2}}) {
    SCOPED_TRACE(size);
    // The same size and spacing twice, with only the tight list changed, so any difference comes
    // from it.
    const auto plain = rasterised(size, spacing), tight = rasterised(size, spacing, U",");
    const size_t comma = kMap.find(U',');
    const auto& c = tight[comma];
    EXPECT_EQ(c.width, plain[comma].width - 1);
    // The strongest coverage in the first and in the last column. If either stayed 0, the glyph
    // would still have an empty edge.
    uint8_t first = 0, last = 0;
    for (int y = 0; y < c.height; ++y) {
      first = std::max(first, c.coverage[size_t(y * c.width)]);
      last = std::max(last, c.coverage[size_t(y * c.width + c.width - 1)]);
    }
    EXPECT_GE(first, 128);
    EXPECT_GT(last, 0);
    for (size_t i = 0; i < kMap.size(); ++i) {
      if (i != comma) {
        EXPECT_EQ(tight[i].coverage, plain[i].coverage) << char(kMap[i]);
      }
    }
  }
}

TEST(KvFont, BlobSetRoundTripsThroughTheValidator) {
  if (!std::filesystem::exists(kTypeface)) GTEST_SKIP() << "fonts-dejavu-extra not installed";
  const auto glyphs = rasterised(11, 1);
  // The first number is the id of the colour's first blob. With 80 glyphs, the first colour takes
  // ids 0 to 79 and the second starts at 80, so the ranges don't overlap.
  const std::vector<kvfont::FontColour> colours = {{0, 0x20, 0x10, 0x00}, {80, 0x10, 0x60, 0x20}};
  std::vector<uint8_t> set;
  std::string error;
  ASSERT_TRUE(kvfont::encodeBlobSet(glyphs, colours, set, error)) << error;
  std::vector<kvfont::DecodedBlob> blobs;
  ASSERT_TRUE(kvfont::decodeBlobSet(set, blobs, error)) << error;
  ASSERT_EQ(blobs.size(), 2 * kMap.size());
  for (size_t i = 0; i < blobs.size(); ++i) {
    // Blobs are stored colour by colour: blob 85 is glyph 85 % 80 = 5 in colour 85 / 80 = 1, with
    // the id 80 + 5.
    const auto& g = glyphs[i % kMap.size()];
    const auto& c = colours[i / kMap.size()];
    ASSERT_EQ(blobs[i].id, c.base + i % kMap.size());
    ASSERT_EQ(blobs[i].width, g.width);
    ASSERT_EQ(blobs[i].height, g.height);
    for (size_t p = 0; p < g.coverage.size(); ++p) {
      const uint16_t px = blobs[i].pixels[p];
      // Scales coverage from 0..255 to 0..15 with rounding: 128 gives (1920 + 127) / 255 = 8, and
      // 8 gives 247 / 255 = 0. It has to match the encoder's rounding exactly.
      const int alpha = (g.coverage[p] * 15 + 127) / 255;
      ASSERT_EQ(px & 15, alpha);
      if (alpha) {
        // Above the four alpha bits sit the top four bits of red, green and blue, so 0x20, 0x10,
        // 0x00 becomes 0x210. The colour of fully transparent pixels is left open.
        ASSERT_EQ(px >> 4, (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
      }
    }
  }
}

TEST(KvFont, ValidatorRefusesDamagedSets) {
  if (!std::filesystem::exists(kTypeface)) GTEST_SKIP() << "fonts-dejavu-extra not installed";
  const auto glyphs = rasterised(11, 1);
  std::vector<uint8_t> set;
  std::string error;
  ASSERT_TRUE(kvfont::encodeBlobSet(glyphs, {{0, 0, 0, 0}}, set, error));
  std::vector<kvfont::DecodedBlob> blobs;
  // Changes one byte in a copy, so the damages don't add up, and returns true when the decoder
  // refuses the result.
  auto damaged = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> d = set;
    d[at] = value;
    return !kvfont::decodeBlobSet(d, blobs, error);
  };
  // The first two bytes, high byte first, give the position of the blob entries. One colour was
  // encoded, so there are 80 of them and a count of 81 is one too many.
  const size_t entries = size_t(set[0]) << 8 | set[1];
  EXPECT_TRUE(damaged(11, 81));              // blob count past the entries
  EXPECT_TRUE(damaged(5, uint8_t(set[5] + 1)));  // unpacked size
  EXPECT_TRUE(damaged(entries + 8 + 1, 0xFF));      // first blob's mask byte count
  EXPECT_TRUE(damaged(entries + 10 + 1, 0xFF));     // first blob's pixel byte count
  EXPECT_TRUE(damaged(entries + 2, 0x7F));      // first blob's width
  // The exclusive or with a nonzero value guarantees that the byte really changes, whatever the
  // packer wrote there.
  EXPECT_TRUE(damaged(set.size() - 3, uint8_t(set[set.size() - 3] ^ 0x55)));  // packed data
  // Cuts the set very early, a little later, in the middle and one byte before its end.
  for (size_t cut : {size_t(3), size_t(20), set.size() / 2, set.size() - 1}) {
    std::vector<uint8_t> d(set.begin(), set.begin() + long(cut));
    EXPECT_FALSE(kvfont::decodeBlobSet(d, blobs, error)) << cut;
  }
  // The untouched set must still decode, which shows that the refusals came from the damage.
  EXPECT_TRUE(kvfont::decodeBlobSet(set, blobs, error)) << error;
}

}  // namespace
