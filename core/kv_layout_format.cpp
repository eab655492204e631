/*
 * Converts a form layout between its packed bytes and KVFLayout. One table per gadget kind gives
 * the place and width of its fields, and kKinds joins these tables with names and fixed lengths.
 * The reader takes the 49-byte header, then walks the records, using each kind byte to find the
 * table and the length that leads to the next record. The writer takes the same steps in reverse
 * and derives the counts from the vectors. Field values pass through raw: the conversion column is
 * carried in the tables but not applied by the reader or writer here.
 */
#include "core/kv_layout_format.h"

#include <cstring>

#include "core/kv_bytes.h"

namespace {

using T = KVFFieldType;
using C = KVFFieldConv;

// clang-format off
const KVFFieldInfo kButtonFields[] = {
  {"caption", 22, T::U16, C::String},
  {"normalLeft", 24, T::U16, C::Blob}, {"normalMiddle", 26, T::U16, C::Blob},
  {"normalRight", 28, T::U16, C::Blob}, {"normalAlpha", 30, T::U8, C::Plain},
  {"pressedLeft", 31, T::U16, C::Blob}, {"pressedMiddle", 33, T::U16, C::Blob},
  {"pressedRight", 35, T::U16, C::Blob}, {"pressedAlpha", 37, T::U8, C::Plain},
  {"focusedLeft", 38, T::U16, C::Blob}, {"focusedMiddle", 40, T::U16, C::Blob},
  {"focusedRight", 42, T::U16, C::Blob}, {"focusedAlpha", 44, T::U8, C::Plain},
  {"font", 45, T::U16, C::Plain}, {"fixedWidth", 47, T::U16, C::IndexOrNone},
};
// The first fifteen rows must stay equal to the button's, row for row, because the kBtn indexes
// serve both kinds. The extra maxValue byte at offset 49 makes the record 50 bytes long instead of
// 49.
const KVFFieldInfo kSpinnerFields[] = {
  {"label", 22, T::U16, C::String},
  {"normalLeft", 24, T::U16, C::Blob}, {"normalMiddle", 26, T::U16, C::Blob},
  {"normalRight", 28, T::U16, C::Blob}, {"normalAlpha", 30, T::U8, C::Plain},
  {"pressedLeft", 31, T::U16, C::Blob}, {"pressedMiddle", 33, T::U16, C::Blob},
  {"pressedRight", 35, T::U16, C::Blob}, {"pressedAlpha", 37, T::U8, C::Plain},
  {"focusedLeft", 38, T::U16, C::Blob}, {"focusedMiddle", 40, T::U16, C::Blob},
  {"focusedRight", 42, T::U16, C::Blob}, {"focusedAlpha", 44, T::U8, C::Plain},
  {"font", 45, T::U16, C::Plain}, {"fixedWidth", 47, T::U16, C::IndexOrNone},
  {"maxValue", 49, T::U8, C::Plain},
};
// Rows follow each other without gaps, starting at 22, right after the common header. The knob at
// 28 takes two bytes, so step sits at 30 and the record ends at 31, which is the fixed length
// given in kKinds.
const KVFFieldInfo kSliderFields[] = {
  {"track", 22, T::U16, C::Blob}, {"trackAlpha", 24, T::U8, C::Plain},
  {"focusedTrack", 25, T::U16, C::Blob}, {"focusedTrackAlpha", 27, T::U8, C::Plain},
  {"knob", 28, T::U16, C::Blob}, {"step", 30, T::U8, C::Plain},
};
// A row's position is also its slot in KVFLayoutRecord::fields and must match the enum in the
// header: font is the fourth row, so it is read into fields[3], which is kLblFont. Inserting or
// moving a row means changing the enum too.
const KVFFieldInfo kLabelFields[] = {
  {"text", 22, T::U16, C::String}, {"fixedWidth", 24, T::U16, C::IndexOrNone},
  {"fixedHeight", 26, T::U16, C::IndexOrNone}, {"font", 28, T::U16, C::Plain},
};
// The gap is the one field with IndexOrZero: a stored 0xFFFF stands for no gap, whereas in the
// fixed sizes it stays 0xFFFF.
const KVFFieldInfo kCheckboxFields[] = {
  {"caption", 22, T::U16, C::String}, {"group", 24, T::U16, C::Plain},
  {"unchecked", 26, T::U16, C::Blob}, {"checked", 28, T::U16, C::Blob},
  {"alpha", 30, T::U8, C::Plain}, {"focusedUnchecked", 31, T::U16, C::Blob},
  {"focusedChecked", 33, T::U16, C::Blob}, {"focusedAlpha", 35, T::U8, C::Plain},
  {"gap", 36, T::U16, C::IndexOrZero}, {"fixedWidth", 38, T::U16, C::IndexOrNone},
  {"fixedHeight", 40, T::U16, C::IndexOrNone}, {"font", 42, T::U16, C::Plain},
};
const KVFFieldInfo kTextEntryFields[] = {
  {"text", 22, T::U16, C::String}, {"maxLength", 24, T::U16, C::Plain},
  {"fieldWidth", 26, T::U16, C::Index},
  {"normalLeft", 28, T::U16, C::Blob}, {"normalMiddle", 30, T::U16, C::Blob},
  {"normalRight", 32, T::U16, C::Blob}, {"normalAlpha", 34, T::U8, C::Plain},
  {"focusedLeft", 35, T::U16, C::Blob}, {"focusedMiddle", 37, T::U16, C::Blob},
  {"focusedRight", 39, T::U16, C::Blob}, {"focusedAlpha", 41, T::U8, C::Plain},
  {"caret", 42, T::U16, C::Blob}, {"filter", 44, T::U8, C::Plain},
  {"font", 45, T::U16, C::Plain},
};
// The rows cover bytes 22 to 29. The fixed part is one byte longer, because the key count at
// offset 30 has no row and is handled by hand.
const KVFFieldInfo kKeyboardFields[] = {
  {"columns", 22, T::U8, C::Plain}, {"rows", 23, T::U8, C::Plain},
  {"cellWidth", 24, T::U16, C::Index}, {"cellHeight", 26, T::U16, C::Index},
  {"font", 28, T::U16, C::Plain},
};
const KVFFieldInfo kGraphicFields[] = {
  {"image", 22, T::U16, C::Blob}, {"alpha", 24, T::U8, C::Plain},
  {"fixedWidth", 25, T::U16, C::IndexOrNone}, {"fixedHeight", 27, T::U16, C::IndexOrNone},
};
const KVFFieldInfo kUrlFields[] = {
  {"width", 22, T::U16, C::IndexOrNone}, {"font", 24, T::U16, C::Plain},
  {"normalColour", 26, T::Rgb, C::Palette}, {"focusedColour", 29, T::Rgb, C::Palette},
  {"pressedColour", 32, T::Rgb, C::Palette}, {"text", 35, T::U16, C::String},
  {"address", 37, T::U16, C::String}, {"altText", 39, T::U16, C::String},
};
// Here flags sits at 38, ahead of the arrows, while the table kind keeps its flags at 55. The two
// records look alike but their offsets and slots cannot be interchanged.
const KVFFieldInfo kListFields[] = {
  {"width", 22, T::U16, C::Index}, {"height", 24, T::U16, C::Index},
  {"frameAlpha", 26, T::U8, C::Plain}, {"frameColour", 27, T::Rgb, C::Colour},
  {"backgroundAlpha", 30, T::U8, C::Plain}, {"backgroundColour", 31, T::Rgb, C::Colour},
  {"barAlpha", 34, T::U8, C::Plain}, {"barColour", 35, T::Rgb, C::Colour},
  {"flags", 38, T::U8, C::Plain}, {"minItemHeight", 39, T::U16, C::IndexOrNone},
  {"arrow1", 41, T::U16, C::Blob}, {"arrow2", 43, T::U16, C::Blob},
  {"arrow3", 45, T::U16, C::Blob}, {"arrow4", 47, T::U16, C::Blob},
  {"arrowAlpha", 49, T::U8, C::Plain}, {"scrollBarAlpha", 50, T::U8, C::Plain},
  {"scrollBarColour", 51, T::Rgb, C::Colour}, {"knobAlpha", 54, T::U8, C::Plain},
  {"knobColour", 55, T::Rgb, C::Colour},
};
// startValue is the one four-byte field. The unused byte still has a row, so reading and rewriting
// a timer keeps its value and the slots after it keep their numbers.
const KVFFieldInfo kTimerFields[] = {
  {"fixedWidth", 22, T::U16, C::IndexOrNone}, {"fixedHeight", 24, T::U16, C::IndexOrNone},
  {"font", 26, T::U16, C::Plain}, {"startValue", 28, T::U32, C::Plain},
  {"unused", 32, T::U8, C::Plain}, {"token", 33, T::U16, C::String},
  {"template", 35, T::U16, C::String},
};
const KVFFieldInfo kScrollTextFields[] = {
  {"text", 22, T::U16, C::String}, {"width", 24, T::U16, C::IndexOrNone},
  {"height", 26, T::U16, C::IndexOrNone}, {"font", 28, T::U16, C::Plain},
  {"borderAlpha", 30, T::U8, C::Plain}, {"borderColour", 31, T::Rgb, C::Colour},
  {"backgroundAlpha", 34, T::U8, C::Plain}, {"backgroundColour", 35, T::Rgb, C::Colour},
  {"arrow1", 38, T::U16, C::Blob}, {"arrow2", 40, T::U16, C::Blob},
  {"arrow3", 42, T::U16, C::Blob}, {"arrow4", 44, T::U16, C::Blob},
  {"arrowAlpha", 46, T::U8, C::Plain}, {"trackAlpha", 47, T::U8, C::Plain},
  {"trackColour", 48, T::Rgb, C::Colour}, {"thumbAlpha", 51, T::U8, C::Plain},
  {"thumbColour", 52, T::Rgb, C::Colour},
};
// This is the longest table with 20 rows. A record holds kKVFMaxKindFields, 24, values, and the
// loops over fieldCount do not check that limit, so a kind that outgrows it needs the constant
// raised first.
const KVFFieldInfo kTableFields[] = {
  {"width", 22, T::U16, C::Index}, {"height", 24, T::U16, C::Index},
  {"frameAlpha", 26, T::U8, C::Plain}, {"frameColour", 27, T::Rgb, C::Colour},
  {"backgroundAlpha", 30, T::U8, C::Plain}, {"backgroundColour", 31, T::Rgb, C::Colour},
  {"barAlpha", 34, T::U8, C::Plain}, {"barColour", 35, T::Rgb, C::Colour},
  {"arrow1", 38, T::U16, C::Blob}, {"arrow2", 40, T::U16, C::Blob},
  {"arrow3", 42, T::U16, C::Blob}, {"arrow4", 44, T::U16, C::Blob},
  {"arrowAlpha", 46, T::U8, C::Plain}, {"scrollBarAlpha", 47, T::U8, C::Plain},
  {"scrollBarColour", 48, T::Rgb, C::Colour}, {"knobAlpha", 51, T::U8, C::Plain},
  {"knobColour", 52, T::Rgb, C::Colour}, {"flags", 55, T::U8, C::Plain},
  {"visibleRows", 56, T::U8, C::Plain}, {"font", 57, T::U16, C::Plain},
};

// The row count comes from sizeof, so f has to be the array itself; a pointer would give a wrong
// count.
#define KVF_KIND(k, type, src, len, f) {k, type, src, len, f, int(sizeof(f) / sizeof(f[0]))}
// The order matters: KVFGetKindInfo finds a kind at index kind - 1, so kind 6 must be the sixth
// entry. Each fixed length must reach the end of the last field, as the reader's bounds check
// rests on it.
const KVFKindInfo kKinds[13] = {
  KVF_KIND(1, "gdtButton", "button", 49, kButtonFields),
  KVF_KIND(2, "gdtSdrbr", "slider", 31, kSliderFields),
  KVF_KIND(3, "gdtLbl", "label", 30, kLabelFields),
  KVF_KIND(4, "gdtChkBox", "checkbox", 44, kCheckboxFields),
  KVF_KIND(5, "gdtTxtEnt", "textEntry", 47, kTextEntryFields),
  KVF_KIND(6, "gdtKybd", "keyboard", 31, kKeyboardFields),
  KVF_KIND(7, "gdtGrphc", "graphic", 29, kGraphicFields),
  KVF_KIND(8, "gdtURL", "webLink", 41, kUrlFields),
  KVF_KIND(9, "gdtLst", "list", 58, kListFields),
  KVF_KIND(10, "gdtTmr", "timer", 37, kTimerFields),
  KVF_KIND(11, "gdtSclTxt", "scrollText", 55, kScrollTextFields),
  KVF_KIND(12, "gdtTable", "table", 60, kTableFields),
  KVF_KIND(13, "gdtSpinner", "spinner", 50, kSpinnerFields),
};
#undef KVF_KIND
// clang-format on

constexpr size_t kKeyCountOffset = 30;
// The column count is the last byte of the table's 60-byte fixed part, right after the font at 57
// and 58. Like the key count, it is absent from the field table, so the reader and the writer each
// treat it separately.
constexpr size_t kColumnCountOffset = 59;

KVFRgb getRgb(const uint8_t* p) { return KVFRgb{p[0], p[1], p[2]}; }
void putRgb(uint8_t* p, KVFRgb c) { p[0] = c.r; p[1] = c.g; p[2] = c.b; }

// Widens a field of any type to 32 bits. It does no bounds check; the caller must have made sure
// that the kind's fixed length is present. Colour bytes 0x11, 0x22, 0x33 give 0x112233.
uint32_t readField(const uint8_t* rec, const KVFFieldInfo& f) {
  const uint8_t* p = rec + f.offset;
  switch (f.type) {
    case T::U8: return p[0];
    case T::U16: return KVReadBE16(p);
    case T::U32: return KVReadBE32(p);
    case T::Rgb: return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  return 0;
}

// The inverse of readField. Bits that do not fit the field's width are dropped, so a value of 300
// in a U8 field is stored as 44.
void writeField(uint8_t* rec, const KVFFieldInfo& f, uint32_t v) {
  uint8_t* p = rec + f.offset;
  switch (f.type) {
    case T::U8: p[0] = uint8_t(v); break;
    case T::U16: KVWriteBE16(p, uint16_t(v)); break;
    case T::U32: KVWriteBE32(p, v); break;
    case T::Rgb: p[0] = uint8_t(v >> 16); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v); break;
  }
}

// Returns the refusal status itself, so a caller can report and leave in one statement. The reader
// passes the start of the offending record as the offset, not the exact byte where the data ran
// out. On success the error object is left untouched.
KVStatus refuse(KVFLayoutError* error, size_t offset, const char* what) {
  if (error) {
    error->offset = offset;
    error->what = what;
  }
  return kKVErrFormatRefused;
}

}  // namespace

// Gives the stored size in bytes, which for a colour is 3 although its value occupies a 32-bit
// slot. A value outside the enum gives 0.
size_t KVFFieldWidth(KVFFieldType t) {
  switch (t) {
    case T::U8: return 1;
    case T::U16: return 2;
    case T::U32: return 4;
    case T::Rgb: return 3;
  }
  return 0;
}

const KVFKindInfo* KVFGetKindInfo(uint8_t kind) {
  // Kind 0 must be rejected here, since kind - 1 would index before the array. The upper bound has
  // to grow together with kKinds.
  if (kind < 1 || kind > 13) return nullptr;
  return &kKinds[kind - 1];
}

// Compares exactly, including case, with the readable name and not the type name: "webLink" finds
// kind 8, "gdtURL" finds nothing and gives nullptr. The result points into the static table, so it
// stays valid and must not be freed.
const KVFKindInfo* KVFFindKindBySourceName(const std::string& name) {
  for (const auto& k : kKinds)
    if (name == k.sourceName) return &k;
  return nullptr;
}

// The writer sizes its buffer with this. A keyboard with 3 keys takes 31 + 3 * 13 = 70 bytes, and
// a table with 4 columns 60 + 4 * 3 = 72. Keys or columns held by a record of another kind do not
// count.
size_t KVFRecordLength(const KVFLayoutRecord& record) {
  const KVFKindInfo* info = KVFGetKindInfo(record.kind);
  if (!info) return kKVFGadgetHeaderSize;
  if (record.kind == 6) return info->fixedLength + kKVFKeyRecordSize * record.keys.size();
  if (record.kind == 12) return info->fixedLength + kKVFColumnRecordSize * record.columns.size();
  return info->fixedLength;
}

KVStatus KVFReadLayout(const uint8_t* data, size_t size, KVFLayout& out, KVFLayoutError* error) {
  // Cleared before the first check and filled only by the move at the end, so a refused resource
  // leaves an empty layout rather than a partial one.
  out = KVFLayout{};
  if (!data || size < kKVFLayoutHeaderSize) return refuse(error, 0, "header shorter than 49 bytes");
  KVFLayout layout;
  KVFLayoutHeader& h = layout.header;
  const uint8_t* p = data;
  for (int i = 0; i < 8; ++i) h.framePieces[i] = KVReadBE16(p + 2 * i);
  h.frameAlpha = p[16];
  for (int i = 0; i < 3; ++i) h.titlePieces[i] = KVReadBE16(p + 17 + 2 * i);
  h.titleAlpha = p[23];
  h.titleFont = KVReadBE16(p + 24);
  h.titleTextAlpha = p[26];
  h.titleStringId = KVReadBE16(p + 27);
  h.backgroundAlpha = p[29];
  h.background = getRgb(p + 30);
  h.focusAlpha = p[33];
  h.focus = getRgb(p + 34);
  h.widthIndex = KVReadBE16(p + 37);
  h.heightIndex = KVReadBE16(p + 39);
  h.menuId = KVReadBE16(p + 41);
  h.insetIndex = KVReadBE16(p + 43);
  h.focusId = KVReadBE16(p + 45);
  layout.recordCount = KVReadBE16(p + 47);

  size_t pos = kKVFLayoutHeaderSize;
  for (uint16_t n = 0; n < layout.recordCount; ++n) {
    // Three bytes are enough to reach the kind, which decides how much more is needed. The
    // subtraction cannot wrap, because pos advances only over bytes already checked against size.
    if (size - pos < 3) return refuse(error, pos, "gadget record runs past the end");
    const uint8_t kind = data[pos + 2];
    const KVFKindInfo* info = KVFGetKindInfo(kind);
    // Without a known kind there is no length, so the next record cannot be located. This still
    // ends in kKVOk, with recordCount larger than records.size().
    if (!info) break;  // an unknown kind ends the gadget list
    if (size - pos < info->fixedLength) return refuse(error, pos, "gadget record runs past the end");
    const uint8_t* rec = data + pos;
    size_t length = info->fixedLength;
    // A fresh record each time keeps unused field slots at 0 and the key and column lists empty
    // for the kinds that have none.
    KVFLayoutRecord r;
    r.id = KVReadBE16(rec);
    r.kind = kind;
    r.xMode = rec[3];
    r.xAnchor = KVReadBE16(rec + 4);
    r.xValue = KVReadBE16(rec + 6);
    r.yMode = rec[8];
    r.yAnchor = KVReadBE16(rec + 9);
    r.yValue = KVReadBE16(rec + 11);
    r.alignment = rec[13];
    for (int i = 0; i < 4; ++i) r.neighbours[i] = KVReadBE16(rec + 14 + 2 * i);
    for (int i = 0; i < info->fieldCount; ++i) r.fields[i] = readField(rec, info->fields[i]);
    if (kind == 6) {
      const size_t keys = rec[kKeyCountOffset];
      // Checks that all keys fit before any memory is reserved or read. With 38 bytes left, 38 /
      // 13 = 2, so a count of 3 is refused; 39 bytes would do. The fixed part was checked above,
      // so the subtraction cannot wrap.
      if ((size - pos - length) / kKVFKeyRecordSize < keys)
        return refuse(error, pos, "keyboard key count does not fit");
      r.keys.resize(keys);
      for (size_t k = 0; k < keys; ++k) {
        const uint8_t* kp = rec + length + k * kKVFKeyRecordSize;
        KVFLayoutKey& key = r.keys[k];
        key.column = kp[0]; key.row = kp[1]; key.character = kp[2]; key.shifted = kp[3];
        // After four single bytes come three groups of a two-byte image and a one-byte alpha,
        // starting at 4, 7 and 10. That makes 13 bytes, which the struct splits into two arrays.
        key.images[0] = KVReadBE16(kp + 4); key.alphas[0] = kp[6];
        key.images[1] = KVReadBE16(kp + 7); key.alphas[1] = kp[9];
        key.images[2] = KVReadBE16(kp + 10); key.alphas[2] = kp[12];
      }
      // The keys belong to the record's length; without this the next record would be looked for
      // inside them.
      length += keys * kKVFKeyRecordSize;
    } else if (kind == 12) {
      const size_t cols = rec[kColumnCountOffset];
      if ((size - pos - length) / kKVFColumnRecordSize < cols)
        return refuse(error, pos, "table column count does not fit");
      r.columns.resize(cols);
      for (size_t c = 0; c < cols; ++c) {
        const uint8_t* cp = rec + length + c * kKVFColumnRecordSize;
        r.columns[c] = KVFLayoutColumn{cp[0], cp[1], cp[2]};
      }
      length += cols * kKVFColumnRecordSize;
    }
    layout.records.push_back(std::move(r));
    pos += length;
  }
  // Bytes left after the last record are not looked at and cause no error.
  out = std::move(layout);
  return kKVOk;
}

// Checks all counts before producing output, so a refusal leaves out empty. Rewriting a layout
// that was read gives the bytes of the records it holds, without anything that followed them.
KVStatus KVFWriteLayout(const KVFLayout& layout, std::vector<uint8_t>& out) {
  out.clear();
  if (layout.records.size() > 0xFFFF) return kKVErrFormatRefused;
  // Both counts are stored in one byte, where 256 would turn into 0. The check covers every
  // record, whatever its kind.
  for (const auto& r : layout.records)
    if (r.keys.size() > 255 || r.columns.size() > 255) return kKVErrFormatRefused;
  const KVFLayoutHeader& h = layout.header;
  out.assign(kKVFLayoutHeaderSize, 0);
  uint8_t* p = out.data();
  for (int i = 0; i < 8; ++i) KVWriteBE16(p + 2 * i, h.framePieces[i]);
  p[16] = h.frameAlpha;
  for (int i = 0; i < 3; ++i) KVWriteBE16(p + 17 + 2 * i, h.titlePieces[i]);
  p[23] = h.titleAlpha;
  KVWriteBE16(p + 24, h.titleFont);
  p[26] = h.titleTextAlpha;
  KVWriteBE16(p + 27, h.titleStringId);
  p[29] = h.backgroundAlpha;
  putRgb(p + 30, h.background);
  p[33] = h.focusAlpha;
  putRgb(p + 34, h.focus);
  KVWriteBE16(p + 37, h.widthIndex);
  KVWriteBE16(p + 39, h.heightIndex);
  KVWriteBE16(p + 41, h.menuId);
  KVWriteBE16(p + 43, h.insetIndex);
  KVWriteBE16(p + 45, h.focusId);
  // Uses the real number of records and ignores layout.recordCount, which may be larger after a
  // list that ended early.
  KVWriteBE16(p + 47, uint16_t(layout.records.size()));

  for (const auto& r : layout.records) {
    // Kept as an offset because the resize below may move the buffer. For the same reason rec is
    // taken anew for each record, and p must not be used from here on.
    const size_t start = out.size();
    const KVFKindInfo* info = KVFGetKindInfo(r.kind);
    out.resize(start + KVFRecordLength(r), 0);
    uint8_t* rec = out.data() + start;
    KVWriteBE16(rec, r.id);
    rec[2] = r.kind;
    rec[3] = r.xMode;
    KVWriteBE16(rec + 4, r.xAnchor);
    KVWriteBE16(rec + 6, r.xValue);
    rec[8] = r.yMode;
    KVWriteBE16(rec + 9, r.yAnchor);
    KVWriteBE16(rec + 11, r.yValue);
    rec[13] = r.alignment;
    for (int i = 0; i < 4; ++i) KVWriteBE16(rec + 14 + 2 * i, r.neighbours[i]);
    // The buffer grew by just the 22 common bytes for an unknown kind, all written by now, and
    // there is no table to place its fields. Later records are still written and counted.
    if (!info) continue;
    for (int i = 0; i < info->fieldCount; ++i) writeField(rec, info->fields[i], r.fields[i]);
    if (r.kind == 6) {
      rec[kKeyCountOffset] = uint8_t(r.keys.size());
      for (size_t k = 0; k < r.keys.size(); ++k) {
        uint8_t* kp = rec + info->fixedLength + k * kKVFKeyRecordSize;
        const KVFLayoutKey& key = r.keys[k];
        kp[0] = key.column; kp[1] = key.row; kp[2] = key.character; kp[3] = key.shifted;
        KVWriteBE16(kp + 4, key.images[0]); kp[6] = key.alphas[0];
        KVWriteBE16(kp + 7, key.images[1]); kp[9] = key.alphas[1];
        KVWriteBE16(kp + 10, key.images[2]); kp[12] = key.alphas[2];
      }
    } else if (r.kind == 12) {
      rec[kColumnCountOffset] = uint8_t(r.columns.size());
      for (size_t c = 0; c < r.columns.size(); ++c) {
        uint8_t* cp = rec + info->fixedLength + c * kKVFColumnRecordSize;
        cp[0] = r.columns[c].widthShare; cp[1] = r.columns[c].alignment; cp[2] = r.columns[c].flags;
      }
    }
  }
  return kKVOk;
}
