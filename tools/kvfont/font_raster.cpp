/*
 * Draws each character of a map with FreeType at one pixel size and returns it as a coverage
 * image. rasterise has render copy the glyphs out of FreeType's shared slot, and works out one
 * line height from all of them. Only then can a second pass place each glyph on the common
 * baseline, settle its cell width and put its grey values through the gamma curve.
 */
#include "tools/kvfont/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace kvfont {
namespace {

struct Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // The face goes first because FT_Done_FreeType also destroys the library's faces. The null tests
  // cover a return before either was opened.
  ~Library() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

struct Rendered {
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<uint8_t> gray;
};

bool render(FT_Face face, char32_t code, Rendered& r, std::string& error) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) {
    error = "typeface has no glyph for U+" + std::to_string(uint32_t(code));
    return false;
  }
  // Hinted grey-scale rendering: stems land on whole pixels, edges stay smooth.
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
    error = "FreeType could not render U+" + std::to_string(uint32_t(code));
    return false;
  }
  const FT_GlyphSlot g = face->glyph;
  if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && g->bitmap.width != 0) {
    error = "unexpected bitmap mode";
    return false;
  }
  r.left = g->bitmap_left;
  r.top = g->bitmap_top;
  r.width = int(g->bitmap.width);
  r.rows = int(g->bitmap.rows);
  // Advances come in 1/64 pixel; adding 32 rounds to the nearest whole one, so 416 (6.5 pixels)
  // gives 448 >> 6 = 7.
  r.advance = int((g->advance.x + 32) >> 6);
  // Rows in the slot lie pitch bytes apart, which can be more than the width; the copy is packed
  // and outlives the next FT_Load_Glyph.
  r.gray.assign(size_t(r.width) * size_t(r.rows), 0);
  for (int y = 0; y < r.rows; ++y)
    for (int x = 0; x < r.width; ++x)
      r.gray[size_t(y * r.width + x)] = g->bitmap.buffer[y * g->bitmap.pitch + x];
  return true;
}

}  // namespace

bool rasterise(const std::u32string& characterMap, const RasterOptions& options,
               std::vector<GlyphImage>& out, std::string& error) {
  Library ft;
  if (FT_Init_FreeType(&ft.lib) != 0) {
    error = "FreeType did not start";
    return false;
  }
  if (FT_New_Face(ft.lib, options.typefacePath.c_str(), 0, &ft.face) != 0) {
    error = "cannot open typeface " + options.typefacePath;
    return false;
  }
  if (options.leading < 0 || options.spacing < 0) {
    error = "negative leading or spacing";
    return false;
  }
  if (options.pixelSize < 4 || options.pixelSize > 200 ||
      FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(options.pixelSize)) != 0) {
    error = "unusable pixel size " + std::to_string(options.pixelSize);
    return false;
  }

  std::vector<Rendered> rendered(characterMap.size());
  int above = 0, below = 0;
  for (size_t i = 0; i < characterMap.size(); ++i) {
    const char32_t ch = characterMap[i];
    if (!render(ft.face, ch == U'\'' ? options.apostropheFrom : ch, rendered[i], error)) return false;
    above = std::max(above, rendered[i].top);
    below = std::max(below, rendered[i].rows - rendered[i].top);
  }
  // Tops of 8 and 6 with 8 and 9 rows give above 8 and below 3, so with a leading of 1 the line is
  // 12 high.
  const int height = above + below + options.leading;

  // Gamma on coverage: a table so every glyph gets the same curve.
  uint8_t curve[256];
  for (int v = 0; v < 256; ++v)
    curve[v] = uint8_t(std::lround(255.0 * std::pow(v / 255.0, options.coverageGamma)));

  out.clear();
  for (size_t i = 0; i < characterMap.size(); ++i) {
    const Rendered& r = rendered[i];
    GlyphImage img;
    img.character = characterMap[i];
    img.height = height;
    img.width = std::max(1, r.advance - options.spacing);
    int inkX = std::max(0, r.left);
    if (characterMap[i] == U'\'') inkX = std::max(0, (img.width - r.width) / 2);
    // A tight glyph leaves off its left columns under half coverage.
    int skip = 0;
    const bool tight = options.tight.find(characterMap[i]) != std::u32string::npos;
    // Leaves off a column only if all its raw grey values, before gamma, are under 128. The bound
    // on skip keeps at least one column of a glyph that has ink.
    for (; tight && skip + 1 < r.width; ++skip) {
      bool faint = true;
      for (int y = 0; y < r.rows && faint; ++y) faint = r.gray[size_t(y * r.width + skip)] < 128;
      if (!faint) break;
    }
    const int inkWidth = r.width - skip;
    if (tight) inkX = 0, img.width = std::max(1, inkWidth);
    // Widens the cell where the ink would stick out on the right: width 6 with 7 columns of ink
    // from x = 1 becomes 8.
    img.width = std::max(img.width, inkX + inkWidth);
    img.coverage.assign(size_t(img.width) * size_t(height), 0);
    // Lines up the baselines: with above 8, a glyph whose top is 6 starts in row 2.
    const int inkY = above - r.top;
    for (int y = 0; y < r.rows; ++y)
      for (int x = 0; x < inkWidth; ++x) {
        const int dy = inkY + y, dx = inkX + x;
        if (dy < 0 || dy >= height) continue;
        img.coverage[size_t(dy * img.width + dx)] = curve[r.gray[size_t(y * r.width + skip + x)]];
      }
    out.push_back(std::move(img));
  }
  return true;
}

}  // namespace kvfont
