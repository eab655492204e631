// A temporary folder standing in for the save folder, and small file helpers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pf_folders.h"

namespace kvtest {

inline std::string makeTempFolder() {
  char tmpl[] = "/tmp/kvdbtest-XXXXXX";
  const char* p = ::mkdtemp(tmpl);
  return p ? std::string(p) : std::string();
}

// Points SaveDir at a fresh folder and empties every other location but the
// current folder; removes the folder afterwards.
struct TempSaveDir {
  std::string dir;
  TempSaveDir() {
    dir = makeTempFolder();
    pf::clearFolderOverrides();
    pf::setFolderOverride("SaveDir", dir);
    pf::setFolderOverride("InstallDir", "");
    for (int i = 0; i < 10; ++i) pf::setFolderOverride("SaveDir" + std::to_string(i), "");
  }
  ~TempSaveDir() {
    pf::clearFolderOverrides();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string file(const std::string& name) const { return dir + "/" + name; }
};

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x >> 8);
  v[at + 1] = uint8_t(x);
}
inline void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
}

// The record checksum written out from its definition: from the seed 0x5A3C,
// every byte from position 4 on adds ((byte XOR position XOR 0xA5) x 7 +
// position), the position a 32-bit number; the sum XOR 0x6D2B79F5. With
// lowBytePosition the XOR takes only the position's low byte, as the sums
// of earlier builds did.
inline uint32_t recordChecksum(const std::vector<uint8_t>& r, bool lowBytePosition = false) {
  uint32_t sum = 0x5A3C;
  for (uint32_t i = 4; i < r.size(); ++i) sum += ((r[i] ^ (lowBytePosition ? i & 0xFF : i) ^ 0xA5u) * 7u) + i;
  return sum ^ 0x6D2B79F5u;
}

}  // namespace kvtest
