/*
 * Round-trips generated sprites through kvpack::writeBlobSet and KVBlobSet::parse, then compares
 * the parsed blobs, their id registration and their derived tables with values worked out
 * independently here. Sets that the writer would not produce are assembled byte by byte instead,
 * to pin down mask runs and the refusal of inconsistent data. The derived tables (spans, dense
 * rows, blend planes) are checked after loading, after copying and after tinting, since they
 * repeat pixel or mask data and must stay in step with it. Blob ids share one global map, so the
 * tests that parse sets run between KVStartGraphicsBlob and KVStopGraphicsBlob, and later
 * registrations or unloads affect what earlier sets can be found by.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/kv_blob.h"
#include "tools/kvpack/kv_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a repeatable image: the same seed gives the same pixels. One shade from 0 to 7 sets both
// the colour and the non-zero alpha, so an image has at most eight different drawn colours. Shade
// 3, for example, gives 96, 152, 24 with alpha 255, while an even shade gets alpha 128.
kvpack::Sprite sprite(int16_t id, uint32_t w, uint32_t h, uint32_t seed, bool holes) {
  kvpack::Sprite s;
  s.id = id;
  s.image.width = w;
  s.image.height = h;
  s.image.rgba.resize(size_t(w) * h * 4);
  std::mt19937 rng(seed);
  for (size_t k = 0; k < size_t(w) * h; ++k) {
    uint8_t* p = &s.image.rgba[4 * k];
    uint32_t shade = rng() % 8;
    p[0] = uint8_t(shade * 32);
    p[1] = uint8_t(200 - shade * 16);
    p[2] = uint8_t(shade * 8);
    // Alpha 0 appears only with holes set, so a sprite made without holes must come out unmasked.
    // The second rng() call also happens only with holes, so the same seed gives different shades
    // in the two modes.
    p[3] = holes && rng() % 3 == 0 ? 0 : (shade % 2 ? 255 : 128);
  }
  return s;
}

// Expected pixel values of the drawn pixels, row order.
std::vector<uint16_t> drawnPixels(const kvpack::Sprite& s, uint8_t format) {
  std::vector<uint16_t> out;
  for (size_t k = 0; k < size_t(s.image.width) * s.image.height; ++k) {
    const uint8_t* p = &s.image.rgba[4 * k];
    // Transparent pixels are left out altogether, not stored as zero, which is why a masked blob
    // holds fewer pixels than width times height.
    if (p[3] == 0) continue;
    out.push_back(format == 19 ? kvpack::toRgba4444(p) : kvpack::toRgb565(p));
  }
  return out;
}

// Fixture for tests that need the global blob map. Sets declared as locals in a test body are
// destroyed before TearDown runs, so their cleanup happens while the map is still up.
struct BlobSets : ::testing::Test {
  void SetUp() override { ASSERT_EQ(KVStartGraphicsBlob(), kKVOk); }
  void TearDown() override { KVStopGraphicsBlob(); }
};

TEST_F(BlobSets, EveryCompressionAndFormatRoundTrips) {
  // Ids 3 and 60 fit the map and 100 does not. The width of 300 does not fit in one byte, so it
  // exercises the high byte of the width field, and sprite 4 is the unmasked case among masked
  // ones.
  std::vector<kvpack::Sprite> sprites = {sprite(3, 9, 5, 1, true), sprite(4, 6, 7, 2, false),
                                         sprite(60, 300, 2, 3, true), sprite(100, 4, 4, 4, true)};
  for (uint8_t format : {uint8_t(17), uint8_t(19)}) {
    SCOPED_TRACE(testing::Message() << "format " << int(format));
    // Two formats by three compressions make six rounds with the same ids. Each round unloads its
    // set at the end, so the lookups of the next round can't be answered by a blob left behind.
    for (auto compression : {kvpack::BlobCompression::None, kvpack::BlobCompression::Packed,
                             kvpack::BlobCompression::Zlib}) {
      Bytes res;
      std::string error;
      ASSERT_TRUE(kvpack::writeBlobSet(sprites, {format, compression, false}, res, error)) << error;
      KVBlobSet set;
      ASSERT_EQ(set.parse(res.data(), res.size(), 0), kKVOk);
      ASSERT_EQ(set.blobCount, sprites.size());
      for (size_t i = 0; i < sprites.size(); ++i) {
        const KVBlob& blob = set.blobs[i];
        const kvpack::Sprite& s = sprites[i];
        EXPECT_EQ(blob.active, 1);
        EXPECT_EQ(blob.blobId, s.id);
        EXPECT_EQ(blob.width, s.image.width);
        EXPECT_EQ(blob.pixelFormat, format);
        std::vector<uint16_t> expected = drawnPixels(s, format);
        // This has to stop the test on a mismatch, because the next line reads expected.size()
        // values from blob.pixels.
        ASSERT_EQ(blob.pixelByteCount, expected.size() * 2);
        EXPECT_EQ(std::vector<uint16_t>(blob.pixels, blob.pixels + expected.size()), expected);
        // A mask is expected exactly when some pixel was dropped: 9 x 5 has 45 positions, so fewer
        // than 45 drawn pixels means hasMask is set.
        EXPECT_EQ(blob.hasMask != 0, expected.size() != size_t(s.image.width) * s.image.height);
      }
      // Registered by id inside the map (size 64); id 100 lies outside it.
      EXPECT_EQ(KVGetBlob(3), &set.blobs[0]);
      EXPECT_EQ(KVGetBlob(60), &set.blobs[2]);
      EXPECT_EQ(KVGetBlob(100), nullptr);
      set.unload();
      EXPECT_EQ(KVGetBlob(3), nullptr);
    }
  }
}

// Header, palette, entries and data for hand-made sets.
Bytes handMade(uint8_t compression, uint8_t paletteCount, const Bytes& palette, const Bytes& entries,
               const Bytes& data, uint16_t count) {
  // The header is 15 bytes with high bytes first. The data size is written twice and only its
  // lowest byte is filled, so data must stay below 256 bytes. The palette is appended exactly as
  // passed, so the caller must keep its length in step with paletteCount and the compression.
  Bytes r = {0, 15, 0, 0, 0, uint8_t(data.size()), 0, 0, 0, uint8_t(data.size()), uint8_t(count >> 8),
             uint8_t(count), 17, compression, paletteCount};
  for (uint8_t b : palette) r.push_back(b);
  for (uint8_t b : entries) r.push_back(b);
  for (uint8_t b : data) r.push_back(b);
  return r;
}

TEST_F(BlobSets, MaskRunsCarryAcrossRowEnds) {
  // 4 x 2, runs 1 2 1 4: columns 1-2 of row 0 and all of row 1 are drawn, 6 pixels.
  Bytes palette(512, 0);
  // Each palette entry is two bytes, low byte first, so entry i has the value 10 + i and pixel
  // index 5 must come out as 15.
  for (int i = 0; i < 6; ++i) palette[2 * i] = uint8_t(10 + i);
  // One 12-byte entry of two-byte fields, apart from the mask flag and the byte after it: id 7,
  // width 4, height 2, mask on, 4 mask bytes, 6 pixels.
  Bytes entries = {0, 7, 0, 4, 0, 2, 1, 0, 0, 4, 0, 6};
  // The four mask runs come first, then the six palette indexes. Runs alternate between skipped
  // and drawn, starting with skipped: skip 1, draw 2, skip 1 fills row 0, and the following drawn
  // run of 4 opens row 1. The alternation goes on over the row end, so no zero-length skip is
  // needed there.
  Bytes data = {1, 2, 1, 4, 0, 1, 2, 3, 4, 5};
  Bytes r = handMade(0, 0, palette, entries, data, 1);  // compression 0, count 0: 256 entries
  KVBlobSet set;
  ASSERT_EQ(set.parse(r.data(), r.size(), 1), kKVOk);
  ASSERT_EQ(set.blobs[0].pixelByteCount, 12u);
  EXPECT_EQ(set.blobs[0].pixels[5], 15);
  EXPECT_EQ(set.blobs[0].mask[3], 4);
  // Its span list: row 0 columns 1-2 from pixel 0, row 1 all four from pixel 2.
  const KVBlob& b = set.blobs[0];
  ASSERT_NE(b.spans, nullptr);
  // spanRows has one more element than there are rows. Row r owns the spans from spanRows[r] up
  // to, but not including, spanRows[r + 1], and the last element is the total count.
  ASSERT_EQ(b.spanRows[0], 0u);
  ASSERT_EQ(b.spanRows[1], 1u);
  ASSERT_EQ(b.spanRows[2], 2u);
  EXPECT_EQ(b.spans[0].start, 1);
  EXPECT_EQ(b.spans[0].length, 2);
  EXPECT_EQ(b.spans[0].pixel, 0u);
  EXPECT_EQ(b.spans[1].start, 0);
  EXPECT_EQ(b.spans[1].length, 4);
  EXPECT_EQ(b.spans[1].pixel, 2u);
}

// Loaded masked blobs carry their span list (unmasked ones need none); a copy
// builds its own, which outlives the source.
TEST_F(BlobSets, SpanListsBuiltAtLoadAndForCopies) {
  Bytes res;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(3, 9, 5, 1, true), sprite(4, 6, 7, 2, false), sprite(5, 300, 2, 3, true)},
                                   {17, kvpack::BlobCompression::Zlib, false}, res, error))
      << error;
  // Both sets live on the heap so that the source can be deleted while the copy is still in use.
  auto* set = new KVBlobSet;
  ASSERT_EQ(set->parse(res.data(), res.size(), 0), kKVOk);
  KVBlobSet* copy = set->copy(20);
  ASSERT_NE(copy, nullptr);
  // Flattens the spans to start, length, pixel triples so that lists can be compared by value
  // after the source is gone. A blob without spans gives an empty list, and the null test comes
  // first so that spanRows is not read for it.
  auto spanList = [](const KVBlob& b) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; b.spans && i < b.spanRows[b.height]; ++i)
      out.insert(out.end(), {b.spans[i].start, b.spans[i].length, b.spans[i].pixel});
    return out;
  };
  std::vector<std::vector<uint32_t>> lists;
  for (uint32_t i = 0; i < set->blobCount; ++i) {
    const KVBlob& b = set->blobs[i];
    EXPECT_EQ(b.spans != nullptr, b.hasMask != 0) << i;
    if (b.spans) {
      // A shared pointer would dangle once the source is deleted, so equal contents are not enough
      // here.
      EXPECT_NE(copy->blobs[i].spans, b.spans) << i;
    }
    lists.push_back(spanList(b));
  }
  // Guards against a comparison of empty lists below, which would pass without showing anything.
  EXPECT_FALSE(lists[0].empty());
  delete set;
  // Reads the copy after the source is freed, against the values saved beforehand.
  for (uint32_t i = 0; i < copy->blobCount; ++i) EXPECT_EQ(spanList(copy->blobs[i]), lists[i]) << i;
  delete copy;
}

// Each drawn pixel of a small masked blob at its column of the dense row, a
// bit for each; transparent columns 0 and no bit. Empty when the blob has no
// dense rows.
std::vector<uint32_t> denseFaults(const KVBlob& b) {
  std::vector<uint32_t> faults;
  // A blob without dense rows yields the single value ~0u, so a comparison with an empty vector
  // fails for it. Callers test denseRows first where a blob may lack them.
  if (!b.denseRows) return {~0u};
  for (uint32_t r = 0; r < b.height; ++r) {
    // The expected row is rebuilt from the spans, starting from zeros, so columns outside every
    // span are compared with 0 too.
    std::vector<uint16_t> row(b.denseWidth, 0);
    uint32_t bits = 0;
    for (uint32_t i = b.spanRows[r]; i < b.spanRows[r + 1]; ++i)
      for (uint32_t k = 0; k < b.spans[i].length; ++k) {
        row[b.spans[i].start + k] = b.pixels[b.spans[i].pixel + k];
        // Bit n stands for column n. The shift is valid only for columns below 32, which is the
        // widest dense row there is.
        bits |= 1u << (b.spans[i].start + k);
      }
    // A wrong bit word is reported as its row number and a wrong pixel as row << 8 | column, so
    // row 2, column 5 gives 517.
    if (b.denseBits[r] != bits) faults.push_back(r);
    for (uint32_t c = 0; c < b.denseWidth; ++c)
      if (b.denseRows[r * b.denseWidth + c] != row[c]) faults.push_back(r << 8 | c);
  }
  return faults;
}

// Masked blobs up to 32 pixels wide carry dense rows beside their spans, in
// a copy its own, and a tint reaches them as it reaches the pixels.
TEST_F(BlobSets, DenseRowsFollowTheSpansCopiesAndTints) {
  Bytes res;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(3, 9, 5, 1, true), sprite(4, 6, 7, 2, false), sprite(5, 20, 3, 3, true),
                                    sprite(6, 32, 2, 4, true), sprite(7, 33, 2, 5, true), sprite(8, 16, 4, 6, true)},
                                   {17, kvpack::BlobCompression::Zlib, false}, res, error))
      << error;
  KVBlobSet set;
  ASSERT_EQ(set.parse(res.data(), res.size(), 0), kKVOk);
  // Rows are padded to 16 or 32 columns: widths 9 and 16 give 16, widths 20 and 32 give 32. The
  // zeros are the unmasked sprite and the one that is 33 wide, neither of which has dense rows.
  const uint8_t widths[] = {16, 0, 32, 32, 0, 16};
  for (uint32_t i = 0; i < set.blobCount; ++i) {
    const KVBlob& b = set.blobs[i];
    EXPECT_EQ(b.denseWidth, widths[i]) << i;
    if (b.denseRows) {
      EXPECT_EQ(denseFaults(b), std::vector<uint32_t>{}) << i;
    }
  }
  KVBlobSet* copy = set.copy(20);
  ASSERT_NE(copy, nullptr);
  // Both rounds tint the same copy, first as a whole and then only where the pixel in the source
  // set equals the key. Dense rows must match the pixels after the partial change as well, where
  // neighbouring columns may be treated differently.
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(testing::Message() << "keyed " << int(keyed));
    ASSERT_EQ(copy->tint(40, -20, 10, keyed ? &set : nullptr, set.blobs[0].pixels[0]), kKVOk);
    for (uint32_t i = 0; i < copy->blobCount; ++i) {
      const KVBlob& b = copy->blobs[i];
      if (!b.denseRows) continue;
      EXPECT_NE(b.denseRows, set.blobs[i].denseRows) << i;
      EXPECT_EQ(denseFaults(b), std::vector<uint32_t>{}) << i << " keyed " << keyed;
    }
  }
  EXPECT_NE(copy->blobs[0].pixels[0], set.blobs[0].pixels[0]);
  delete copy;
  // The source's tables must still match its own pixels after the copy was tinted and freed.
  for (uint32_t i = 0; i < set.blobCount; ++i) {
    if (set.blobs[i].denseRows) {
      EXPECT_EQ(denseFaults(set.blobs[i]), std::vector<uint32_t>{}) << i;
    }
  }
}

// Where a 4444 blob's blend planes disagree with its pixels (the colour as
// drawn opaque, the weight 16 where opaque, the green step's mask): the
// indexes, or {~0} when it has none.
std::vector<uint32_t> planeFaults(const KVBlob& b) {
  // The marker ~0u makes missing planes fail a comparison with an empty vector, instead of passing
  // as a blob without faults.
  if (!b.blendPlanes) return {~0u};
  std::vector<uint32_t> faults;
  // The three planes lie one after the other with n values each: colours from 0, weights from n,
  // green masks from 2 * n.
  const uint32_t n = b.pixelByteCount / 2;
  for (uint32_t k = 0; k < n; ++k) {
    const uint16_t c = b.pixels[k];
    const bool opaque = (c & 15) == 15;
    // Spreads the 4-bit channels into 565 positions and leaves the low bits zero. Red stays in
    // place, green moves down by one and blue by three, so 0x123F becomes 0x1000 | 0x0100 | 0x0006
    // = 0x1106.
    const uint16_t colour = uint16_t((c & 0xF000) | ((c & 0x0F00) >> 1) | ((c & 0x00F0) >> 3));
    // Alpha 15 counts as weight 16, so an opaque pixel gets the full sixteen parts. Lower alphas
    // are used as they are.
    if (b.blendPlanes[k] != colour || b.blendPlanes[n + k] != (opaque ? 16 : (c & 15)) ||
        b.blendPlanes[2 * n + k] != (opaque ? 0xFFE0 : 0x07E0))
      faults.push_back(k);
  }
  return faults;
}

// Every 4444 blob of a set, masked or not, carries blend planes from its
// pixels, in a copy its own, and a tint reaches them; a 565 set has none.
TEST_F(BlobSets, BlendPlanesFollowThePixelsCopiesAndTints) {
  // The sprite 70 pixels wide is too wide for dense rows but must still have blend planes, as
  // these follow the pixel list and not the columns.
  const std::vector<kvpack::Sprite> sprites = {sprite(3, 9, 5, 1, true), sprite(4, 6, 7, 2, false),
                                               sprite(5, 70, 3, 3, true)};
  for (uint8_t format : {uint8_t(17), uint8_t(19)}) {
    SCOPED_TRACE(testing::Message() << "format " << int(format));
    Bytes res;
    std::string error;
    ASSERT_TRUE(kvpack::writeBlobSet(sprites, {format, kvpack::BlobCompression::Zlib, false}, res, error)) << error;
    KVBlobSet set;
    ASSERT_EQ(set.parse(res.data(), res.size(), 0), kKVOk);
    for (uint32_t i = 0; i < set.blobCount; ++i) {
      if (format == 17) {
        EXPECT_EQ(set.blobs[i].blendPlanes, nullptr) << i;
      } else {
        EXPECT_EQ(planeFaults(set.blobs[i]), std::vector<uint32_t>{}) << i;
      }
    }
    // A 565 set has no planes to follow, so the copy and tint part is only for 4444.
    if (format == 17) continue;
    KVBlobSet* copy = set.copy(20);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->tint(40, -20, 10, nullptr, 0), kKVOk);
    for (uint32_t i = 0; i < copy->blobCount; ++i) {
      EXPECT_NE(copy->blobs[i].blendPlanes, set.blobs[i].blendPlanes) << i;
      EXPECT_EQ(planeFaults(copy->blobs[i]), std::vector<uint32_t>{}) << i;
    }
    delete copy;
    for (uint32_t i = 0; i < set.blobCount; ++i) EXPECT_EQ(planeFaults(set.blobs[i]), std::vector<uint32_t>{}) << i;
  }
}

// Builds the blob by hand and registers nothing, so it needs no fixture. The pixels cover one
// opaque case (alpha 15) and one translucent case (alpha 4).
TEST(BlobBlendPlanes, SizesAndRefusals) {
  uint16_t pixels[] = {0x123F, 0xABC4};
  KVBlob b;
  b.active = 1;
  b.width = 2;
  b.height = 1;
  b.pixels = pixels;
  b.pixelByteCount = 4;
  b.pixelFormat = kKVBlobFormat565;
  EXPECT_EQ(KVBlobBlendPlaneBytes(b), 0);
  std::vector<uint16_t> memory(8, 0xFFFF);
  // A blob that needs no planes is a success and not an error, even with no memory offered, and
  // its pointer stays null.
  EXPECT_EQ(KVBuildBlobBlendPlanes(&b, nullptr, 0), kKVOk);
  EXPECT_EQ(b.blendPlanes, nullptr);
  b.pixelFormat = kKVBlobFormat4444;
  // Three planes of two pixels at two bytes each.
  EXPECT_EQ(KVBlobBlendPlaneBytes(b), 12);
  // Refused in turn: one byte too few, an odd address, and no blob. The refusals must leave
  // blendPlanes null, which is checked before the call that succeeds.
  EXPECT_LT(KVBuildBlobBlendPlanes(&b, memory.data(), 11), 0);
  EXPECT_LT(KVBuildBlobBlendPlanes(&b, reinterpret_cast<uint8_t*>(memory.data()) + 1, 12), 0);
  EXPECT_LT(KVBuildBlobBlendPlanes(nullptr, memory.data(), 12), 0);
  EXPECT_EQ(b.blendPlanes, nullptr);
  ASSERT_EQ(KVBuildBlobBlendPlanes(&b, memory.data(), 12), kKVOk);
  // Colours, then weights, then green masks: 0xABC4 gives 0xA000 | 0x0580 | 0x0018 = 0xA598 with
  // weight 4.
  EXPECT_EQ(std::vector<uint16_t>(b.blendPlanes, b.blendPlanes + 6),
            std::vector<uint16_t>({0x1106, 0xA598, 16, 4, 0xFFE0, 0x07E0}));
  EXPECT_EQ(planeFaults(b), std::vector<uint32_t>{});
}

TEST(BlobDense, SizesAndRefusals) {
  struct Case {
    const char* name;
    uint16_t w, h;
    bool masked;
    int64_t bytes;
  };
  // Each row costs four bytes for its bit word plus two bytes per padded column. Seventeen columns
  // pad to 32, so two rows take 2 * (4 + 64) = 136 bytes. A size of 0 means the blob gets no dense
  // rows.
  const Case cases[] = {
      {"one column", 1, 3, true, 3 * (4 + 32)},
      {"sixteen columns", 16, 2, true, 2 * (4 + 32)},
      {"seventeen columns", 17, 2, true, 2 * (4 + 64)},
      {"thirty-two columns", 32, 1, true, 4 + 64},
      {"too wide", 33, 1, true, 0},
      {"no mask", 8, 8, false, 0},
      {"no rows", 8, 0, true, 0},
      {"no columns", 0, 4, true, 0},
  };
  for (const Case& c : cases) {
    KVBlob b;
    uint8_t run = 0;
    b.width = c.w;
    b.height = c.h;
    b.hasMask = c.masked;
    b.mask = c.masked ? &run : nullptr;
    EXPECT_EQ(KVBlobDenseBytes(b), c.bytes) << c.name;
  }
  // A 4 x 1 blob drawing columns 1 and 2.
  uint8_t runs[] = {1, 2, 1};
  uint16_t pixels[] = {7, 9};
  KVBlob b;
  b.active = 1;
  b.width = 4;
  b.height = 1;
  b.hasMask = 1;
  b.mask = runs;
  b.maskByteCount = 3;
  b.pixels = pixels;
  b.pixelByteCount = 4;
  // Filled with ones so that a column the build fails to clear shows up against the zeros expected
  // below.
  std::vector<uint32_t> memory(16, 0xFFFFFFFF);
  EXPECT_EQ(KVBuildBlobDense(&b, memory.data(), 36), kKVOk);  // no spans yet: no dense rows
  EXPECT_EQ(b.denseRows, nullptr);
  std::vector<uint32_t> spans(8, 0);
  // Spans have to be built before dense rows. Without them the dense build succeeds but leaves
  // denseRows null, as the call above shows.
  ASSERT_EQ(KVBuildBlobSpans(&b, spans.data(), spans.size() * 4), kKVOk);
  // The need is 4 + 32 = 36 bytes, so 35 is refused. The next call offers enough bytes at an
  // address that is aligned to two but not to four, which the 32-bit row words don't allow.
  EXPECT_LT(KVBuildBlobDense(&b, memory.data(), 35), 0);
  EXPECT_LT(KVBuildBlobDense(&b, reinterpret_cast<uint8_t*>(memory.data()) + 2, 36), 0);
  EXPECT_EQ(b.denseRows, nullptr);
  ASSERT_EQ(KVBuildBlobDense(&b, memory.data(), 36), kKVOk);
  EXPECT_EQ(b.denseWidth, 16);
  // Columns 1 and 2 are drawn: 1 << 1 | 1 << 2 = 6.
  EXPECT_EQ(b.denseBits[0], 0x6u);
  EXPECT_EQ(std::vector<uint16_t>(b.denseRows, b.denseRows + 16),
            std::vector<uint16_t>({0, 7, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BlobSets, ZlibWithPaletteCountZeroHasRawPixels) {
  std::vector<kvpack::Sprite> sprites = {sprite(1, 3, 3, 9, false)};
  Bytes res;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet(sprites, {17, kvpack::BlobCompression::Zlib, false}, res, error));
  // Byte 14 is the palette count. Its 0 means no palette here, whereas in an uncompressed set 0
  // stands for 256 entries.
  EXPECT_EQ(res[14], 0);  // no palette: the entries follow the header at once
  EXPECT_EQ(res[15], 0);
  EXPECT_EQ(res[16], 1);  // blob id 1
  KVBlobSet set;
  ASSERT_EQ(set.parse(res.data(), res.size(), 0), kKVOk);
  // The 3 x 3 sprite without holes has nine pixels of two bytes.
  EXPECT_EQ(set.blobs[0].pixelByteCount, 18u);
}

TEST_F(BlobSets, DamagedSetsAreRefusedAtParse) {
  // Two entries, so 0 and 1 are the only valid pixel indexes in the cases below.
  Bytes palette = {1, 0, 2, 0};
  // Makes a 12-byte entry for id 5, the id looked up after each refusal. Fields are cut to their
  // low byte, so arguments must stay below 256.
  auto entry = [](uint16_t w, uint16_t h, bool mask, uint16_t maskBytes, uint16_t pixels) {
    return Bytes{0, 5, 0, uint8_t(w), 0, uint8_t(h), uint8_t(mask), 0, 0, uint8_t(maskBytes), 0, uint8_t(pixels)};
  };
  struct Bad {
    const char* name;
    Bytes r;
  };
  // The sets are mostly well formed apart from the named fault. Runs 1 and 4 make 5 columns in a
  // row of 4, runs 1 and 2 leave a row of 4 one column short, and runs 1 and 3 fill the row but
  // draw 3 pixels where the entry says 2.
  std::vector<Bad> bad = {
      {"row runs exceed the width", handMade(0, 2, palette, entry(4, 1, true, 2, 3), {1, 4, 0, 0, 0}, 1)},
      {"row runs short of the width", handMade(0, 2, palette, entry(4, 2, true, 2, 2), {1, 2, 0, 0}, 1)},
      {"drawn count differs from pixel count", handMade(0, 2, palette, entry(4, 1, true, 2, 2), {1, 3, 0, 0}, 1)},
      {"unmasked pixel count differs", handMade(0, 2, palette, entry(2, 2, false, 0, 3), {0, 0, 0}, 1)},
      {"palette index outside the palette", handMade(0, 2, palette, entry(2, 1, false, 0, 2), {0, 2}, 1)},
      {"data shorter than the entries say", handMade(0, 2, palette, entry(2, 2, false, 0, 4), {0, 1}, 1)},
      {"entries beyond the resource", handMade(0, 2, palette, entry(2, 1, false, 0, 2), {0, 1}, 3)},
      {"header only", Bytes(10, 0)},
  };
  Bytes packedBad = handMade(2, 2, palette, entry(2, 1, false, 0, 2), {0, 1, 2, 3}, 1);
  bad.push_back({"packed stream damaged", packedBad});
  for (const Bad& b : bad) {
    KVBlobSet set;
    // A refusal has to leave nothing behind: no blobs in the set and no id registered.
    EXPECT_LT(set.parse(b.r.data(), b.r.size(), 0), 0) << b.name;
    EXPECT_EQ(set.blobCount, 0) << b.name;
    EXPECT_EQ(KVGetBlob(5), nullptr) << b.name;
  }
}

TEST_F(BlobSets, UnloadingEitherSetOfASharedIdClearsIt) {
  Bytes a, b;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(5, 2, 2, 1, false), sprite(6, 2, 2, 2, false)}, {}, a, error));
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(6, 2, 2, 3, false)}, {}, b, error));
  KVBlobSet first, second;
  ASSERT_EQ(first.parse(a.data(), a.size(), 0), kKVOk);
  ASSERT_EQ(second.parse(b.data(), b.size(), 0), kKVOk);
  // The map holds one blob per id, so parsing the second set replaces the first set's blob 6.
  EXPECT_EQ(KVGetBlob(6), &second.blobs[0]);  // the later set wins
  first.unload();
  EXPECT_EQ(KVGetBlob(5), nullptr);
  EXPECT_EQ(KVGetBlob(6), nullptr);  // the earlier set's unload clears the id too

  KVBlobSet third;
  // Repeats the overlap with the unload order reversed. Parsing first again also shows that an
  // unloaded set can be reused.
  ASSERT_EQ(first.parse(a.data(), a.size(), 0), kKVOk);
  ASSERT_EQ(third.parse(b.data(), b.size(), 0), kKVOk);
  EXPECT_EQ(KVGetBlob(6), &third.blobs[0]);
  third.unload();
  // The earlier set is still loaded and has a blob 6, but the lookup does not fall back to it.
  EXPECT_EQ(KVGetBlob(6), nullptr);  // and so does the later one's
  EXPECT_EQ(KVGetBlob(5), &first.blobs[0]);
}

TEST_F(BlobSets, CopyIsIndependentAndTintClampsOffsets) {
  kvpack::Sprite black = sprite(10, 1, 1, 0, false), white = sprite(11, 1, 1, 0, false);
  // Replacing the image data gives one pure black and one pure white pixel, the two ends of the
  // range where tint offsets have to clamp.
  black.image.rgba = {0, 0, 0, 255};
  white.image.rgba = {255, 255, 255, 255};
  Bytes res;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({black, white}, {}, res, error));
  KVBlobSet set;
  ASSERT_EQ(set.parse(res.data(), res.size(), 0), kKVOk);
  KVBlobSet* copy = set.copy(20);
  ASSERT_NE(copy, nullptr);
  // The copy's blobs are numbered upwards from the given first id, in set order.
  EXPECT_EQ(KVGetBlob(20), &copy->blobs[0]);
  EXPECT_EQ(KVGetBlob(21), &copy->blobs[1]);
  ASSERT_EQ(copy->tint(127, 0, 0, nullptr, 0), kKVOk);
  // An offset of 127 is 15 in a five-bit channel, and red 15 is 0x7800.
  EXPECT_EQ(copy->blobs[0].pixels[0], 0x7800);
  EXPECT_EQ(set.blobs[0].pixels[0], 0x0000);  // source untouched
  ASSERT_EQ(copy->tint(-128, -128, -128, nullptr, 0), kKVOk);
  // An offset of -128 is -16 in five bits and -32 in six. White's 31, 63, 31 becomes 15, 31, 15,
  // which is 0x7BEF.
  EXPECT_EQ(copy->blobs[1].pixels[0], 0x7BEF);
  // Key-coloured tint: only pixels whose counterpart in the mask set is the key.
  KVBlobSet* tinted = set.copy(30);
  ASSERT_EQ(tinted->tint(0, 0, -128, &set, 0xFFFF), kKVOk);
  EXPECT_EQ(tinted->blobs[0].pixels[0], 0x0000);
  // The white pixel matches the key and only its blue drops, from 31 to 15.
  EXPECT_EQ(tinted->blobs[1].pixels[0], 0xFFEF);
  delete tinted;
  delete copy;
  EXPECT_EQ(KVGetBlob(20), nullptr);
}

TEST_F(BlobSets, ListCalls) {
  Bytes res;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(1, 2, 2, 1, true)}, {}, res, error));
  // The list keeps this pointer, so the set is made on the heap and not deleted here once it has
  // been added.
  auto* set = new KVBlobSet;
  ASSERT_EQ(set->parse(res.data(), res.size(), 0), kKVOk);
  set->setId = 900;
  ASSERT_EQ(KVAddBlobSet(set), kKVOk);
  EXPECT_EQ(KVGetBlobSet(900), set);
  EXPECT_EQ(KVLoadBlobSet(900, 0), kKVOk);  // listed already: nothing loaded
  EXPECT_EQ(KVQueryBlobSet(900, 0), kKVOk);
  EXPECT_EQ(KVQueryBlobSet(901, 0), kKVErrGeneral);
  EXPECT_EQ(KVCopyBlobSet(901, 902, 40), kKVErrResourceNotFound);
  ASSERT_EQ(KVCopyBlobSet(900, 902, 40), kKVOk);
  KVBlobSet* copy = KVGetBlobSet(902);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(KVCopyBlobSet(900, 902, 50), kKVOk);  // listed: nothing made
  EXPECT_EQ(KVGetBlob(50), nullptr);
  // The first call names a mask set that is not listed and the second a target that is not listed.
  // Both count as not found.
  EXPECT_EQ(KVTintBlobSet(900, 1, 1, 1, 903, 0), kKVErrResourceNotFound);
  EXPECT_EQ(KVTintBlobSet(904, 1, 1, 1, 0xFFFF, 0), kKVErrResourceNotFound);
  // Set 902 was copied from 900, so it has the blob count that a mask set must share with its
  // target.
  EXPECT_EQ(KVTintBlobSet(900, 1, 1, 1, 902, 0), kKVOk);
  EXPECT_EQ(KVUnloadBlobSet(902), kKVOk);
  EXPECT_EQ(KVGetBlob(40), nullptr);
  EXPECT_EQ(KVUnloadBlobSet(902), kKVErrGeneral);
  // A full list takes nothing and leaves no blob registered.
  for (int i = 0; i < KVGetBlobSetListSize() - 1; ++i) ASSERT_EQ(KVCopyBlobSet(900, int16_t(1000 + i), 2), kKVOk);
  // Set 900 holds one place and the loop has filled the others, so no place is left. Those copies
  // all start at blob id 2, which keeps id 45 free for the check that follows.
  EXPECT_EQ(KVCopyBlobSet(900, 2000, 45), kKVErrListFull);
  EXPECT_EQ(KVGetBlob(45), nullptr);
}

TEST_F(BlobSets, TintWithMaskSetOfOtherCountRefused) {
  Bytes one, two;
  std::string error;
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(1, 2, 2, 1, false)}, {}, one, error));
  ASSERT_TRUE(kvpack::writeBlobSet({sprite(2, 2, 2, 1, false), sprite(3, 2, 2, 1, false)}, {}, two, error));
  KVBlobSet a, b;
  ASSERT_EQ(a.parse(one.data(), one.size(), 0), kKVOk);
  ASSERT_EQ(b.parse(two.data(), two.size(), 0), kKVOk);
  uint16_t before = a.blobs[0].pixels[0];
  // Blobs are paired by position, so a mask set of two blobs can't serve a set of one. The refusal
  // must come before any pixel is changed.
  EXPECT_EQ(a.tint(50, 50, 50, &b, 0), kKVErrGeneral);
  EXPECT_EQ(a.blobs[0].pixels[0], before);
}

}  // namespace
