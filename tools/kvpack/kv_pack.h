// Writers of the program's picture resources: the packed stream, kPLN planes in
// every encoding and kBST blob sets, from 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kvpack {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width x height x 4, rows top to bottom
};

// Packs bytes into the packed-stream format (header included).
std::vector<uint8_t> packStream(const uint8_t* data, size_t size);
inline std::vector<uint8_t> packStream(const std::vector<uint8_t>& data) {
  return packStream(data.data(), data.size());
}

uint16_t toRgb565(const uint8_t* rgba);
uint16_t toRgba4444(const uint8_t* rgba);

enum class PlaneEncoding { Raw = 0, Palette = 2, Jpeg = 4, Zlib = 8 };

struct PlaneOptions {
  PlaneEncoding encoding = PlaneEncoding::Zlib;
  // Palette encoding only: pixels with alpha below 128 become transparent and
  // the plane gets a mask.
  bool mask = false;
  int jpegQuality = 85;
};

// A kPLN resource; false (with a message) when the picture cannot be coded
// that way (more than 255 colours for the palette, sides above 65535).
bool writePlane(const Image& image, const PlaneOptions& options, std::vector<uint8_t>& out,
                std::string& error);

// A baseline JFIF file, 4:2:0, standard tables scaled by quality, no restarts.
bool encodeJpegFile(const Image& image, int quality, std::vector<uint8_t>& file, std::string& error);
// The scan of such a file, unstuffed, behind the 6-byte header.
bool jpegCodedFromFile(const std::vector<uint8_t>& file, uint32_t width, uint32_t height, int quality,
                       std::vector<uint8_t>& out, std::string& error);
// The JPEG-coded data of encoding 4 (6-byte header + scan).
bool writeJpegCoded(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error);

struct Sprite {
  int16_t id = 0;
  Image image;
};

enum class BlobCompression { None = 0, Packed = 2, Zlib = 8 };

struct BlobSetOptions {
  uint8_t format = 17;  // 17 RGB565, 19 RGBA4444
  BlobCompression compression = BlobCompression::Zlib;
  // Pixels with alpha 0 are left out through the run-length mask; a sprite
  // without such pixels gets no mask unless forced.
  bool forceMask = false;
};

// A kBST resource; false (with a message) when a sprite does not fit the
// format's 16-bit counts or the palette would need more than 256 colours.
bool writeBlobSet(const std::vector<Sprite>& sprites, const BlobSetOptions& options,
                  std::vector<uint8_t>& out, std::string& error);

// PNG files through libpng, any colour type, as 8-bit RGBA.
bool readPng(const std::string& path, Image& image, std::string& error);
bool writePng(const std::string& path, const Image& image, std::string& error);

}  // namespace kvpack
