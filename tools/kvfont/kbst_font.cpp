/*
 * Packs glyph images into a blob set, unpacks such a set again, and draws sample text from the
 * unpacked glyphs. encodeBlobSet tints each glyph once per colour and hands the sprites to kvpack
 * for writing. decodeBlobSet goes the other way and is strict: header sizes, runs and pixel counts
 * must account for every byte of the unpacked data. writePreview takes its output, blends the
 * glyphs over a plain background and saves the picture through libpng.
 */
#include "tools/kvfont/kbst_font.h"

#include <png.h>
#include <zlib.h>

#include "core/kv_bytes.h"
#include "tools/kvpack/kv_pack.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kvfont {
namespace {

constexpr uint8_t kFormat4444 = 19;
constexpr uint8_t kZlib = 8;
// An entry holds big-endian id, width and height at offsets 0, 2 and 4, the mask flag byte at 6,
// and the mask and pixel byte counts at 8 and 10.
constexpr size_t kEntrySize = 12;


}  // namespace

bool encodeBlobSet(const std::vector<GlyphImage>& glyphs, const std::vector<FontColour>& colours,
                   std::vector<uint8_t>& out, std::string& error) {
  const size_t count = glyphs.size() * colours.size();
  // decodeBlobSet reads the count from a 16-bit field, so a larger one could not be stored.
  if (count == 0 || count > 0xFFFF) {
    error = "blob count out of range";
    return false;
  }
  std::vector<kvpack::Sprite> sprites;
  sprites.reserve(count);
  for (const FontColour& colour : colours) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const GlyphImage& g = glyphs[i];
      const uint32_t id = uint32_t(colour.base) + uint32_t(i);
      // The sprite's id is a signed 16-bit number; anything above 0x7FFF would turn negative in
      // the cast below.
      if (id > 0x7FFF) {
        error = "blob id out of range";
        return false;
      }
      kvpack::Sprite sprite;
      sprite.id = int16_t(id);
      sprite.image.width = uint32_t(g.width);
      sprite.image.height = uint32_t(g.height);
      sprite.image.rgba.resize(g.coverage.size() * 4);
      for (size_t p = 0; p < g.coverage.size(); ++p) {
        // Rounded to the 16 opacity steps of RGBA4444 here, so the writer's
        // truncation keeps them and the faintest edge pixels become transparent.
        const int a4 = (g.coverage[p] * 15 + 127) / 255;
        uint8_t* px = &sprite.image.rgba[p * 4];
        px[0] = colour.r;
        px[1] = colour.g;
        px[2] = colour.b;
        // Times 17 spreads 0..15 over 0..255, and the top four bits give the step back: coverage
        // 128 becomes step 8, stored as 136, and 136 >> 4 is 8. Coverage of 8 or less ends as 0.
        px[3] = uint8_t(a4 * 17);
      }
      sprites.push_back(std::move(sprite));
    }
  }
  kvpack::BlobSetOptions options;
  options.format = kFormat4444;
  options.compression = kvpack::BlobCompression::Zlib;
  options.forceMask = true;
  return kvpack::writeBlobSet(sprites, options, out, error);
}

bool decodeBlobSet(const std::vector<uint8_t>& d, std::vector<DecodedBlob>& out,
                   std::string& error) {
  // Blobs are appended as they are decoded, so after a failure out may hold those before the bad
  // one.
  out.clear();
  if (d.size() < 15) {
    error = "shorter than a header";
    return false;
  }
  const size_t headerLength = KVReadBE16(d.data() + 0);
  const uint32_t unpackedSize = KVReadBE32(d.data() + 2), packedSize = KVReadBE32(d.data() + 6);
  const size_t count = KVReadBE16(d.data() + 10);
  if (d[12] != kFormat4444 || d[13] != kZlib || d[14] != 0) {
    error = "not an RGBA4444 zlib set without palette";
    return false;
  }
  const size_t entriesAt = headerLength;
  const size_t dataAt = entriesAt + count * kEntrySize;
  // The tests run left to right: dataAt must be known to lie within the resource before it is
  // subtracted from its size. The 64 MiB limit comes ahead of the allocation, so a damaged size
  // field cannot ask for gigabytes.
  if (headerLength < 15 || dataAt > d.size() || packedSize != d.size() - dataAt ||
      unpackedSize > 64u * 1024 * 1024) {
    error = "sizes in the header do not match the resource";
    return false;
  }
  std::vector<uint8_t> data(unpackedSize);
  // uncompress takes the buffer's capacity in got and leaves the real length there; a stream that
  // ends early is refused as well.
  uLongf got = unpackedSize;
  if (uncompress(data.data(), &got, d.data() + dataAt, packedSize) != Z_OK || got != unpackedSize) {
    error = "blob data does not unpack to its stated size";
    return false;
  }
  size_t at = 0;
  for (size_t e = 0; e < count; ++e) {
    const size_t en = entriesAt + e * kEntrySize;
    DecodedBlob b;
    b.id = uint16_t(KVReadBE16(d.data() + en));
    b.width = int(KVReadBE16(d.data() + en + 2));
    b.height = int(KVReadBE16(d.data() + en + 4));
    const bool masked = d[en + 6] != 0;
    const size_t maskBytes = masked ? KVReadBE16(d.data() + en + 8) : 0;
    const size_t pixelBytes = KVReadBE16(d.data() + en + 10);
    // A glyph is small; a size beyond a screen is damage, not a picture.
    if (b.width < 1 || b.height < 1 || b.width > 1024 || b.height > 1024 ||
        at + maskBytes + pixelBytes > data.size() || pixelBytes % 2) {
      error = "blob " + std::to_string(b.id) + " overruns the data";
      return false;
    }
    b.pixels.assign(size_t(b.width) * size_t(b.height), 0);
    // A masked blob's data is its run lengths, one byte each, followed by its pixels. An unmasked
    // blob has pixels only.
    const uint8_t* runs = data.data() + at;
    const uint8_t* px = data.data() + at + maskBytes;
    const size_t pixelCount = pixelBytes / 2;
    size_t nextPixel = 0, run = 0;
    // Runs take turns between skipped and drawn, starting with skipped. The turn carries over from
    // row to row: in a row 5 wide, runs 1, 3, 1 end on a skipped run, so the next row's first run
    // is a drawn one. A run of length 0 just changes the turn.
    bool drawn = false;
    for (int y = 0; y < b.height; ++y) {
      int x = 0;
      while (masked ? x < b.width : false) {
        if (run >= maskBytes) {
          error = "blob " + std::to_string(b.id) + " has too few runs";
          return false;
        }
        const int n = runs[run++];
        // A run may not wrap into the next row; each row has to be filled exactly by its own runs.
        if (x + n > b.width) {
          error = "blob " + std::to_string(b.id) + " has a run past its row";
          return false;
        }
        for (int k = 0; k < n && drawn; ++k) {
          if (nextPixel >= pixelCount) {
            error = "blob " + std::to_string(b.id) + " has too few pixels";
            return false;
          }
          // Pixels are little-endian, unlike the header and entry fields. Skipped positions use up
          // no pixel and keep the 0 they were given.
          b.pixels[size_t(y * b.width + x + k)] = KVReadLE16(&px[2 * nextPixel]);
          ++nextPixel;
        }
        x += n;
        drawn = !drawn;
      }
    }
    if (!masked) {
      if (pixelCount != b.pixels.size()) {
        error = "unmasked blob with a wrong pixel count";
        return false;
      }
      for (size_t p = 0; p < pixelCount; ++p) b.pixels[p] = KVReadLE16(&px[2 * p]);
    } else if (run != maskBytes || nextPixel != pixelCount) {
      error = "blob " + std::to_string(b.id) + " has runs or pixels left over";
      return false;
    }
    // Entries carry no offsets: each blob starts where the one before it ends, so the data must
    // follow the order of the entries.
    at += maskBytes + pixelBytes;
    out.push_back(std::move(b));
  }
  if (at != data.size()) {
    error = "data left over after the last blob";
    return false;
  }
  return true;
}

bool writePreview(const std::string& path, const std::vector<DecodedBlob>& blobs,
                  const std::u32string& characterMap, uint16_t base, int spacing, int spaceWidth,
                  const std::vector<std::u32string>& lines, int pictureWidth, int scale,
                  std::string& error) {
  std::map<uint16_t, const DecodedBlob*> byId;
  for (const DecodedBlob& b : blobs) byId[b.id] = &b;
  const auto it = byId.find(base);
  if (it == byId.end()) {
    error = "no glyph at the font's base id";
    return false;
  }
  // The base glyph's height serves as the line height for the whole picture; the 4 extra rows are
  // a margin of 2 above and below.
  const int lineHeight = it->second->height;
  const int w = pictureWidth, h = lineHeight * int(lines.size()) + 4;
  // Parchment background, 8-bit RGB.
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  for (size_t p = 0; p < rgb.size(); p += 3) {
    rgb[p] = 0xEE;
    rgb[p + 1] = 0xDF;
    rgb[p + 2] = 0xB8;
  }
  for (size_t l = 0; l < lines.size(); ++l) {
    int x = 2;
    const int y = 2 + int(l) * lineHeight;
    // Apostrophes take turns as opening (mirrored) and closing quotes. The state starts afresh on
    // each line, so an odd number in one line does not affect the next.
    bool mirror = true;
    for (char32_t ch : lines[l]) {
      const size_t pos = characterMap.find(ch);
      if (ch == U' ' || pos == std::u32string::npos) {
        x += spaceWidth;
        continue;
      }
      // at() throws if the id is absent. kvfont's main runs check first, which makes sure that
      // every base plus map position is there.
      const DecodedBlob& b = *byId.at(uint16_t(base + pos));
      const bool flip = ch == U'\'' && mirror;
      if (ch == U'\'') mirror = !mirror;
      for (int by = 0; by < b.height; ++by)
        for (int bx = 0; bx < b.width; ++bx) {
          const uint16_t p = b.pixels[size_t(by * b.width + (flip ? b.width - 1 - bx : bx))];
          const int a = p & 15;
          const int dx = x + bx, dy = y + by;
          // Glyphs are cut at the right and bottom edges; x and y start at 2 and never go below
          // that.
          if (a == 0 || dx >= w || dy >= h) continue;
          uint8_t* d = &rgb[(size_t(dy) * size_t(w) + size_t(dx)) * 3];
          const int c[3] = {(p >> 12) * 17, ((p >> 8) & 15) * 17, ((p >> 4) & 15) * 17};
          // Mixes by alpha in fifteenths: black at alpha 8 over 238 gives 238 - 1904 / 15 = 238 -
          // 126 = 112.
          for (int k = 0; k < 3; ++k) d[k] = uint8_t(d[k] + (c[k] - d[k]) * a / 15);
        }
      x += b.width + spacing;
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "PNG write failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w * scale), png_uint_32(h * scale), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(w * scale) * 3);
  for (int y = 0; y < h * scale; ++y) {
    // Each picture pixel becomes a block of scale by scale equal ones, so the glyphs are enlarged
    // without smoothing.
    for (int x = 0; x < w * scale; ++x)
      for (int k = 0; k < 3; ++k)
        row[size_t(x) * 3 + size_t(k)] = rgb[(size_t(y / scale) * size_t(w) + size_t(x / scale)) * 3 + size_t(k)];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace kvfont
