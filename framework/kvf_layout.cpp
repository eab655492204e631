/*
 * Turns a layout record into the definition a gadget is built from. KVFResolveRecord clears the
 * output, copies the common fields, places both axes and then converts the fields as the kind's
 * table says. Table values, strings and colours go through the resolver, whose virtual methods a
 * derived class can replace.
 */
#include "framework/kvf_layout.h"

namespace {
using C = KVFFieldConv;
}  // namespace

int16_t KVFLayoutResolver::lookup(uint16_t index) {
  if (!table || index >= tableSize) {
    badIndex(index);
    return 0;
  }
  return table[index];
}

uint16_t KVFLayoutResolver::makeColour(uint8_t r, uint8_t g, uint8_t b) {
  // Packs RGB565 by dropping low bits: 255, 128, 0 becomes 31, 32, 0, which gives 0xFC00.
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

int16_t KVFResolveCoordinate(KVFLayoutResolver& resolver, uint16_t value, int16_t contentExtent) {
  // The top sixteen values are codes, not table indexes: with an extent of 160, 0xFFF1 gives 80,
  // 0xFFF2 gives 160 and the rest give 0.
  if ((value & 0xFFF0) == 0xFFF0) {
    switch (value & 0xF) {
      case 1: return int16_t(contentExtent / 2);
      case 2: return contentExtent;
      default: return 0;
    }
  }
  return resolver.lookup(value);
}

void KVFResolveRecord(KVFLayoutResolver& resolver, const KVFLayoutRecord& r, int16_t contentWidth,
                      int16_t contentHeight, uint16_t inset, uint16_t focusColour,
                      uint8_t focusAlpha, GadgetDefinition& d) {
  d = GadgetDefinition{};
  d.id = r.id;
  d.kind = r.kind;
  d.alignment = (r.alignment == 1 || r.alignment == 2) ? r.alignment : 0;
  auto place = [&](uint8_t mode, uint16_t anchor, uint16_t value, int16_t extent, GadgetPlacement& pl) {
    // Bit 7 marks an anchored axis and the low four bits hold its alignment, so 0x82 is anchored
    // with alignment 2. The offset is a plain table lookup: the special coordinate codes do not
    // apply to it.
    if (mode & 0x80) {
      pl.anchored = 1;
      pl.anchorAlignment = mode & 0x0F;
      pl.anchorId = anchor;
      pl.value = 0;
      pl.offset = resolver.lookup(value);
    } else {
      pl.anchored = 0;
      pl.value = KVFResolveCoordinate(resolver, value, extent);
    }
  };
  place(r.xMode, r.xAnchor, r.xValue, contentWidth, d.x);
  place(r.yMode, r.yAnchor, r.yValue, contentHeight, d.y);
  for (int i = 0; i < 4; ++i) d.neighbours[i] = r.neighbours[i];
  d.inset = inset;
  d.focusColour = focusColour;
  d.focusAlpha = focusAlpha;

  const KVFKindInfo* info = KVFGetKindInfo(r.kind);
  // An unknown kind keeps the common fields set above and leaves fields, texts, keys and columns
  // empty.
  if (!info) return;
  for (int i = 0; i < info->fieldCount; ++i) {
    const uint32_t v = r.fields[i];
    uint32_t& o = d.fields[i];
    switch (info->fields[i].conv) {
      case C::Plain:
      case C::Blob: o = v; break;
      case C::String:
        o = v;
        if (v != kKVFNone) d.texts[i] = resolver.getString(uint16_t(v));
        break;
      // The uint16_t cast stops a negative table value from sign-extending: -1 is stored as 65535.
      case C::Index: o = uint16_t(resolver.lookup(uint16_t(v))); break;
      case C::IndexOrNone: o = v == kKVFNone ? kKVFNone : uint16_t(resolver.lookup(uint16_t(v))); break;
      case C::IndexOrZero: o = v == kKVFNone ? 0 : uint16_t(resolver.lookup(uint16_t(v))); break;
      case C::Colour: o = resolver.makeColour(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)); break;
      case C::Palette: o = resolver.paletteColour(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)); break;
    }
  }
  d.keys.reserve(r.keys.size());
  for (const auto& k : r.keys) {
    KVFKeyboardKey key;
    key.column = k.column; key.row = k.row; key.character = k.character; key.shifted = k.shifted;
    for (int i = 0; i < 3; ++i) { key.images[i] = k.images[i]; key.alphas[i] = k.alphas[i]; }
    d.keys.push_back(key);
  }
  d.columns.reserve(r.columns.size());
  for (const auto& c : r.columns) d.columns.push_back(KVFTableColumn{c.flags, c.alignment, c.widthShare});
}
