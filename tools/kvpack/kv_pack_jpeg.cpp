// The JPEG-coded wrapper: libjpeg encodes a baseline 4:2:0 file with the
// standard tables; its entropy-coded scan, with the byte stuffing removed,
// follows a 6-byte header.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "core/kv_bytes.h"
#include "tools/kvpack/kv_pack.h"

namespace kvpack {

// The size check comes first because both sides are stored in 16-bit fields, here and in the
// 6-byte header. After it, libjpeg's standard error handler ends the process on a fatal error
// instead of returning.
bool encodeJpegFile(const Image& image, int quality, std::vector<uint8_t>& file, std::string& error) {
  if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535) {
    error = "bad picture size for JPEG coding";
    return false;
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer with malloc as it grows, hence std::free below; buffer and size
  // are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space set already, and resets the sampling factors, so those are assigned after
  // it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.comp_info[0].h_samp_factor = 2;
  cinfo.comp_info[0].v_samp_factor = 2;
  cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
  cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
  // Only the scan is kept later, without its Huffman tables, so the coder must stay with the
  // standard ones.
  cinfo.optimize_coding = FALSE;
  // A restart marker would look like the end of the scan to jpegCodedFromFile.
  cinfo.restart_interval = 0;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(image.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = &image.rgba[size_t(cinfo.next_scanline) * image.width * 4];
    for (uint32_t x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = src[4 * x + c];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  file.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

bool jpegCodedFromFile(const std::vector<uint8_t>& file, uint32_t width, uint32_t height, int quality,
                       std::vector<uint8_t>& out, std::string& error) {
  const uint8_t* buffer = file.data();
  const size_t size = file.size();

  // Find the start-of-scan segment, then copy the scan up to the end marker.
  size_t at = 2;
  bool found = false;
  while (at + 4 <= size) {
    if (buffer[at] != 0xFF) break;
    uint8_t marker = buffer[at + 1];
    size_t length = KVReadBE16(buffer + at + 2);
    // A segment's length counts its own two bytes but not the marker: length 67 moves on by 69.
    // After the scan header, at stands on the first coded byte.
    at += 2 + length;
    if (marker == 0xDA) {
      found = true;
      break;
    }
  }
  if (!found) {
    error = "no scan in the encoded JPEG";
    return false;
  }
  out.clear();
  KVAppendLE16(out, uint16_t(width));
  KVAppendLE16(out, uint16_t(height));
  // Clamped to 1..100 as libjpeg clamps it, so 120 is stored as 100.
  KVAppendLE16(out, uint16_t(quality < 1 ? 1 : quality > 100 ? 100 : quality));
  for (; at < size; ++at) {
    // Coded FF 00 becomes a single FF; FF followed by anything else, such as FF D9, stops the
    // copy.
    if (buffer[at] == 0xFF) {
      if (at + 1 < size && buffer[at + 1] == 0x00) {
        out.push_back(0xFF);
        ++at;
        continue;
      }
      break;  // a marker: the end of the scan
    }
    out.push_back(buffer[at]);
  }
  return true;
}

bool writeJpegCoded(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> file;
  return encodeJpegFile(image, quality, file, error) &&
         jpegCodedFromFile(file, image.width, image.height, quality, out, error);
}

}  // namespace kvpack
