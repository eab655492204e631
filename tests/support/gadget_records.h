// A layout record of any gadget kind with plain values in every field, for
// tests that need one gadget of each kind.
#pragma once
#include <cstdint>

#include "framework/kvf_layout.h"

namespace gadgetrecords {

// Index fields name table entry 1, plain fields hold 3, the rest none; the
// keyboard has three keys and the table two columns.
inline KVFLayoutRecord plainRecord(uint8_t kind, uint16_t id) {
  KVFLayoutRecord r;
  r.id = id;
  r.kind = kind;
  if (const KVFKindInfo* info = KVFGetKindInfo(kind)) {
    for (int i = 0; i < info->fieldCount; ++i) {
      const KVFFieldConv c = info->fields[i].conv;
      r.fields[i] = c == KVFFieldConv::Index ? 1 : c == KVFFieldConv::Plain ? 3 : kKVNoId;
    }
  }
  if (kind == 6) r.keys.resize(3);
  if (kind == 12) r.columns = {{50, 0, 0}, {50, 2, 1}};
  return r;
}

}  // namespace gadgetrecords
