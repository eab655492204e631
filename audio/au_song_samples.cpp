#include "audio/au_song_samples.h"

#include <algorithm>

#include "core/kv_bytes.h"

namespace {

// Bits are taken from the lowest bit of each byte upward.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t bytes) : data_(data), bits_(bytes * 8) {}
  bool read(int count, uint32_t& value) {
    if (size_t(count) > bits_ - position_) return false;
    value = 0;
    for (int i = 0; i < count; ++i, ++position_)
      value |= uint32_t((data_[position_ >> 3] >> (position_ & 7)) & 1) << i;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t bits_;
  size_t position_ = 0;
};

}  // namespace

bool AuDecodeCompressedItSample(const uint8_t* data, size_t size, uint32_t frames, bool wide, bool secondDelta,
                                uint8_t* out) {
  // Each block holds up to 32 KiB of decoded data and starts afresh: full
  // width, both running sums at zero.
  const uint32_t blockFrames = wide ? 0x4000 : 0x8000;
  const int fullWidth = wide ? 17 : 9;    // one bit more than a sample
  const int sampleBits = fullWidth - 1;
  const int widthBits = wide ? 4 : 3;     // size of a new width after an escape
  const uint32_t escapeSpan = wide ? 16 : 8;
  size_t at = 0;
  uint32_t done = 0;
  while (done < frames) {
    if (size - at < 2) return false;
    const size_t length = KVReadLE16(data + at);
    at += 2;
    if (length > size - at) return false;
    BitReader bits(data + at, length);
    at += length;
    const uint32_t count = std::min(blockFrames, frames - done);
    int width = fullWidth;
    uint32_t sum1 = 0, sum2 = 0;
    for (uint32_t n = 0; n < count;) {
      if (width < 1 || width > fullWidth) return false;
      uint32_t v;
      if (!bits.read(width, v)) return false;
      if (width < 7) {
        // Narrow widths: the lowest value is the escape, and a new width follows.
        if (v == 1u << (width - 1)) {
          uint32_t w;
          if (!bits.read(widthBits, w)) return false;
          ++w;
          width = int(w) < width ? int(w) : int(w) + 1;
          continue;
        }
      } else if (width < fullWidth) {
        // Middle widths: a span of values around the top is the new width.
        const uint32_t border = ((wide ? 0xFFFFu : 0xFFu) >> (fullWidth - width)) - escapeSpan / 2;
        if (v > border && v <= border + escapeSpan) {
          const int w = int(v - border);
          width = w < width ? w : w + 1;
          continue;
        }
      } else if (v & (1u << sampleBits)) {
        // Full width: the extra top bit marks a new width.
        width = int((v + 1) & 0xFF);
        continue;
      }
      int32_t delta;
      if (width < sampleBits) {
        const int shift = 32 - width;
        delta = int32_t(v << shift) >> shift;
      } else {
        delta = wide ? int16_t(uint16_t(v)) : int8_t(uint8_t(v));
      }
      sum1 += uint32_t(delta);
      sum2 += sum1;
      const uint32_t s = secondDelta ? sum2 : sum1;
      const size_t i = size_t(done) + n;
      if (wide) {
        out[2 * i] = uint8_t(s);
        out[2 * i + 1] = uint8_t(s >> 8);
      } else {
        out[i] = uint8_t(s);
      }
      ++n;
    }
    done += count;
  }
  return true;
}

bool AuCompressedItSampleFits(const uint8_t* data, size_t size, uint32_t frames, bool wide) {
  const uint32_t blockFrames = wide ? 0x4000 : 0x8000;
  size_t at = 0;
  for (uint32_t done = 0; done < frames;) {
    if (size - at < 2) return false;
    const size_t length = KVReadLE16(data + at);
    at += 2;
    const uint32_t count = std::min(blockFrames, frames - done);
    if (length > size - at || 8 * length < count) return false;
    at += length;
    done += count;
  }
  return true;
}

void AuCopySigned16(const uint8_t* from, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; i += 2) {
    out[i] = from[i];
    out[i + 1] = uint8_t(from[i + 1] ^ 0x80);
  }
}
