// Byte order of the stored formats: big-endian for the databases and the
// resources, little-endian for WAVE, the tracker modules and the JPEG header.
// Header-only so that the host tools share it without linking a library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t KVReadBE16(const uint8_t* p) { return uint16_t((uint32_t(p[0]) << 8) | p[1]); }
inline uint32_t KVReadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t KVReadLE16(const uint8_t* p) { return uint16_t(p[0] | (uint32_t(p[1]) << 8)); }
inline uint32_t KVReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void KVWriteBE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void KVWriteBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
inline void KVWriteLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void KVWriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

inline void KVAppendBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
inline void KVAppendBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (24 - 8 * i)));
}
inline void KVAppendLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void KVAppendLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// True when count bytes at offset lie inside size bytes; written so that no
// offset or count read from a file can overflow the test.
constexpr bool KVBytesFit(size_t size, size_t offset, size_t count) {
  return offset <= size && count <= size - offset;
}

// Bounded reads from one buffer: a read past the end yields 0 and leaves
// ok() false from then on, so a parser checks once after a group of fields.
class KVByteReader {
 public:
  KVByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  bool ok() const { return ok_; }
  bool fits(size_t offset, size_t count) const { return KVBytesFit(size_, offset, count); }

  uint8_t u8(size_t offset) { return take(offset, 1) ? data_[offset] : 0; }
  uint16_t be16(size_t offset) { return take(offset, 2) ? KVReadBE16(data_ + offset) : 0; }
  uint32_t be32(size_t offset) { return take(offset, 4) ? KVReadBE32(data_ + offset) : 0; }
  uint16_t le16(size_t offset) { return take(offset, 2) ? KVReadLE16(data_ + offset) : 0; }
  uint32_t le32(size_t offset) { return take(offset, 4) ? KVReadLE32(data_ + offset) : 0; }
  // The count bytes at offset, or nullptr when they do not fit.
  const uint8_t* bytes(size_t offset, size_t count) { return take(offset, count) ? data_ + offset : nullptr; }

 private:
  bool take(size_t offset, size_t count) {
    if (fits(offset, count)) return true;
    ok_ = false;
    return false;
  }
  const uint8_t* data_;
  size_t size_;
  bool ok_ = true;
};
