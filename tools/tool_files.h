// Whole-file reads and writes for the host tools, in one place: header-only,
// as core/kv_bytes.h is for the byte order, so that every tool shares it
// without linking a library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace toolfiles {

// The whole of a regular file; false (out emptied) when it cannot be opened
// or read to its end. A folder opens for reading but is no file.
template <typename Bytes>
bool readFile(const std::filesystem::path& path, Bytes& out) {
  static_assert(sizeof(typename Bytes::value_type) == 1, "bytes or characters");
  out.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    out.clear();
    return false;
  }
  return true;
}

// Writes the file whole (made, or emptied first); false when it cannot be
// made or any byte of it was not written.
inline bool writeFile(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(static_cast<const char*>(data), std::streamsize(size));
  out.close();
  return !out.fail();
}
template <typename Bytes>
bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  static_assert(sizeof(typename Bytes::value_type) == 1, "bytes or characters");
  return writeFile(path, bytes.data(), bytes.size());
}

}  // namespace toolfiles
