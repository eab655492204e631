// The folder of resources a tool hands to kvrc: one file a resource, named
// TYPE_ID.bin, and a manifest of lines "TYPE ID FILE" under a heading line.
// Every file is written beside and renamed into place, so a failed build
// never leaves half a file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tool_files.h"

namespace kvrc {

inline bool writeWhole(const std::filesystem::path& path, const void* data, size_t size) {
  const std::filesystem::path temp = path.string() + ".tmp";
  if (!toolfiles::writeFile(temp, data, size)) return false;
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

struct FolderEntry {
  std::string type;
  uint16_t id;
  const std::vector<uint8_t>* bytes;
};

// Writes the entries and the manifest into the folder (made if missing);
// false, with the file named on stderr, at the first that cannot be written.
inline bool writeResourceFolder(const std::filesystem::path& folder, const std::string& manifestName,
                                const std::string& heading, const std::vector<FolderEntry>& entries) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string manifest = heading + "\n";
  for (const FolderEntry& e : entries) {
    const std::string name = e.type + "_" + std::to_string(e.id) + ".bin";
    if (!writeWhole(folder / name, e.bytes->data(), e.bytes->size())) {
      std::fprintf(stderr, "%s: cannot write\n", (folder / name).string().c_str());
      return false;
    }
    manifest += e.type + " " + std::to_string(e.id) + " " + name + "\n";
  }
  if (!writeWhole(folder / manifestName, manifest.data(), manifest.size())) {
    std::fprintf(stderr, "%s: cannot write\n", (folder / manifestName).string().c_str());
    return false;
  }
  return true;
}

}  // namespace kvrc
