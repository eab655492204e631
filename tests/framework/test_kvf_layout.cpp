/*
 * Checks the binary layout format from both sides: the writer turns a KVFLayout into bytes, the
 * reader turns bytes back, and the resolver turns a record's raw indexes and codes into a
 * GadgetDefinition. Sample records with distinct values go through writer and reader and are
 * compared as structures and as bytes. Other tests pin byte offsets, damage a good resource to see
 * it refused, and hold the field tables against the record lengths. Multi-byte values are stored
 * high byte first, after a 49-byte header that ends in the record count.
 */
#include <gtest/gtest.h>

#include "framework/kvf_layout.h"

namespace {

// Adds the field's index to a pattern for its type, so two fields of one type that trade places,
// or bytes in the wrong order, show up in a comparison.
uint32_t sampleValue(const KVFFieldInfo& f, int i) {
  switch (f.type) {
    case KVFFieldType::U8: return uint32_t(0x10 + i);
    case KVFFieldType::U16: return uint32_t(0x1200 + i);
    case KVFFieldType::U32: return uint32_t(0x12345600 + i);
    case KVFFieldType::Rgb: return uint32_t(0x102030 + i);
  }
  return 0;
}

// Fills a record for a kind that KVFGetKindInfo knows; the result is used without a null check, so
// unknown kinds must be built by hand. Kind 6 also gets 5 keys and kind 12 gets 4 columns, and the
// expected lengths and damage offsets below depend on those counts.
KVFLayoutRecord sampleRecord(uint8_t kind, uint16_t id) {
  KVFLayoutRecord r;
  r.id = id;
  r.kind = kind;
  r.xMode = 0x81;
  r.xAnchor = 7;
  r.xValue = 3;
  r.yMode = 0;
  r.yAnchor = 0;
  r.yValue = 0xFFF1;
  r.alignment = 2;
  r.neighbours[0] = 1; r.neighbours[1] = 2; r.neighbours[2] = 3; r.neighbours[3] = 4;
  const KVFKindInfo* info = KVFGetKindInfo(kind);
  for (int i = 0; i < info->fieldCount; ++i) r.fields[i] = sampleValue(info->fields[i], i);
  if (kind == 6) {
    for (int k = 0; k < 5; ++k) {
      KVFLayoutKey key;
      key.column = uint8_t(k); key.row = 1; key.character = uint8_t('a' + k); key.shifted = uint8_t('A' + k);
      key.images[0] = uint16_t(100 + k); key.images[1] = 200; key.images[2] = 300;
      key.alphas[0] = 1; key.alphas[1] = 2; key.alphas[2] = 3;
      r.keys.push_back(key);
    }
  }
  if (kind == 12) {
    for (int c = 0; c < 4; ++c) r.columns.push_back(KVFLayoutColumn{uint8_t(25), uint8_t(c % 3), uint8_t(c)});
  }
  return r;
}

// The size checks are ASSERTs because the loops after them index both lists by the first one's
// size; a mismatch leaves the function before reading past the shorter list. Only some members of
// a key are compared here; the round trip's byte comparison covers the rest.
void expectSame(const KVFLayoutRecord& a, const KVFLayoutRecord& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.xMode, b.xMode);
  EXPECT_EQ(a.xAnchor, b.xAnchor);
  EXPECT_EQ(a.xValue, b.xValue);
  EXPECT_EQ(a.yMode, b.yMode);
  EXPECT_EQ(a.yAnchor, b.yAnchor);
  EXPECT_EQ(a.yValue, b.yValue);
  EXPECT_EQ(a.alignment, b.alignment);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.neighbours[i], b.neighbours[i]);
  for (int i = 0; i < kKVFMaxKindFields; ++i) EXPECT_EQ(a.fields[i], b.fields[i]) << "field " << i;
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (size_t k = 0; k < a.keys.size(); ++k) {
    EXPECT_EQ(a.keys[k].character, b.keys[k].character);
    EXPECT_EQ(a.keys[k].images[2], b.keys[k].images[2]);
    EXPECT_EQ(a.keys[k].alphas[1], b.keys[k].alphas[1]);
  }
  ASSERT_EQ(a.columns.size(), b.columns.size());
  for (size_t c = 0; c < a.columns.size(); ++c) {
    EXPECT_EQ(a.columns[c].widthShare, b.columns[c].widthShare);
    EXPECT_EQ(a.columns[c].alignment, b.columns[c].alignment);
    EXPECT_EQ(a.columns[c].flags, b.columns[c].flags);
  }
}

// Record lengths as the format fixes them (keyboard with 5 keys, table with 4 columns).
const size_t kLengths[14] = {0, 49, 31, 30, 44, 47, 96, 29, 41, 58, 37, 55, 72, 50};

TEST(LayoutResource, RoundTripEveryKindWithExactLengths) {
  for (uint8_t kind = 1; kind <= 13; ++kind) {
    SCOPED_TRACE(int(kind));
    KVFLayout layout;
    layout.header.titleStringId = 500;
    layout.header.background = KVFRgb{1, 2, 3};
    layout.records.push_back(sampleRecord(kind, 10));
    layout.records.push_back(sampleRecord(3, 11));  // a label after it must start right behind
    std::vector<uint8_t> bytes;
    ASSERT_EQ(KVFWriteLayout(layout, bytes), kKVOk);
    EXPECT_EQ(KVFRecordLength(layout.records[0]), kLengths[kind]);
    // Header, sample record, then the 30-byte label. For kind 1 that is 49 + 49 + 30 = 128 bytes.
    ASSERT_EQ(bytes.size(), 49 + kLengths[kind] + 30);
    // The second record's header sits right after the first record.
    EXPECT_EQ(bytes[49 + kLengths[kind] + 2], 3);
    EXPECT_EQ(bytes[49 + kLengths[kind] + 1], 11);

    KVFLayout back;
    ASSERT_EQ(KVFReadLayout(bytes.data(), bytes.size(), back), kKVOk);
    EXPECT_EQ(back.recordCount, 2);
    ASSERT_EQ(back.records.size(), 2u);
    expectSame(layout.records[0], back.records[0]);
    expectSame(layout.records[1], back.records[1]);
    EXPECT_EQ(back.header.titleStringId, 500);
    EXPECT_EQ(back.header.background.g, 2);
    std::vector<uint8_t> again;
    ASSERT_EQ(KVFWriteLayout(back, again), kKVOk);
    // Writing the read layout again must give the same bytes, which also catches a value the
    // reader dropped and expectSame does not look at.
    EXPECT_EQ(again, bytes);
  }
}

// Gives header fields values whose bytes differ, so a field written at a wrong offset or low byte
// first fails here. A round trip alone would miss a mistake that reader and writer share.
TEST(LayoutResource, HeaderFieldsAtTheirOffsets) {
  KVFLayout layout;
  layout.header.framePieces[0] = 0x0102;
  layout.header.frameAlpha = 0x33;
  layout.header.titlePieces[2] = 0x0405;
  layout.header.titleFont = 0x0607;
  layout.header.titleStringId = 0x0809;
  layout.header.backgroundAlpha = 0x44;
  layout.header.background = KVFRgb{0xA1, 0xA2, 0xA3};
  layout.header.focus = KVFRgb{0xB1, 0xB2, 0xB3};
  layout.header.widthIndex = 0x0A0B;
  layout.header.heightIndex = kKVNoId;
  layout.header.menuId = 0x0C0D;
  layout.header.insetIndex = 0x0E0F;
  layout.header.focusId = 0x1011;
  std::vector<uint8_t> b;
  ASSERT_EQ(KVFWriteLayout(layout, b), kKVOk);
  ASSERT_EQ(b.size(), 49u);
  EXPECT_EQ(b[0], 0x01); EXPECT_EQ(b[1], 0x02);
  EXPECT_EQ(b[16], 0x33);
  EXPECT_EQ(b[21], 0x04); EXPECT_EQ(b[22], 0x05);
  EXPECT_EQ(b[24], 0x06); EXPECT_EQ(b[27], 0x08); EXPECT_EQ(b[28], 0x09);
  EXPECT_EQ(b[29], 0x44); EXPECT_EQ(b[30], 0xA1); EXPECT_EQ(b[32], 0xA3);
  EXPECT_EQ(b[34], 0xB1);
  EXPECT_EQ(b[37], 0x0A); EXPECT_EQ(b[40], 0xFF);
  EXPECT_EQ(b[41], 0x0C); EXPECT_EQ(b[43], 0x0E); EXPECT_EQ(b[45], 0x10);
  // With no records the count in bytes 47 and 48 is zero and the header is the whole resource.
  EXPECT_EQ(b[47], 0); EXPECT_EQ(b[48], 0);
}

TEST(LayoutResource, UnknownKindEndsTheGadgetList) {
  KVFLayout layout;
  layout.records.push_back(sampleRecord(1, 1));
  layout.records.push_back(sampleRecord(3, 2));
  KVFLayoutRecord bad;
  bad.id = 3;
  bad.kind = 14;
  layout.records.push_back(bad);
  layout.records.push_back(sampleRecord(3, 4));
  std::vector<uint8_t> b;
  ASSERT_EQ(KVFWriteLayout(layout, b), kKVOk);
  KVFLayout back;
  ASSERT_EQ(KVFReadLayout(b.data(), b.size(), back), kKVOk);
  // recordCount keeps the announced 4 while only the two records before the unknown kind are read,
  // and the valid one after it is lost too. Loops over gadgets must therefore go by
  // records.size().
  EXPECT_EQ(back.recordCount, 4);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0].id, 1);
  EXPECT_EQ(back.records[1].id, 2);
}

TEST(LayoutResource, DamagedResourcesAreRefused) {
  KVFLayout layout;
  layout.records.push_back(sampleRecord(1, 1));
  layout.records.push_back(sampleRecord(6, 2));
  layout.records.push_back(sampleRecord(12, 3));
  std::vector<uint8_t> good;
  ASSERT_EQ(KVFWriteLayout(layout, good), kKVOk);
  KVFLayout back;
  // Every truncation is refused, never read past the end.
  for (size_t n = 0; n < good.size(); ++n) {
    // Some cuts fall exactly between records: at 98 bytes the header and the first record are
    // whole, yet the count still says 3. The read must fail and hand back no partial list.
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    KVFLayoutError err;
    EXPECT_EQ(KVFReadLayout(cut.data(), cut.size(), back, &err), kKVErrFormatRefused) << n;
    EXPECT_FALSE(err.what.empty());
    EXPECT_TRUE(back.records.empty());
  }
  // A key count that does not fit.
  std::vector<uint8_t> keys = good;
  // The keyboard starts at 49 + 49 = 98 and its key count is byte 30 of the record. A key takes 13
  // bytes, so 200 keys would need 2600 bytes in a resource of 266.
  keys[49 + 49 + 30] = 200;
  KVFLayoutError err;
  EXPECT_EQ(KVFReadLayout(keys.data(), keys.size(), back, &err), kKVErrFormatRefused);
  EXPECT_NE(err.what.find("key"), std::string::npos);
  // A column count that does not fit.
  std::vector<uint8_t> cols = good;
  // The table is the last record, with its column count at byte 59. A column takes 3 bytes, so a
  // fifth one would end 3 bytes past the resource.
  cols[49 + 49 + 96 + 59] = 5;
  EXPECT_EQ(KVFReadLayout(cols.data(), cols.size(), back, &err), kKVErrFormatRefused);
  EXPECT_NE(err.what.find("column"), std::string::npos);
  // A count announcing more records than there are.
  std::vector<uint8_t> more = good;
  more[48] = 4;
  EXPECT_EQ(KVFReadLayout(more.data(), more.size(), back), kKVErrFormatRefused);
  EXPECT_EQ(KVFReadLayout(nullptr, 0, back), kKVErrFormatRefused);
}

// Stands in for the form's services: only string 7 has text, the palette answers 42 whatever the
// colour, and indexes reported as bad are collected in order for the test to compare.
struct TestResolver : KVFLayoutResolver {
  std::vector<uint16_t> bad;
  void badIndex(uint16_t i) override { bad.push_back(i); }
  std::u16string getString(uint16_t id) override { return id == 7 ? u"Seven" : u""; }
  uint8_t paletteColour(uint8_t, uint8_t, uint8_t) override { return 42; }
};

TEST(LayoutResource, ResolutionOfPlacementsAndFields) {
  const int16_t table[] = {0, 10, 20, 30, 40, 50};
  TestResolver res;
  res.table = table;
  res.tableSize = 6;

  KVFLayoutRecord r;
  r.id = 5;
  r.kind = 1;
  r.xMode = 0x82;  // anchored, alignment 2
  r.xAnchor = 9;
  r.xValue = 3;
  r.yValue = 0xFFF1;  // half the content height
  r.alignment = 7;    // unknown alignment reads as left
  r.fields[kBtnCaption] = 7;
  r.fields[kBtnFixedWidth] = kKVNoId;
  GadgetDefinition d;
  // The arguments after the record are the content's width and height, then inset, focus colour
  // and focus alpha. Being anchored, x puts table[3] = 30 in its offset and leaves its value 0.
  KVFResolveRecord(res, r, 200, 0, 4, 0x1234, 99, d);
  EXPECT_EQ(d.x.anchored, 1);
  EXPECT_EQ(d.x.anchorAlignment, 2);
  EXPECT_EQ(d.x.anchorId, 9);
  EXPECT_EQ(d.x.value, 0);
  EXPECT_EQ(d.x.offset, 30);
  EXPECT_EQ(d.y.anchored, 0);
  EXPECT_EQ(d.y.value, 0);  // a form fitting its gadgets has height 0 while reading
  EXPECT_EQ(d.alignment, 0u);
  EXPECT_EQ(d.inset, 4);
  EXPECT_EQ(d.focusColour, 0x1234);
  EXPECT_EQ(d.focusAlpha, 99);
  EXPECT_EQ(std::u16string(d.text(kBtnCaption)), u"Seven");
  EXPECT_EQ(d.u16(kBtnFixedWidth), kKVNoId);

  r.xMode = 0;
  r.xValue = 0xFFF2;
  r.yValue = 0xFFF1;
  r.fields[kBtnCaption] = 8;  // an empty string gives no text
  r.fields[kBtnFixedWidth] = 4;
  // The same definition is filled again, so the earlier caption must not survive. 0xFFF2 gives the
  // full width, 200, and 0xFFF1 half of the height, 60 / 2 = 30; neither is looked up in the
  // table.
  KVFResolveRecord(res, r, 200, 60, 0, 0, 0, d);
  EXPECT_EQ(d.x.value, 200);
  EXPECT_EQ(d.y.value, 30);
  EXPECT_EQ(d.text(kBtnCaption), nullptr);
  EXPECT_EQ(d.u16(kBtnFixedWidth), 40);

  // Indexes outside the table are reported and read as 0.
  r.xValue = 6;
  r.fields[kBtnFixedWidth] = 1000;
  KVFResolveRecord(res, r, 200, 60, 0, 0, 0, d);
  EXPECT_EQ(d.x.value, 0);
  EXPECT_EQ(d.u16(kBtnFixedWidth), 0);
  // Just these two over all three calls: the special codes and kKVNoId must not be reported as bad
  // indexes.
  EXPECT_EQ(res.bad, (std::vector<uint16_t>{6, 1000}));

  // Conversions: index or zero, colours, palette colours, columns reversed.
  KVFLayoutRecord c;
  c.kind = 4;
  c.fields[kChkGap] = kKVNoId;
  GadgetDefinition dc;
  KVFResolveRecord(res, c, 0, 0, 0, 0, 0, dc);
  // The gap turns kKVNoId into 0, whereas the button's fixed width above passes it through
  // unchanged.
  EXPECT_EQ(dc.u16(kChkGap), 0);
  KVFLayoutRecord l;
  l.kind = 9;
  l.fields[kLstFrameColour] = 0xFF0000;
  KVFResolveRecord(res, l, 0, 0, 0, 0, 0, dc);
  // 24-bit red becomes 16-bit 5-6-5: 0xFF keeps its top five bits, 31, and 31 << 11 is 0xF800.
  EXPECT_EQ(dc.u16(kLstFrameColour), 0xF800);
  KVFLayoutRecord u;
  u.kind = 8;
  KVFResolveRecord(res, u, 0, 0, 0, 0, 0, dc);
  EXPECT_EQ(dc.u8(kUrlNormalColour), 42);
  KVFLayoutRecord t = sampleRecord(12, 1);
  KVFResolveRecord(res, t, 0, 0, 0, 0, 0, dc);
  ASSERT_EQ(dc.columns.size(), 4u);
  // sampleRecord gave the column at index 3 the flags 3, so it has kept its place.
  EXPECT_EQ(dc.columns[3].flags, 3);
  EXPECT_EQ(dc.columns[3].widthShare, 25);
}

TEST(LayoutResource, WriterRefusesCountsThatDoNotFit) {
  KVFLayout layout;
  KVFLayoutRecord r = sampleRecord(6, 1);
  // The count is a single byte, so 255 is the most it can hold; 256 would be stored as 0.
  r.keys.resize(256);
  layout.records.push_back(r);
  std::vector<uint8_t> b;
  EXPECT_EQ(KVFWriteLayout(layout, b), kKVErrFormatRefused);
}

}  // namespace

namespace {
// The field tables tile each record: fields back to back from byte 22 up to
// the fixed length (the keyboard's and table's counts take the last byte).
TEST(LayoutResource, FieldTablesTileTheRecords) {
  for (uint8_t kind = 1; kind <= 13; ++kind) {
    const KVFKindInfo* info = KVFGetKindInfo(kind);
    size_t at = 22;
    for (int i = 0; i < info->fieldCount; ++i) {
      EXPECT_EQ(info->fields[i].offset, at) << info->typeName << " " << info->fields[i].name;
      at += KVFFieldWidth(info->fields[i].type);
    }
    const size_t countByte = (kind == 6 || kind == 12) ? 1 : 0;
    // For the keyboard the fields end at byte 30, the count takes that byte and the fixed length
    // is 31; its 5 keys of 13 bytes bring the sample to 96.
    EXPECT_EQ(at + countByte, info->fixedLength) << info->typeName;
    EXPECT_LE(info->fieldCount, kKVFMaxKindFields);
  }
}
}  // namespace

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
TEST(LayoutResource, FuzzSeedsAreReadable) {
  const std::filesystem::path dir = std::filesystem::path(KV_SOURCE_DIR) / "fuzz/corpus/layout";
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KVFLayout layout;
    EXPECT_EQ(KVFReadLayout(b.data(), b.size(), layout), kKVOk) << e.path();
    ++n;
  }
  // Without a minimum the test would pass on an empty directory, having read nothing.
  EXPECT_GE(n, 3);
}
}  // namespace
