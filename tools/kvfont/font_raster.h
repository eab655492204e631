// Glyph rasterising with FreeType: one anti-aliased coverage image per
// character of a character map, all of one line height.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kvfont {

struct GlyphImage {
  char32_t character = 0;   // the character-map entry it stands for
  int width = 0;            // blob width: advance less the spacing, or the ink if wider
  int height = 0;           // the line height, the same for every glyph
  std::vector<uint8_t> coverage;  // width * height, 0 empty .. 255 full
};

struct RasterOptions {
  std::string typefacePath;
  int pixelSize = 11;
  int spacing = 1;          // gap the font manager adds after every glyph
  int leading = 1;          // empty rows below the deepest descender
  char32_t apostropheFrom = U'\u2019';  // drawn for ', centred so its mirror opens a quote
  double coverageGamma = 1.0;           // below 1 darkens the anti-aliased edges
  // Characters set tight: the glyph is its ink alone, without the faint
  // columns at its left, so that digit groups stay close ("9,999,999").
  std::u32string tight;
};

// Rasterises every character of the map; false with a message on failure.
bool rasterise(const std::u32string& characterMap, const RasterOptions& options,
               std::vector<GlyphImage>& out, std::string& error);

}  // namespace kvfont
