// A small tracker-module writer: Impulse Tracker (and a Scream Tracker 3
// subset) from an in-memory description. Used by kvmod for the game's music
// and by the tests to make small modules. Header-only on purpose.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_bytes.h"

namespace kvmod {

// Builds a complete Impulse Tracker or Scream Tracker 3 file in a byte vector from one Module
// value. Both writers lay out the header, orders and offset tables first, then append each record
// with grow and store its offset in the matching table. Sample headers go out before patterns and
// sample data, so their offsets are kept and the data pointers are patched in at the end.
// compressIT packs IT samples through BitWriter, while the S3M writer ignores the compression
// options. The writers have no error return, so the caller has to keep values within their fields.
struct Cell {
  int note = -1;        // IT: 0..119, 254 cut, 255 off; S3M: octave*12+note or 254; -1 none
  int instrument = 0;   // 0 none
  int volume = -1;      // volume column value, -1 none
  int command = 0;      // 1 = A .. 26 = Z
  int info = 0;
};

// Cells are stored row by row: row 2, channel 1 of a 4-channel pattern is cells[9]. The default
// constructor leaves cells empty although rows is 64 and channels is 1, so fill it before at() or
// a writer reads it.
struct Pattern {
  int rows = 64;
  int channels = 1;
  std::vector<Cell> cells;  // rows * channels
  Pattern() = default;
  Pattern(int r, int c) : rows(r), channels(c), cells(size_t(r) * size_t(c)) {}
  Cell& at(int row, int channel) { return cells[size_t(row) * size_t(channels) + size_t(channel)]; }
  const Cell& at(int row, int channel) const { return cells[size_t(row) * size_t(channels) + size_t(channel)]; }
};

// Values are at 16-bit scale whatever the output: 8-bit samples keep the high byte, so 0x1234 is
// stored as 0x12 and 0 to 255 become silence. Lengths and loop points count samples, not bytes.
struct Sample {
  std::string name;
  std::vector<int16_t> data;  // written as signed 8-bit unless wide
  bool wide = false;
  uint32_t c5speed = 8363;
  int volume = 64;
  int globalVolume = 64;
  bool loop = false;
  uint32_t loopBegin = 0, loopEnd = 0;
  bool compressed = false;   // IT: the 2.14 block compression
  bool secondDelta = false;  // with compressed: the 2.15 variant
};

struct EnvelopeNode {
  int value;
  int tick;
};

struct Instrument {
  std::string name;
  int sample = 1;  // for every note
  int globalVolume = 128;
  std::vector<EnvelopeNode> envelope;  // empty: off
  int sustainBegin = -1, sustainEnd = -1;
};

// A non-empty instruments list puts the IT file in instrument mode, where Cell::instrument selects
// an instrument instead of a sample. writeS3M does not read the list, so there the same number
// selects a sample.
struct Module {
  std::string name;
  int speed = 6, tempo = 125;
  int globalVolume = 128, mixVolume = 48;
  bool stereo = true;
  std::vector<int> pans;  // per channel: IT 0..64 (S3M: 0..15)
  std::vector<int> orders;
  std::vector<Pattern> patterns;
  std::vector<Sample> samples;
  std::vector<Instrument> instruments;  // empty: sample mode
  bool s3mSignedSamples = false;        // S3M: the file's sample format (else unsigned)
};

namespace detail {
inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { KVWriteLE16(&b[at], uint16_t(v)); }
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { KVWriteLE32(&b[at], v); }
// Writes no terminator. The callers pass one byte less than the field holds and the buffer is
// already zeroed, so a name that is cut short still ends in a zero byte.
inline void name(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t max) {
  std::memcpy(&b[at], s.data(), std::min(s.size(), max));
}
// Pads to the alignment, then appends zeroed space: size 21 with align 16 returns 32. Callers keep
// offsets because a pointer or reference into b would dangle once the vector reallocates.
inline size_t grow(std::vector<uint8_t>& b, size_t bytes, size_t align = 1) {
  while (b.size() % align) b.push_back(0);
  size_t at = b.size();
  b.resize(at + bytes);
  return at;
}

// Writes bits from the lowest bit of each byte upward.
struct BitWriter {
  std::vector<uint8_t> bytes;
  size_t bits = 0;
  void put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++bits) {
      if (bits % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= uint8_t(1u << (bits % 8));
    }
  }
};

// The 2.14 scheme: blocks of up to 32 KiB of decoded data, each a 16-bit
// byte count and a bit stream of deltas (of deltas, for 2.15) whose width
// changes through escape values. Every delta takes the narrowest width that
// holds it, so all three kinds of width change are written.
inline std::vector<uint8_t> compressIT(const std::vector<int16_t>& data, bool wide, bool secondDelta) {
  const size_t blockFrames = wide ? 0x4000 : 0x8000;
  // The full width has one bit more than a sample, and that bit marks a width change. widthBits
  // can name every width except the current one: 8 choices out of 9, or 16 out of 17.
  const int full = wide ? 17 : 9, sampleBits = full - 1, widthBits = wide ? 4 : 3;
  const uint32_t mask = wide ? 0xFFFF : 0xFF, span = wide ? 16 : 8;
  // The deltas a width can carry without meeting its escape values.
  auto fits = [&](int w, int32_t d) {
    // Below width 7 one bit pattern, 1 << (w - 1), is given up as the escape. Width 4 therefore
    // carries -7 to 7, and width 1 carries only 0.
    if (w < 7) return d >= -((1 << (w - 1)) - 1) && d <= (1 << (w - 1)) - 1;
    if (w < full) {
      // From width 7 up, span consecutive patterns are reserved, one per target width. For 8-bit
      // data at width 7, border is 63 - 4 = 59, so -60 to 59 are deltas and the patterns 60 to 67
      // are escapes.
      const int32_t border = int32_t(mask >> (full - w)) - int32_t(span / 2);
      return d >= -border - 1 && d <= border;
    }
    return true;
  };
  auto sign = [&](uint32_t v) { return wide ? int32_t(int16_t(uint16_t(v))) : int32_t(int8_t(uint8_t(v))); };
  std::vector<uint8_t> out;
  for (size_t from = 0; from < data.size(); from += blockFrames) {
    const size_t count = std::min(blockFrames, data.size() - from);
    BitWriter bits;
    // Each block restarts at full width with both predecessors at zero, so it does not depend on
    // the block before it.
    int width = full;
    uint32_t prev1 = 0, prev2 = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t v = wide ? uint16_t(data[from + i]) : uint8_t(int8_t(data[from + i] >> 8));
      // Differences wrap at the sample size, so they fit a signed sample. In 8 bits a step from
      // 100 to -100 becomes 56, and adding 56 modulo 256 gives -100 back.
      const uint32_t d1 = (v - prev1) & mask;
      const uint32_t d = secondDelta ? (d1 - prev2) & mask : d1;
      prev1 = v;
      prev2 = d1;
      const int32_t delta = sign(d);
      int w = 1;
      while (!fits(w, delta)) ++w;
      if (w != width) {
        // The current width is left out of the numbering, so wider targets move down by one. In
        // 8-bit data, going from width 5 to 7 gives code 6, written as 16 in 5 bits and then 5 in
        // 3 bits. The escape uses the old width because the reader has not switched yet.
        const uint32_t code = uint32_t(w < width ? w : w - 1);
        if (width < 7) {
          bits.put(1u << (width - 1), width);
          bits.put(code - 1, widthBits);
        } else if (width < full) {
          bits.put((mask >> (full - width)) - span / 2 + code, width);
        } else {
          // Here the extra top bit tells an escape from a delta: going from 9 to 3 writes 0x102.
          // The mask on the delta below keeps that bit clear for negative values too.
          bits.put((1u << sampleBits) | uint32_t(w - 1), full);
        }
        width = w;
      }
      bits.put(uint32_t(delta) & ((1u << std::min(width, sampleBits)) - 1), width);
    }
    KVAppendLE16(out, uint16_t(bits.bytes.size()));
    out.insert(out.end(), bits.bytes.begin(), bits.bytes.end());
  }
  return out;
}
}  // namespace detail

inline std::vector<uint8_t> writeIT(const Module& m) {
  using namespace detail;
  std::vector<uint8_t> b(0xC0, 0);
  std::memcpy(&b[0], "IMPM", 4);
  name(b, 4, m.name, 25);
  put16(b, 0x1E, 0x1004);
  const size_t ordNum = m.orders.size() + 1;  // a closing 255
  const bool inst = !m.instruments.empty();
  put16(b, 0x20, uint32_t(ordNum));
  put16(b, 0x22, uint32_t(m.instruments.size()));
  put16(b, 0x24, uint32_t(m.samples.size()));
  put16(b, 0x26, uint32_t(m.patterns.size()));
  put16(b, 0x28, 0x0214);
  put16(b, 0x2A, 0x0214);
  put16(b, 0x2C, (m.stereo ? 1 : 0) | (inst ? 4 : 0) | 8);
  b[0x30] = uint8_t(m.globalVolume);
  b[0x31] = uint8_t(m.mixVolume);
  b[0x32] = uint8_t(m.speed);
  b[0x33] = uint8_t(m.tempo);
  b[0x34] = 128;
  for (int c = 0; c < 64; ++c) {
    // A channel is enabled only by having an entry in pans, so pans needs to cover every channel
    // the patterns use.
    b[0x40 + c] = c < int(m.pans.size()) ? uint8_t(m.pans[c]) : uint8_t(128 + 32);  // beyond: disabled
    b[0x80 + c] = 64;
  }
  for (int o : m.orders) b.push_back(uint8_t(o));
  b.push_back(255);
  const size_t insTable = grow(b, 4 * m.instruments.size());
  const size_t smpTable = grow(b, 4 * m.samples.size());
  const size_t patTable = grow(b, 4 * m.patterns.size());
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    const Instrument& ins = m.instruments[i];
    size_t at = grow(b, 554, 2);
    put32(b, insTable + 4 * i, uint32_t(at));
    std::memcpy(&b[at], "IMPI", 4);
    b[at + 0x18] = uint8_t(ins.globalVolume);
    b[at + 0x19] = 32 | 128;  // default pan unused
    name(b, at + 0x20, ins.name, 25);
    b[at + 0x3C] = 0xFF;  // no MIDI
    put16(b, at + 0x1C, 0x0214);
    for (int n = 0; n < 120; ++n) {
      b[at + 0x40 + 2 * n] = uint8_t(n);
      b[at + 0x41 + 2 * n] = uint8_t(ins.sample);
    }
    size_t e = at + 0x130;
    if (!ins.envelope.empty()) {
      uint8_t flags = 1;
      // The sustain loop is on only when sustainBegin is not negative. An unset -1 is stored as 0
      // below, since narrowing it to a byte would give 255.
      if (ins.sustainBegin >= 0) flags |= 4;
      b[e] = flags;
      b[e + 1] = uint8_t(ins.envelope.size());
      b[e + 4] = uint8_t(std::max(ins.sustainBegin, 0));
      b[e + 5] = uint8_t(std::max(ins.sustainEnd, 0));
      for (size_t k = 0; k < ins.envelope.size() && k < 25; ++k) {
        b[e + 6 + 3 * k] = uint8_t(ins.envelope[k].value);
        put16(b, e + 7 + 3 * k, uint32_t(ins.envelope[k].tick));
      }
    }
    b[at + 0x182 + 1] = 2;  // pan and pitch envelopes: off, two flat nodes
    put16(b, at + 0x182 + 7 + 3, 100);
    b[at + 0x1D4 + 1] = 2;
    put16(b, at + 0x1D4 + 7 + 3, 100);
  }
  std::vector<size_t> headers;
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    size_t at = grow(b, 0x50, 2);
    headers.push_back(at);
    put32(b, smpTable + 4 * i, uint32_t(at));
    std::memcpy(&b[at], "IMPS", 4);
    b[at + 0x11] = uint8_t(s.globalVolume);
    b[at + 0x12] = uint8_t((s.data.empty() ? 0 : 1) | (s.wide ? 2 : 0) | (s.compressed ? 8 : 0) | (s.loop ? 16 : 0));
    b[at + 0x13] = uint8_t(s.volume);
    name(b, at + 0x14, s.name, 25);
    b[at + 0x2E] = uint8_t(1 | (s.compressed && s.secondDelta ? 4 : 0));  // signed, 2.15 deltas
    b[at + 0x2F] = 32;
    put32(b, at + 0x30, uint32_t(s.data.size()));
    put32(b, at + 0x34, s.loopBegin);
    put32(b, at + 0x38, s.loop ? s.loopEnd : 0);
    put32(b, at + 0x3C, s.c5speed);
  }
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    const Pattern& pat = m.patterns[p];
    std::vector<uint8_t> packed;
    for (int r = 0; r < pat.rows; ++r) {
      for (int c = 0; c < pat.channels; ++c) {
        const Cell& cell = pat.at(r, c);
        uint8_t mask = 0;
        if (cell.note >= 0) mask |= 1;
        if (cell.instrument > 0) mask |= 2;
        if (cell.volume >= 0) mask |= 4;
        if (cell.command > 0) mask |= 8;
        // An empty cell takes no bytes. Note 60 with instrument 1 in channel 0 becomes 129, 3, 60,
        // 1; the high bit of the channel byte keeps it distinct from the zero that ends a row.
        if (!mask) continue;
        packed.push_back(uint8_t((c + 1) | 128));
        packed.push_back(mask);
        if (mask & 1) packed.push_back(uint8_t(cell.note));
        if (mask & 2) packed.push_back(uint8_t(cell.instrument));
        if (mask & 4) packed.push_back(uint8_t(cell.volume));
        if (mask & 8) {
          packed.push_back(uint8_t(cell.command));
          packed.push_back(uint8_t(cell.info));
        }
      }
      packed.push_back(0);
    }
    size_t at = grow(b, 8 + packed.size(), 2);
    put32(b, patTable + 4 * p, uint32_t(at));
    put16(b, at, uint32_t(packed.size()));
    put16(b, at + 2, uint32_t(pat.rows));
    std::memcpy(&b[at + 8], packed.data(), packed.size());
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    if (s.compressed) {
      const std::vector<uint8_t> packed = compressIT(s.data, s.wide, s.secondDelta);
      size_t at = grow(b, packed.size(), 2);
      put32(b, headers[i] + 0x48, uint32_t(at));
      std::copy(packed.begin(), packed.end(), b.begin() + std::ptrdiff_t(at));
      continue;
    }
    size_t at = grow(b, s.data.size() * (s.wide ? 2 : 1), 2);
    put32(b, headers[i] + 0x48, uint32_t(at));
    for (size_t k = 0; k < s.data.size(); ++k) {
      if (s.wide) put16(b, at + 2 * k, uint16_t(s.data[k]));
      else b[at + k] = uint8_t(int8_t(s.data[k] >> 8));
    }
  }
  return b;
}

// Scream Tracker 3 subset: 8- and 16-bit samples, no instruments.
inline std::vector<uint8_t> writeS3M(const Module& m) {
  using namespace detail;
  std::vector<uint8_t> b(0x60, 0);
  name(b, 0, m.name, 27);
  b[0x1C] = 0x1A;
  b[0x1D] = 16;
  size_t ordNum = m.orders.size() + 1;
  // The order count is kept even. Four orders and the closing 255 make five, so 6 is stored and
  // two 255 bytes follow; the padding must match this count because the tables start right after
  // it.
  ordNum += ordNum & 1;
  put16(b, 0x20, uint32_t(ordNum));
  put16(b, 0x22, uint32_t(m.samples.size()));
  put16(b, 0x24, uint32_t(m.patterns.size()));
  put16(b, 0x28, 0x1320);
  put16(b, 0x2A, m.s3mSignedSamples ? 1 : 2);
  std::memcpy(&b[0x2C], "SCRM", 4);
  b[0x30] = uint8_t(std::min(m.globalVolume, 64));
  b[0x31] = uint8_t(m.speed);
  b[0x32] = uint8_t(m.tempo);
  b[0x33] = uint8_t(0x30 | (m.stereo ? 0x80 : 0));
  // Only the side of a pan is kept: below 8 gives slots 0 to 7, otherwise 8 to 15, picked by c %
  // 8. Channel 2 with pan 12 gets slot 10.
  for (int c = 0; c < 32; ++c)
    b[0x40 + c] = c < int(m.pans.size()) ? uint8_t(m.pans[c] < 8 ? c % 8 : 8 + c % 8) : 255;
  for (int o : m.orders) b.push_back(uint8_t(o));
  while (b.size() < 0x60 + ordNum) b.push_back(255);
  const size_t insTable = grow(b, 2 * m.samples.size());
  const size_t patTable = grow(b, 2 * m.patterns.size());
  std::vector<size_t> headers;
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    // S3M pointers count 16-byte units, so every record they point to must start on a multiple of
    // 16 or the division would lose the remainder.
    size_t at = grow(b, 0x50, 16);
    headers.push_back(at);
    put16(b, insTable + 2 * i, uint32_t(at / 16));
    b[at] = 1;
    put32(b, at + 0x10, uint32_t(s.data.size()));
    put32(b, at + 0x14, s.loopBegin);
    put32(b, at + 0x18, s.loop ? s.loopEnd : 0);
    b[at + 0x1C] = uint8_t(s.volume);
    b[at + 0x1F] = uint8_t((s.loop ? 1 : 0) | (s.wide ? 4 : 0));
    put32(b, at + 0x20, s.c5speed);
    name(b, at + 0x30, s.name, 27);
    std::memcpy(&b[at + 0x4C], "SCRS", 4);
  }
  for (size_t p = 0; p < m.patterns.size(); ++p) {
    const Pattern& pat = m.patterns[p];
    std::vector<uint8_t> packed;
    for (int r = 0; r < 64; ++r) {
      // S3M patterns have 64 rows: missing rows come out as a bare row end, and rows past 64 or
      // channels past 32 are dropped.
      for (int c = 0; r < pat.rows && c < pat.channels && c < 32; ++c) {
        const Cell& cell = pat.at(r, c);
        uint8_t what = uint8_t(c);
        if (cell.note >= 0 || cell.instrument > 0) what |= 32;
        if (cell.volume >= 0) what |= 64;
        if (cell.command > 0) what |= 128;
        if (what == c) continue;
        packed.push_back(what);
        if (what & 32) {
          int n = cell.note;
          // Octave and note go into separate nibbles: 61 is octave 5, note 1, stored as 0x51. 255
          // means an instrument without a note.
          packed.push_back(n < 0 ? 255 : n == 254 ? 254 : uint8_t(((n / 12) << 4) | (n % 12)));
          packed.push_back(uint8_t(cell.instrument));
        }
        if (what & 64) packed.push_back(uint8_t(cell.volume));
        if (what & 128) {
          packed.push_back(uint8_t(cell.command));
          packed.push_back(uint8_t(cell.info));
        }
      }
      packed.push_back(0);
    }
    size_t at = grow(b, 2 + packed.size(), 16);
    put16(b, patTable + 2 * p, uint32_t(at / 16));
    // The stored length includes its own two bytes, unlike the IT pattern length, which leaves out
    // its header.
    put16(b, at, uint32_t(packed.size() + 2));
    std::memcpy(&b[at + 2], packed.data(), packed.size());
  }
  for (size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    size_t at = grow(b, s.data.size() * (s.wide ? 2 : 1), 16);
    // The 24-bit data pointer is split, high byte first: offset 0x123450 is unit 0x12345, stored
    // as 1 here and 0x2345 in the next field.
    b[headers[i] + 0x0D] = uint8_t((at / 16) >> 16);
    put16(b, headers[i] + 0x0E, uint32_t((at / 16) & 0xFFFF));
    // Adding 0x8000 modulo 65536 turns signed samples into unsigned ones: -32768 becomes 0 and
    // silence becomes 0x8000, or 0x80 once cut to 8 bits.
    const unsigned bias = m.s3mSignedSamples ? 0 : 0x8000;
    for (size_t k = 0; k < s.data.size(); ++k) {
      const uint16_t v = uint16_t(uint16_t(s.data[k]) + bias);
      if (s.wide) put16(b, at + 2 * k, v);
      else b[at + k] = uint8_t(v >> 8);
    }
  }
  return b;
}

}  // namespace kvmod
