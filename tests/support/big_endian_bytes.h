// Saved blocks written out by hand, field by field, in the order and widths
// the saved formats fix: big-endian numbers, gadget texts as a count with
// their terminator, and fixed-length name fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bigendian {

class Bytes {
 public:
  Bytes& u8(uint32_t v) {
    bytes.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  // A u16 count of the characters with their terminating 0 (0: no text),
  // then the characters.
  Bytes& text(std::u16string_view s) {
    if (s.empty()) return u16(0);
    u16(uint32_t(s.size() + 1));
    for (char16_t c : s) u16(c);
    return u16(0);
  }
  // Exactly n characters: the text, then zeros.
  Bytes& chars(std::u16string_view s, size_t n) {
    for (size_t i = 0; i < n; ++i) u16(i < s.size() ? s[i] : 0);
    return *this;
  }
  Bytes& append(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

}  // namespace bigendian
