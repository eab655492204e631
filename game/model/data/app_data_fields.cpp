/*
 * Reads fixed-width text fields from a data set into blank-padded buffers, and blanks such
 * buffers.
 */
#include "game/model/data/app_data_fields.h"

#include "game/model/app_rutools_data.h"

void AppDataClearText(char16_t* out, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) out[i] = u' ';
  out[width] = 0;
}

KVStatus AppDataReadText(CRUToolsData& reader, char16_t* out, uint32_t width, bool wide) {
  const uint32_t bytes = wide ? width * 2 : width;
  if (!reader.cursor() || reader.remaining() < bytes) return kKVErrFormatRefused;
  const uint8_t* p = reader.cursor();
  AppDataClearText(out, width);
  for (uint32_t i = 0; i < width; ++i) {
    // A wide field of 40 characters takes 80 bytes; character 3 comes from byte 6, and byte 7 is
    // ignored.
    const char16_t c = p[wide ? 2 * i : i];
    if (c == u'*') break;
    out[i] = c;
    if (c == 0) break;
  }
  return reader.skip(bytes);
}
