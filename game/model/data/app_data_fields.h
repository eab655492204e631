// Text fields of the game's data-set records. A field is a fixed number of
// characters, two bytes each (only the low byte counts) or one byte each. In
// memory the text is as wide as its field: blanks first, then the field's
// characters; a '*' becomes a blank and ends the copy, a NUL is copied and
// ends the text where it stands. The whole field is always consumed.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "game/model/app_rutools_data.h"

// out holds width + 1 characters; out[width] is always 0, so a field that
// fills its width still ends. -18 (nothing read, out untouched) when the
// data set ends inside the field.
KVStatus AppDataReadText(CRUToolsData& reader, char16_t* out, uint32_t width, bool wide);

// Blanks to the field's width and the closing 0.
void AppDataClearText(char16_t* out, uint32_t width);

// Scans a data set of records stored in ascending id order: loads the set,
// then reads record after record (readRecord, which returns its status) until
// found() holds after one. -5 when the set ends first, -1 when it is missing,
// the first failed read's status otherwise.
template <typename ReadRecord, typename Found>
KVStatus AppDataScan(CRUToolsData& reader, uint16_t set, ReadRecord readRecord, Found found);

template <typename ReadRecord, typename Found>
KVStatus AppDataScan(CRUToolsData& reader, uint16_t set, ReadRecord readRecord, Found found) {
  KVStatus st = reader.loadResource(set);
  while (st == kKVOk) {
    if (reader.remaining() == 0) {
      st = kKVErrResourceNotFound;
      break;
    }
    st = readRecord();
    if (st == kKVOk && found()) break;
  }
  reader.releaseResource();
  return st;
}
