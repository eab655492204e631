// The form layout resource (kFRM): its raw records, the reader and the writer.
// The program (framework/kvf_layout.h resolves a record for a gadget) and the
// content tools share it, so it knows nothing of the running system.
//
// Every kind's fields are described once in a table (name, offset, width,
// conversion); the reader, the writer, the layout compiler and the dump all
// walk the same table, so they cannot disagree about a record's shape.
// All multi-byte fields are big-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_types.h"

// ---- raw resource ---------------------------------------------------------

constexpr size_t kKVFLayoutHeaderSize = 49;
constexpr size_t kKVFGadgetHeaderSize = 22;
constexpr size_t kKVFKeyRecordSize = 13;
constexpr size_t kKVFColumnRecordSize = 3;
constexpr uint16_t kKVFNone = kKVNoId;
constexpr int kKVFMaxKindFields = 24;

struct KVFRgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct KVFLayoutHeader {
  uint16_t framePieces[8] = {kKVFNone, kKVFNone, kKVFNone, kKVFNone,
                             kKVFNone, kKVFNone, kKVFNone, kKVFNone};
  uint8_t frameAlpha = 255;
  uint16_t titlePieces[3] = {kKVFNone, kKVFNone, kKVFNone};
  uint8_t titleAlpha = 255;
  uint16_t titleFont = kKVFNone;
  uint8_t titleTextAlpha = 255;
  uint16_t titleStringId = kKVFNone;
  uint8_t backgroundAlpha = 255;
  KVFRgb background;
  uint8_t focusAlpha = 127;
  KVFRgb focus;
  uint16_t widthIndex = 0;
  uint16_t heightIndex = kKVFNone;
  uint16_t menuId = kKVFNone;
  uint16_t insetIndex = kKVFNone;
  uint16_t focusId = kKVFNone;
  // The record count is written from the number of records.
};

// One key of the on-screen keyboard as stored (13 bytes).
struct KVFLayoutKey {
  uint8_t column = 0, row = 0, character = 0, shifted = 0;
  uint16_t images[3] = {kKVFNone, kKVFNone, kKVFNone};  // normal, highlighted, pressed
  uint8_t alphas[3] = {255, 255, 255};
};

// One table column as stored: width share in percent, alignment, flags.
struct KVFLayoutColumn {
  uint8_t widthShare = 0, alignment = 0, flags = 0;
};

struct KVFLayoutRecord {
  uint16_t id = 0;
  uint8_t kind = 0;
  uint8_t xMode = 0;        // bit 7 anchored, low four bits the anchor alignment
  uint16_t xAnchor = 0;
  uint16_t xValue = 0;
  uint8_t yMode = 0;
  uint16_t yAnchor = 0;
  uint16_t yValue = 0;
  uint8_t alignment = 0;
  uint16_t neighbours[4] = {kKVFNone, kKVFNone, kKVFNone, kKVFNone};  // up, right, down, left
  // The kind's fields in the order of its field table; colours as 0xRRGGBB.
  uint32_t fields[kKVFMaxKindFields] = {};
  std::vector<KVFLayoutKey> keys;        // kind 6 only
  std::vector<KVFLayoutColumn> columns;  // kind 12 only
};

struct KVFLayout {
  KVFLayoutHeader header;
  // Number of records the header announces; the reader keeps it even when a
  // record of an unknown kind ended the list early.
  uint16_t recordCount = 0;
  std::vector<KVFLayoutRecord> records;  // the records that were read
};

// Where and why a resource was refused (for tools and tests).
struct KVFLayoutError {
  size_t offset = 0;
  std::string what;
};

// Reads a kFRM resource of `size` bytes. A header shorter than 49 bytes, a
// record running past the end, or a key or column count that does not fit is
// refused with kKVErrFormatRefused and nothing is returned. A record of a kind
// outside 1 to 13 ends the gadget list (the records after it are not read).
[[nodiscard]] KVStatus KVFReadLayout(const uint8_t* data, size_t size, KVFLayout& out,
                       KVFLayoutError* error = nullptr);

// Writes the layout with exact record lengths. A record of an unknown kind is
// written as its 22-byte common header only (readers stop there). More than
// 255 keys or columns, or more than 65535 records, is refused.
[[nodiscard]] KVStatus KVFWriteLayout(const KVFLayout& layout, std::vector<uint8_t>& out);

// ---- field tables ---------------------------------------------------------

enum class KVFFieldType : uint8_t { U8, U16, U32, Rgb };
enum class KVFFieldConv : uint8_t {
  Plain,        // taken as stored
  Blob,         // a blob id, taken as stored
  String,       // string id: the text is loaded
  Index,        // LayoutTable value at the index
  IndexOrNone,  // 0xFFFF stays 0xFFFF
  IndexOrZero,  // 0xFFFF gives 0
  Colour,       // r, g, b made 5-6-5
  Palette,      // r, g, b made a colour-table index
};

struct KVFFieldInfo {
  const char* name;
  uint8_t offset;
  KVFFieldType type;
  KVFFieldConv conv;
};

struct KVFKindInfo {
  uint8_t kind;
  const char* typeName;     // factory key and object name, e.g. "gdtButton"
  const char* sourceName;   // readable kind name used by layout sources
  uint16_t fixedLength;     // record length without keys or columns
  const KVFFieldInfo* fields;
  int fieldCount;
};

size_t KVFFieldWidth(KVFFieldType type);
// nullptr for a kind outside 1 to 13.
const KVFKindInfo* KVFGetKindInfo(uint8_t kind);
const KVFKindInfo* KVFFindKindBySourceName(const std::string& name);
// The record length of a record (fixed length plus its keys or columns).
size_t KVFRecordLength(const KVFLayoutRecord& record);

// Field indexes per kind, in table order.
enum : int {  // button (1); the spinner (13) shares 0..14 and adds its maximum
  kBtnCaption, kBtnNormalLeft, kBtnNormalMiddle, kBtnNormalRight, kBtnNormalAlpha,
  kBtnPressedLeft, kBtnPressedMiddle, kBtnPressedRight, kBtnPressedAlpha,
  kBtnFocusedLeft, kBtnFocusedMiddle, kBtnFocusedRight, kBtnFocusedAlpha,
  kBtnFont, kBtnFixedWidth, kSpinMaxValue
};
enum : int { kSldTrack, kSldTrackAlpha, kSldFocusedTrack, kSldFocusedTrackAlpha, kSldKnob, kSldStep };
enum : int { kLblText, kLblFixedWidth, kLblFixedHeight, kLblFont };
enum : int {
  kChkCaption, kChkGroup, kChkUnchecked, kChkChecked, kChkAlpha, kChkFocusedUnchecked,
  kChkFocusedChecked, kChkFocusedAlpha, kChkGap, kChkFixedWidth, kChkFixedHeight, kChkFont
};
enum : int {
  kTxtText, kTxtMaxLength, kTxtFieldWidth, kTxtNormalLeft, kTxtNormalMiddle, kTxtNormalRight,
  kTxtNormalAlpha, kTxtFocusedLeft, kTxtFocusedMiddle, kTxtFocusedRight, kTxtFocusedAlpha,
  kTxtCaret, kTxtFilter, kTxtFont
};
enum : int { kKbdColumns, kKbdRows, kKbdCellWidth, kKbdCellHeight, kKbdFont };
enum : int { kGfxImage, kGfxAlpha, kGfxFixedWidth, kGfxFixedHeight };
enum : int {
  kUrlWidth, kUrlFont, kUrlNormalColour, kUrlFocusedColour, kUrlPressedColour, kUrlText,
  kUrlAddress, kUrlAltText
};
enum : int {
  kLstWidth, kLstHeight, kLstFrameAlpha, kLstFrameColour, kLstBackgroundAlpha,
  kLstBackgroundColour, kLstBarAlpha, kLstBarColour, kLstFlags, kLstMinItemHeight,
  kLstArrow1, kLstArrow2, kLstArrow3, kLstArrow4, kLstArrowAlpha, kLstScrollBarAlpha,
  kLstScrollBarColour, kLstKnobAlpha, kLstKnobColour
};
enum : int { kTmrFixedWidth, kTmrFixedHeight, kTmrFont, kTmrStartValue, kTmrUnused, kTmrToken, kTmrTemplate };
enum : int {
  kSctText, kSctWidth, kSctHeight, kSctFont, kSctBorderAlpha, kSctBorderColour,
  kSctBackgroundAlpha, kSctBackgroundColour, kSctArrow1, kSctArrow2, kSctArrow3, kSctArrow4,
  kSctArrowAlpha, kSctTrackAlpha, kSctTrackColour, kSctThumbAlpha, kSctThumbColour
};
enum : int {
  kTblWidth, kTblHeight, kTblFrameAlpha, kTblFrameColour, kTblBackgroundAlpha,
  kTblBackgroundColour, kTblBarAlpha, kTblBarColour, kTblArrow1, kTblArrow2, kTblArrow3,
  kTblArrow4, kTblArrowAlpha, kTblScrollBarAlpha, kTblScrollBarColour, kTblKnobAlpha,
  kTblKnobColour, kTblFlags, kTblVisibleRows, kTblFont
};
