// Texts from string resources through the bitmap font manager's fitting,
// measuring and wrapping. Input: start (2 bytes), width (2 bytes), a flag
// byte, then the text as 16-bit characters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_graphics.h"

namespace {

const KVChar kGameMap[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$'-,.?:;/+()={}@%abcdefghijklmnopqrstuvwxyz";

struct Fixture {
  std::vector<KVBlob> glyphs = std::vector<KVBlob>(80);
  CKVFApplication app;
  CKVFFontManager font{&app};
  Fixture() {
    // Hostile input may be refused; only crashes count.
    (void)KVStartGraphicsBlobSized(4000, 32);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      glyphs[i].active = 1;
      glyphs[i].width = uint16_t(1 + i % 12);
      glyphs[i].height = 10;
      KVSetBlobMapEntry(int32_t(i), &glyphs[i]);
    }
    app.graphics = new CKVFGraphics(&app);
    (void)app.graphics->grid().init(240, 320);  // full redraw: every line is drawn
    (void)font.init(kGameMap);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  if (size < 5) return 0;
  const int16_t start = int16_t(data[0] | data[1] << 8);
  const int16_t width = int16_t(data[2] | data[3] << 8);
  const bool noBreak = data[4] & 1;
  std::vector<KVChar> text;
  for (size_t i = 5; i + 1 < size; i += 2) text.push_back(KVChar(data[i] | data[i + 1] << 8));
  text.push_back(0);
  const KVChar* t = text.data();
  f.font.fitText(t, start, width, 0, noBreak);
  f.font.fitTextBackwards(t, start, width, 0, noBreak);
  f.font.getTextWidth(t, 0, uint16_t(start));
  f.font.getAlignOffset(t, width, data[4] >> 1, 0);
  KVRect r{};
  int16_t longest = 0, lines = 0;
  f.font.measureWrapped(t, 0, width, &r, &longest, &lines);
  f.font.drawText(t, 0, 0, width, data[4] >> 1, 0, 255);
  f.font.drawWrappedText(t, 0, 0, width, 320, 1, 0, 255);
  return 0;
}
