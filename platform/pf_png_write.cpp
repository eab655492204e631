// Screenshots as 8-bit RGB PNG files. A script's screenshot is part of the
// start it measures, so the picture is compressed in bands side by side:
// each band is a piece of one deflate stream (the band before ends on a byte
// with a sync flush, and the window it leaves is the next band's dictionary),
// so the file is an ordinary PNG with a single zlib stream.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/pf_display.h"

namespace pf {
namespace {

constexpr int kMaxBands = 8;
constexpr int kMinBandRows = 48;  // fewer rows are not worth a thread
constexpr size_t kWindow = 32768;

struct Band {
  int y0 = 0, y1 = 0;
  bool last = false;
  size_t dict = 0;           // bytes of raw before the band's own: rows of the band above
  std::vector<uint8_t> raw;  // filter byte 0 and the row's RGB, row by row
  std::vector<uint8_t> out;  // its part of the deflate stream
  uLong adler = 1;
  bool ok = false;
};

// Rows y0..y1 as the PNG's scanlines, written at row.
void widenRows(const uint16_t* pixels, int width, int y0, int y1, uint8_t* row) {
  for (int y = y0; y < y1; ++y) {
    const uint16_t* src = pixels + size_t(y) * size_t(width);
    *row++ = 0;  // no filter: the screens' flat colours compress as small without one
    for (int x = 0; x < width; ++x) {
      const uint16_t p = src[x];
      const uint8_t r = uint8_t((p >> 11) & 31), g = uint8_t((p >> 5) & 63), b = uint8_t(p & 31);
      row[0] = uint8_t((r << 3) | (r >> 2));
      row[1] = uint8_t((g << 2) | (g >> 4));
      row[2] = uint8_t((b << 3) | (b >> 2));
      row += 3;
    }
  }
}

// Widens the band (and, for its dictionary, the last rows above it) and
// deflates it at the fastest level.
void deflateBand(const uint16_t* pixels, int width, Band& b) {
  const size_t stride = size_t(width) * 3 + 1;
  const int above = std::min<int>(b.y0, int((kWindow + stride - 1) / stride));
  try {
    b.raw.resize(stride * size_t(b.y1 - b.y0 + above));
    b.out.resize(deflateBound(nullptr, uLong(stride * size_t(b.y1 - b.y0))) + 16);
  } catch (...) {
    return;  // not ok: out of memory
  }
  widenRows(pixels, width, b.y0 - above, b.y1, b.raw.data());
  b.dict = stride * size_t(above);
  const size_t dictSize = std::min(kWindow, b.dict);
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  bool ok = dictSize == 0 || deflateSetDictionary(&z, b.raw.data() + b.dict - dictSize, uInt(dictSize)) == Z_OK;
  const size_t size = b.raw.size() - b.dict;
  z.next_in = b.raw.data() + b.dict;
  z.avail_in = uInt(size);
  z.next_out = b.out.data();
  z.avail_out = uInt(b.out.size());
  if (ok) {
    const int r = deflate(&z, b.last ? Z_FINISH : Z_SYNC_FLUSH);
    ok = b.last ? r == Z_STREAM_END : (r == Z_OK && z.avail_in == 0 && z.avail_out > 0);
  }
  b.out.resize(b.out.size() - z.avail_out);
  deflateEnd(&z);
  b.adler = adler32_z(1, b.raw.data() + b.dict, size);
  b.ok = ok;
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
  const uint8_t bytes[4] = {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
  v.insert(v.end(), bytes, bytes + 4);
}

// A chunk: length, type, data, and the CRC of type and data.
bool writeChunk(FILE* f, const char* type, const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  put32(head, uint32_t(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, head.data() + 4, 4);
  if (size) crc = crc32_z(crc, data, size);
  std::vector<uint8_t> tail;
  put32(tail, uint32_t(crc));
  return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fwrite(tail.data(), 1, 4, f) == 4;
}

}  // namespace

bool writePng(const std::string& path, const uint16_t* pixels, int width, int height, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = std::string(why) + ": " + path;
    return false;
  };
  // PNG sizes are at most 2^31 - 1; a row's bytes must fit a deflate input.
  if (!pixels || width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24))
    return fail("no picture to write");
  // The filtered picture is deflated in bands of 32-bit lengths and written
  // as chunks of at most 2^31 - 1 bytes: a larger one would come out cut.
  if ((uint64_t(width) * 3 + 1) * uint64_t(height) > 0x7FFFFFFFu) return fail("picture too large to write");
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int bands = std::max(1, std::min({kMaxBands, int(cores), height / kMinBandRows}));
  std::vector<Band> band(static_cast<size_t>(bands));
  for (int i = 0; i < bands; ++i) {
    band[size_t(i)].y0 = int(int64_t(height) * i / bands);
    band[size_t(i)].y1 = int(int64_t(height) * (i + 1) / bands);
    band[size_t(i)].last = i == bands - 1;
  }
  {
    auto work = [&](size_t i) { deflateBand(pixels, width, band[i]); };
    std::vector<std::thread> helpers;
    size_t spawned = 1;
    try {
      helpers.reserve(band.size());
      for (; spawned < band.size(); ++spawned) helpers.emplace_back(work, spawned);
    } catch (...) {}
    for (size_t i = spawned; i < band.size(); ++i) work(i);  // those no thread took
    work(0);
    for (std::thread& t : helpers) t.join();
  }
  std::vector<uint8_t> idat;
  uLong adler = 1;
  try {
    size_t total = 6;
    for (const Band& b : band) total += b.out.size();
    idat.reserve(total);
    idat.push_back(0x78);  // deflate, 32 KiB window
    idat.push_back(0x01);  // the fastest level
    for (const Band& b : band) {
      if (!b.ok) return fail("out of memory writing");
      idat.insert(idat.end(), b.out.begin(), b.out.end());
      adler = adler32_combine(adler, b.adler, z_off_t(b.raw.size() - b.dict));
    }
    put32(idat, uint32_t(adler));
  } catch (...) {
    return fail("out of memory writing");
  }
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(width));
  put32(ihdr, uint32_t(height));
  const uint8_t format[5] = {8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, standard filters, no interlace
  ihdr.insert(ihdr.end(), format, format + 5);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail("cannot create");
  bool written = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
                 writeChunk(f, "IHDR", ihdr.data(), ihdr.size());
  // Chunks of at most 2^31 - 1 bytes.
  constexpr size_t kChunk = size_t(1) << 30;
  for (size_t at = 0; written && at < idat.size(); at += kChunk)
    written = writeChunk(f, "IDAT", idat.data() + at, std::min(kChunk, idat.size() - at));
  written = written && writeChunk(f, "IEND", nullptr, 0);
  if (std::fclose(f) != 0 || !written) return fail(written ? "cannot finish" : "cannot write");
  return true;
}

}  // namespace pf
