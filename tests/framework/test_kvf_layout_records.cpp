// Each gadget kind's layout record against the places its fields have in the
// delivered resources, written out here field by field: the reader, the
// writer and the layout compiler share one field table, so a test that goes
// through that table alone cannot see two fields trade places. Every byte of
// a record holds a value of its own, so each field reads a value no other
// field could.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/kv_layout_format.h"
#include "framework/kvf_layout.h"
#include "tools/layoutc/layout_compiler.h"

namespace {

// One row of the expected tables, giving a field two addresses: index picks the decoded value in a
// record's fields array, while offset and width pick its raw bytes. The tests compare what the two
// routes yield.
struct Field {
  const char* name;  // the layout source's name of the field
  int index;         // the field's place in the definition a gadget reads
  // Counted from the record's first byte, not the file's. Bytes 0 to 21 are the header common to
  // all kinds, so the tables start at 22.
  uint8_t offset;
  uint8_t width;     // 1, 2, 3 (a colour) or 4
};

// The kind number is the value at byte 2 of a record. The name labels failures and is also written
// as the gadget's kind in the layout source, so it must be spelled the way the compiler accepts.
struct Kind {
  uint8_t kind;
  const char* name;
  // The count byte of a keyboard or table is included, though not the entries it counts: the
  // keyboard's font ends with byte 29 and its key count is byte 30, which makes 31.
  uint16_t length;  // without keys or columns
  std::vector<Field> fields;
};

// Blob-id triples of the button and the spinner: left cap, middle, right cap.
std::vector<Field> buttonFields(const char* caption) {
  // Both kinds share these places and differ only in the first field's source name. A Field keeps
  // just the pointer, so the caption passed in must outlive the vector, as a string literal does.
  return {{caption, kBtnCaption, 22, 2},
          {"normalLeft", kBtnNormalLeft, 24, 2},     {"normalMiddle", kBtnNormalMiddle, 26, 2},
          {"normalRight", kBtnNormalRight, 28, 2},   {"normalAlpha", kBtnNormalAlpha, 30, 1},
          {"pressedLeft", kBtnPressedLeft, 31, 2},   {"pressedMiddle", kBtnPressedMiddle, 33, 2},
          {"pressedRight", kBtnPressedRight, 35, 2}, {"pressedAlpha", kBtnPressedAlpha, 37, 1},
          {"focusedLeft", kBtnFocusedLeft, 38, 2},   {"focusedMiddle", kBtnFocusedMiddle, 40, 2},
          {"focusedRight", kBtnFocusedRight, 42, 2}, {"focusedAlpha", kBtnFocusedAlpha, 44, 1},
          {"font", kBtnFont, 45, 2},                 {"fixedWidth", kBtnFixedWidth, 47, 2}};
}

// Each row has to tile its record from byte 22 up to its length with no gap or overlap, a count
// byte included. For the button, font takes 45 and 46 and fixedWidth 47 and 48, which ends at
// length 49. A new field therefore means a new length and shifted offsets for whatever follows it.
std::vector<Kind> kinds() {
  std::vector<Field> spinner = buttonFields("label");
  // One byte after the button's last field, hence the spinner's length of 50 against the button's
  // 49.
  spinner.push_back({"maxValue", kSpinMaxValue, 49, 1});
  return {
      {1, "button", 49, buttonFields("caption")},
      {2, "slider", 31,
       {{"track", kSldTrack, 22, 2}, {"trackAlpha", kSldTrackAlpha, 24, 1},
        {"focusedTrack", kSldFocusedTrack, 25, 2}, {"focusedTrackAlpha", kSldFocusedTrackAlpha, 27, 1},
        {"knob", kSldKnob, 28, 2}, {"step", kSldStep, 30, 1}}},
      {3, "label", 30,
       {{"text", kLblText, 22, 2}, {"fixedWidth", kLblFixedWidth, 24, 2},
        {"fixedHeight", kLblFixedHeight, 26, 2}, {"font", kLblFont, 28, 2}}},
      {4, "checkbox", 44,
       {{"caption", kChkCaption, 22, 2}, {"group", kChkGroup, 24, 2},
        {"unchecked", kChkUnchecked, 26, 2}, {"checked", kChkChecked, 28, 2},
        {"alpha", kChkAlpha, 30, 1}, {"focusedUnchecked", kChkFocusedUnchecked, 31, 2},
        {"focusedChecked", kChkFocusedChecked, 33, 2}, {"focusedAlpha", kChkFocusedAlpha, 35, 1},
        {"gap", kChkGap, 36, 2}, {"fixedWidth", kChkFixedWidth, 38, 2},
        {"fixedHeight", kChkFixedHeight, 40, 2}, {"font", kChkFont, 42, 2}}},
      {5, "textEntry", 47,
       {{"text", kTxtText, 22, 2}, {"maxLength", kTxtMaxLength, 24, 2},
        {"fieldWidth", kTxtFieldWidth, 26, 2}, {"normalLeft", kTxtNormalLeft, 28, 2},
        {"normalMiddle", kTxtNormalMiddle, 30, 2}, {"normalRight", kTxtNormalRight, 32, 2},
        {"normalAlpha", kTxtNormalAlpha, 34, 1}, {"focusedLeft", kTxtFocusedLeft, 35, 2},
        {"focusedMiddle", kTxtFocusedMiddle, 37, 2}, {"focusedRight", kTxtFocusedRight, 39, 2},
        {"focusedAlpha", kTxtFocusedAlpha, 41, 1}, {"caret", kTxtCaret, 42, 2},
        {"filter", kTxtFilter, 44, 1}, {"font", kTxtFont, 45, 2}}},
      {6, "keyboard", 31,
       {{"columns", kKbdColumns, 22, 1}, {"rows", kKbdRows, 23, 1},
        {"cellWidth", kKbdCellWidth, 24, 2}, {"cellHeight", kKbdCellHeight, 26, 2},
        {"font", kKbdFont, 28, 2}}},
      {7, "graphic", 29,
       {{"image", kGfxImage, 22, 2}, {"alpha", kGfxAlpha, 24, 1},
        {"fixedWidth", kGfxFixedWidth, 25, 2}, {"fixedHeight", kGfxFixedHeight, 27, 2}}},
      {8, "webLink", 41,
       {{"width", kUrlWidth, 22, 2}, {"font", kUrlFont, 24, 2},
        {"normalColour", kUrlNormalColour, 26, 3}, {"focusedColour", kUrlFocusedColour, 29, 3},
        {"pressedColour", kUrlPressedColour, 32, 3}, {"text", kUrlText, 35, 2},
        {"address", kUrlAddress, 37, 2}, {"altText", kUrlAltText, 39, 2}}},
      {9, "list", 58,
       {{"width", kLstWidth, 22, 2}, {"height", kLstHeight, 24, 2},
        {"frameAlpha", kLstFrameAlpha, 26, 1}, {"frameColour", kLstFrameColour, 27, 3},
        {"backgroundAlpha", kLstBackgroundAlpha, 30, 1}, {"backgroundColour", kLstBackgroundColour, 31, 3},
        {"barAlpha", kLstBarAlpha, 34, 1}, {"barColour", kLstBarColour, 35, 3},
        {"flags", kLstFlags, 38, 1}, {"minItemHeight", kLstMinItemHeight, 39, 2},
        {"arrow1", kLstArrow1, 41, 2}, {"arrow2", kLstArrow2, 43, 2},
        {"arrow3", kLstArrow3, 45, 2}, {"arrow4", kLstArrow4, 47, 2},
        {"arrowAlpha", kLstArrowAlpha, 49, 1}, {"scrollBarAlpha", kLstScrollBarAlpha, 50, 1},
        {"scrollBarColour", kLstScrollBarColour, 51, 3}, {"knobAlpha", kLstKnobAlpha, 54, 1},
        {"knobColour", kLstKnobColour, 55, 3}}},
      {10, "timer", 37,
       {{"fixedWidth", kTmrFixedWidth, 22, 2}, {"fixedHeight", kTmrFixedHeight, 24, 2},
        {"font", kTmrFont, 26, 2}, {"startValue", kTmrStartValue, 28, 4},
        {"unused", kTmrUnused, 32, 1}, {"token", kTmrToken, 33, 2},
        {"template", kTmrTemplate, 35, 2}}},
      {11, "scrollText", 55,
       {{"text", kSctText, 22, 2}, {"width", kSctWidth, 24, 2},
        {"height", kSctHeight, 26, 2}, {"font", kSctFont, 28, 2},
        {"borderAlpha", kSctBorderAlpha, 30, 1}, {"borderColour", kSctBorderColour, 31, 3},
        {"backgroundAlpha", kSctBackgroundAlpha, 34, 1}, {"backgroundColour", kSctBackgroundColour, 35, 3},
        {"arrow1", kSctArrow1, 38, 2}, {"arrow2", kSctArrow2, 40, 2},
        {"arrow3", kSctArrow3, 42, 2}, {"arrow4", kSctArrow4, 44, 2},
        {"arrowAlpha", kSctArrowAlpha, 46, 1}, {"trackAlpha", kSctTrackAlpha, 47, 1},
        {"trackColour", kSctTrackColour, 48, 3}, {"thumbAlpha", kSctThumbAlpha, 51, 1},
        {"thumbColour", kSctThumbColour, 52, 3}}},
      {12, "table", 60,
       {{"width", kTblWidth, 22, 2}, {"height", kTblHeight, 24, 2},
        {"frameAlpha", kTblFrameAlpha, 26, 1}, {"frameColour", kTblFrameColour, 27, 3},
        {"backgroundAlpha", kTblBackgroundAlpha, 30, 1}, {"backgroundColour", kTblBackgroundColour, 31, 3},
        {"barAlpha", kTblBarAlpha, 34, 1}, {"barColour", kTblBarColour, 35, 3},
        {"arrow1", kTblArrow1, 38, 2}, {"arrow2", kTblArrow2, 40, 2},
        {"arrow3", kTblArrow3, 42, 2}, {"arrow4", kTblArrow4, 44, 2},
        {"arrowAlpha", kTblArrowAlpha, 46, 1}, {"scrollBarAlpha", kTblScrollBarAlpha, 47, 1},
        {"scrollBarColour", kTblScrollBarColour, 48, 3}, {"knobAlpha", kTblKnobAlpha, 51, 1},
        {"knobColour", kTblKnobColour, 52, 3}, {"flags", kTblFlags, 55, 1},
        {"visibleRows", kTblVisibleRows, 56, 1}, {"font", kTblFont, 57, 2}}},
      {13, "spinner", 50, spinner},
  };
}

// Bytes ahead of the first record; the last of them, at 48, is set to the record count.
constexpr size_t kHeader = 49;
// More than one entry each, so a wrong distance between entries shows up in the second. Both
// counts lie below 0x20, where the fill values of a record begin.
constexpr uint8_t kKeys = 2, kColumns = 3;
// Places within the record, each the last byte before its entries: 31 - 1 for the keyboard and 60
// - 1 for the table.
constexpr size_t kKeyCountAt = 30, kColumnCountAt = 59;

// Joins width bytes, highest first: 0x36 and 0x37 give 0x3637. Width may be at most 4, and the
// caller must make sure the bytes exist, as the index is not checked.
uint32_t readBE(const std::vector<uint8_t>& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// A form of one gadget record whose every byte after the kind holds its own
// value; the keyboard has two keys and the table three columns.
std::vector<uint8_t> recordBytes(const Kind& k) {
  std::vector<uint8_t> b(kHeader, 0);
  b[48] = 1;  // one record
  // A key takes 13 bytes and a column 3, so the keyboard comes to 31 + 26 = 57 bytes and the table
  // to 60 + 9 = 69.
  size_t length = k.length + (k.kind == 6 ? 13u * kKeys : 0) + (k.kind == 12 ? 3u * kColumns : 0);
  // The longest record, 69 bytes, ends at 0x20 + 68 = 0x64, so the values never wrap round and
  // repeat.
  for (size_t i = 0; i < length; ++i) b.push_back(uint8_t(0x20 + i));
  // The kind and the counts overwrite fill values, so they must be set after the loop; the reader
  // needs real ones to find the fields and entries.
  b[kHeader + 2] = k.kind;
  if (k.kind == 6) b[kHeader + kKeyCountAt] = kKeys;
  if (k.kind == 12) b[kHeader + kColumnCountAt] = kColumns;
  return b;
}

// Decodes a hand-laid record of each kind and compares it with the raw bytes, then encodes a
// record filled from those bytes and expects the same bytes back.
TEST(LayoutRecords, EachKindsFieldsAreReadFromAndWrittenToTheirPlaces) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const std::vector<uint8_t> bytes = recordBytes(k);
    const size_t r0 = kHeader;
    KVFLayout layout;
    ASSERT_EQ(KVFReadLayout(bytes.data(), bytes.size(), layout), kKVOk);
    ASSERT_EQ(layout.records.size(), 1u);
    const KVFLayoutRecord& r = layout.records[0];
    // The common header.
    EXPECT_EQ(r.id, readBE(bytes, r0, 2));
    EXPECT_EQ(r.xMode, bytes[r0 + 3]);
    EXPECT_EQ(r.xAnchor, readBE(bytes, r0 + 4, 2));
    EXPECT_EQ(r.xValue, readBE(bytes, r0 + 6, 2));
    EXPECT_EQ(r.yMode, bytes[r0 + 8]);
    EXPECT_EQ(r.yAnchor, readBE(bytes, r0 + 9, 2));
    EXPECT_EQ(r.yValue, readBE(bytes, r0 + 11, 2));
    EXPECT_EQ(r.alignment, bytes[r0 + 13]);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(r.neighbours[n], readBE(bytes, r0 + 14 + 2 * size_t(n), 2)) << "neighbour " << n;
    // The kind's fields; together with the header they cover the record.
    std::vector<int> covered(k.length, 0);
    // Marks the common header, kind byte included, so that the tally below speaks for the whole
    // fixed part.
    for (size_t i = 0; i < 22; ++i) covered[i] = 1;
    for (const Field& f : k.fields) {
      // The slider's step, at byte 30, must read 0x3E; the web link's normalColour, at 26 and
      // three bytes wide, 0x3A3B3C.
      EXPECT_EQ(r.fields[f.index], readBE(bytes, r0 + f.offset, f.width)) << f.name;
      // Counts claims on each byte: 0 at the end means a gap in the table, 2 an overlap. A field
      // must end within the length, since covered has no room beyond it.
      for (int i = 0; i < f.width; ++i) ++covered[f.offset + size_t(i)];
    }
    // The entry count has no row in the field tables, so it is claimed by hand.
    if (k.kind == 6) ++covered[kKeyCountAt];
    if (k.kind == 12) ++covered[kColumnCountAt];
    for (size_t i = 0; i < k.length; ++i) EXPECT_EQ(covered[i], 1) << "record byte " << i;
    // Keys: column, row, character, shifted, then each image with its alpha.
    ASSERT_EQ(r.keys.size(), k.kind == 6 ? kKeys : 0u);
    for (size_t n = 0; n < r.keys.size(); ++n) {
      SCOPED_TRACE("key " + std::to_string(n));
      // Keys follow the fixed part directly: the first starts at record byte 31, the second at 44.
      const size_t at = r0 + k.length + 13 * n;
      const KVFLayoutKey& key = r.keys[n];
      EXPECT_EQ(key.column, bytes[at]);
      EXPECT_EQ(key.row, bytes[at + 1]);
      EXPECT_EQ(key.character, bytes[at + 2]);
      EXPECT_EQ(key.shifted, bytes[at + 3]);
      // Each image id takes two bytes and its alpha one, so images start at 4, 7 and 10 within the
      // key and alphas stand at 6, 9 and 12.
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(key.images[i], readBE(bytes, at + 4 + 3 * i, 2)) << "image " << i;
        EXPECT_EQ(key.alphas[i], bytes[at + 6 + 3 * i]) << "alpha " << i;
      }
    }
    // Columns: width share, alignment, flags.
    ASSERT_EQ(r.columns.size(), k.kind == 12 ? kColumns : 0u);
    for (size_t n = 0; n < r.columns.size(); ++n) {
      const size_t at = r0 + k.length + 3 * n;
      EXPECT_EQ(r.columns[n].widthShare, bytes[at]) << "column " << n;
      EXPECT_EQ(r.columns[n].alignment, bytes[at + 1]) << "column " << n;
      EXPECT_EQ(r.columns[n].flags, bytes[at + 2]) << "column " << n;
    }

    // The writer, given those values, puts each back in its place.
    KVFLayout written;
    written.header = layout.header;
    KVFLayoutRecord w;
    // Filled from the raw bytes, not copied from r, so a misplaced field in the reader cannot
    // cancel out the same mistake in the writer.
    w.id = uint16_t(readBE(bytes, r0, 2));
    w.kind = k.kind;
    w.xMode = bytes[r0 + 3];
    w.xAnchor = uint16_t(readBE(bytes, r0 + 4, 2));
    w.xValue = uint16_t(readBE(bytes, r0 + 6, 2));
    w.yMode = bytes[r0 + 8];
    w.yAnchor = uint16_t(readBE(bytes, r0 + 9, 2));
    w.yValue = uint16_t(readBE(bytes, r0 + 11, 2));
    w.alignment = bytes[r0 + 13];
    for (int n = 0; n < 4; ++n) w.neighbours[n] = uint16_t(readBE(bytes, r0 + 14 + 2 * size_t(n), 2));
    for (const Field& f : k.fields) w.fields[f.index] = readBE(bytes, r0 + f.offset, f.width);
    // These may come from the reader, because each of their values was compared with the bytes
    // above.
    w.keys = r.keys;
    w.columns = r.columns;
    written.records.push_back(w);
    std::vector<uint8_t> out;
    ASSERT_EQ(KVFWriteLayout(written, out), kKVOk);
    ASSERT_EQ(out.size(), bytes.size());
    // The sizes were asserted equal, so both indexes are valid. The file header is left out of the
    // comparison.
    for (size_t i = kHeader; i < out.size(); ++i) EXPECT_EQ(out[i], bytes[i]) << "record byte " << i - kHeader;
  }
}

// The layout source names each field; the compiled record holds the named
// value in that field's place.
TEST(LayoutRecords, EachNamedFieldOfALayoutSourceLandsInItsPlace) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    std::string gadget = R"({"id": 1, "kind": ")" + std::string(k.name) + R"(", "x": 0, "y": 0)";
    std::vector<std::pair<const Field*, uint32_t>> want;
    // Steps of 0x0101 give 0x0102, 0x0203, 0x0304: both bytes change from field to field and
    // differ from each other, so swapped fields and swapped bytes both show.
    uint32_t next = 0x0102;
    for (const Field& f : k.fields) {
      // One-byte values stay within 1 to 128: 0x0304 gives 5. A colour adds the step to a base
      // that fills its top byte: 0x0405 gives 0x102435.
      uint32_t v = f.width == 1 ? (next & 0x7F) + 1 : f.width == 3 ? 0x102030 + next : next;
      if (f.width == 3) {
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "\"#%06x\"", unsigned(v));
        gadget += ", \"" + std::string(f.name) + "\": " + rgb;
      } else {
        gadget += ", \"" + std::string(f.name) + "\": " + std::to_string(v);
      }
      // The pointer stays valid because the loop keeps the vector from kinds() alive until it
      // ends.
      want.emplace_back(&f, v);
      next += 0x0101;
    }
    if (k.kind == 12) gadget += R"(, "columns": [{"share": 100}])";
    const std::string source = R"({"formId": 900, "width": 1, "height": 1, "gadgets": [)" + gadget + "}]}";
    CompiledLayout compiled;
    std::string error;
    ASSERT_EQ(CompileLayoutSource(source, "test", compiled, error), kKVOk) << error;
    // Must stop the test when the output is short, as readBE does not check its index. It is a
    // lower bound because a table's column may follow the fields.
    ASSERT_GE(compiled.kfrm.size(), kHeader + k.length);
    for (const auto& [f, v] : want) EXPECT_EQ(readBE(compiled.kfrm, kHeader + f->offset, f->width), v) << f->name;
  }
}

}  // namespace
