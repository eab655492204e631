// The resolution of a form layout record (core/kv_layout_format.h) into the
// GadgetDefinition a gadget's init reads: LayoutTable indexes looked up,
// strings loaded, colours converted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/kv_layout_format.h"
#include "core/kv_types.h"

// ---- resolved definition --------------------------------------------------

struct GadgetPlacement {
  int16_t value = 0;         // resolved absolute position, 0 when anchored
  uint16_t anchored = 0;
  uint16_t anchorId = 0;
  uint16_t anchorAlignment = 0;
  int16_t offset = 0;        // resolved LayoutTable value
};

// A keyboard key in memory: the four bytes, the three images, the three alphas.
struct KVFKeyboardKey {
  uint8_t column = 0, row = 0, character = 0, shifted = 0;
  uint16_t images[3] = {kKVFNone, kKVFNone, kKVFNone};
  uint8_t alphas[3] = {255, 255, 255};
};

// A table column in memory keeps its bytes in reverse order.
struct KVFTableColumn {
  uint8_t flags = 0, alignment = 0, widthShare = 0;
};

struct GadgetDefinition {
  uint16_t id = 0;
  uint32_t kind = 0;
  GadgetPlacement x, y;
  uint32_t alignment = 0;    // 0 left, 1 centre, 2 right
  uint16_t inset = 0;
  uint16_t focusColour = 0;
  uint8_t focusAlpha = 255;
  uint16_t neighbours[4] = {kKVFNone, kKVFNone, kKVFNone, kKVFNone};
  // Kind fields in table order: indexes resolved, colours converted; a string
  // field holds its id here and its text (empty: no text) in texts.
  uint32_t fields[kKVFMaxKindFields] = {};
  std::u16string texts[kKVFMaxKindFields];
  std::vector<KVFKeyboardKey> keys;
  std::vector<KVFTableColumn> columns;

  uint16_t u16(int field) const { return uint16_t(fields[field]); }
  uint8_t u8(int field) const { return uint8_t(fields[field]); }
  const char16_t* text(int field) const {
    return texts[field].empty() ? nullptr : texts[field].c_str();
  }
};

// What resolution needs from the running system.
class KVFLayoutResolver {
 public:
  virtual ~KVFLayoutResolver() = default;
  // The LayoutTable value at an index. The base reports an index outside the
  // table through badIndex and reads it as 0.
  virtual int16_t lookup(uint16_t index);
  virtual void badIndex(uint16_t index) { (void)index; }
  // The string resource's text; empty for a missing or empty string.
  virtual std::u16string getString(uint16_t id) { (void)id; return {}; }
  virtual uint16_t makeColour(uint8_t r, uint8_t g, uint8_t b);
  virtual uint8_t paletteColour(uint8_t r, uint8_t g, uint8_t b) { (void)g; (void)b; return r; }

  const int16_t* table = nullptr;
  size_t tableSize = 0;
};

// Resolves one absolute coordinate (the special values 0xFFF0..0xFFFF give
// 0, half or all of the content extent).
int16_t KVFResolveCoordinate(KVFLayoutResolver& resolver, uint16_t value, int16_t contentExtent);

// Fills a definition from a record of a known kind. The form's inset, focus
// colour and focus alpha are passed in; contentWidth and contentHeight are the
// sizes read from the header (height 0 for a form that fits its gadgets).
void KVFResolveRecord(KVFLayoutResolver& resolver, const KVFLayoutRecord& record,
                      int16_t contentWidth, int16_t contentHeight, uint16_t inset,
                      uint16_t focusColour, uint8_t focusAlpha, GadgetDefinition& out);
