// The resources of the databases the build delivers, read back from the
// files, and every kFRM among them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/kv_database.h"
#include "framework/kvf_layout.h"

namespace gametest {

// Calls each(entry, data) for every resource of the databases the build
// delivers; data is the resource's first byte, entry.size bytes long.
template <typename Each>
void forEachBuiltResource(Each each) {
  for (const auto& e : std::filesystem::directory_iterator(std::string(KV_BUILD_DIR) + "/data")) {
    if (e.path().extension() != ".pdb") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KVPdbHeader header;
    std::vector<KVPdbEntryInfo> entries;
    EXPECT_EQ(KVParsePdb(bytes.data(), bytes.size(), bytes.size(), true, header, entries), kKVOk) << e.path();
    for (const KVPdbEntryInfo& entry : entries) each(entry, bytes.data() + entry.offset);
  }
}

struct Layout {
  uint16_t id;
  KVFLayout layout;
};

inline std::vector<Layout> builtLayouts() {
  std::vector<Layout> out;
  forEachBuiltResource([&](const KVPdbEntryInfo& entry, const uint8_t* data) {
    if (entry.type != KV_FOURCC('k', 'F', 'R', 'M')) return;
    Layout l{entry.id, {}};
    EXPECT_EQ(KVFReadLayout(data, entry.size, l.layout), kKVOk) << "form " << entry.id;
    out.push_back(std::move(l));
  });
  return out;
}

}  // namespace gametest
