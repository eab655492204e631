// Glyph images to a kBST blob set (RGBA4444 pixels with run-length masks,
// zlib-packed), its validator, and a PNG preview for review.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kvfont/font_raster.h"

namespace kvfont {

struct FontColour {
  uint16_t base = 0;   // blob id of the font's first glyph
  uint8_t r = 0, g = 0, b = 0;
};

// One blob per glyph per colour: blob id = colour's base + map position.
bool encodeBlobSet(const std::vector<GlyphImage>& glyphs, const std::vector<FontColour>& colours,
                   std::vector<uint8_t>& out, std::string& error);

// A decoded blob of a kBST set (RGBA4444 pixels expanded to width * height,
// transparent pixels 0).
struct DecodedBlob {
  uint16_t id = 0;
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
};

// Reads a set back, checking every size and run; false with a message.
bool decodeBlobSet(const std::vector<uint8_t>& data, std::vector<DecodedBlob>& out,
                   std::string& error);

// Draws lines of text with one font of a decoded set onto a parchment-coloured
// picture, scaled by an integer factor, and writes it as PNG.
bool writePreview(const std::string& path, const std::vector<DecodedBlob>& blobs,
                  const std::u32string& characterMap, uint16_t base, int spacing, int spaceWidth,
                  const std::vector<std::u32string>& lines, int pictureWidth, int scale,
                  std::string& error);

}  // namespace kvfont
