// kind "binary": one resource whose bytes come from a file, usually written
// earlier in the build by another compiler:
//   {"kind": "binary", "type": "kFRM", "id": 1100, "source": "gen:layouts/kFRM_1100.bin"}
// kind "binary-dir": every file named <TYPE>_<id>.bin in a folder:
//   {"kind": "binary-dir", "source": "gen:layouts"}
// The bytes are checked by the validator of their type, when it has one.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "tools/kvcc/kinds.h"
#include "tools/tool_files.h"

namespace kvcc {

namespace {

// One resource holding the file's bytes as they stand.
bool addFileResource(const std::filesystem::path& path, uint32_t type, uint16_t id, Context& ctx,
                     std::vector<Resource>& out, std::string& error) {
  Resource r;
  r.type = type;
  r.id = id;
  r.origin = path.string();
  if (!toolfiles::readFile(path, r.data)) {
    error = path.string() + ": cannot read";
    return false;
  }
  ctx.inputs.push_back(path);
  out.push_back(std::move(r));
  return true;
}
}  // namespace

bool compileBinary(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "type", "id", "source", "comment"}, "binary", error)) return false;
  uint32_t type = 0;
  if (!entry.contains("type") || !entry["type"].is_string() || !parseType(entry["type"], type)) {
    error = "binary: \"type\" must be four characters";
    return false;
  }
  if (!entry.contains("id") || !entry["id"].is_number_unsigned() || entry["id"].get<uint64_t>() >= 0xFFFF) {
    error = "binary: \"id\" must be 0 to 65534";
    return false;
  }
  if (!entry.contains("source") || !entry["source"].is_string()) {
    error = "binary: \"source\" must name a file";
    return false;
  }
  return addFileResource(ctx.resolve(entry["source"]), type, uint16_t(entry["id"].get<uint64_t>()), ctx, out, error);
}

bool compileBinaryDir(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "comment"}, "binary-dir", error)) return false;
  std::vector<std::filesystem::path> files;
  if (!listSourceFolder(entry, ctx, "binary-dir", ".bin", files, error)) return false;
  for (const auto& path : files) {
    const std::string stem = path.stem().string();
    uint32_t type = 0;
    size_t used = 0;
    unsigned long id = 0;
    bool ok = stem.size() > 5 && stem[4] == '_' && parseType(stem.substr(0, 4), type);
    if (ok) {
      try {
        id = std::stoul(stem.substr(5), &used);
      } catch (...) {
        ok = false;
      }
    }
    if (!ok || used != stem.size() - 5 || id >= 0xFFFF) {
      error = path.string() + ": a file name must be <TYPE>_<id>.bin";
      return false;
    }
    if (!addFileResource(path, type, uint16_t(id), ctx, out, error)) return false;
  }
  return true;
}

}  // namespace kvcc
