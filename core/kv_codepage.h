// Windows-1252, the devices' ANSI code page: the 8-bit text of resources and
// of the narrow API. Header-only so that the content compiler writes exactly
// what the program reads.
#pragma once
#include <cstdint>

// 0x80..0x9F, where the code page differs from Latin-1. The five bytes it
// leaves undefined stand for the C1 controls of the same value, as Windows
// converts them, so every byte survives a round trip.
inline constexpr char16_t kKVCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char16_t KVCp1252ToWide(uint8_t b) { return (b >= 0x80 && b < 0xA0) ? kKVCp1252High[b - 0x80] : char16_t(b); }

// The byte for a character, or -1 when the code page has none.
inline int32_t KVWideToCp1252(uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int32_t(c);
  for (int32_t i = 0; i < 32; ++i)
    if (kKVCp1252High[i] == c) return 0x80 + i;
  return -1;
}
