// The tables of the content compiler. A new kind of source is one line in
// kinds(); a new resource type with its own validator and dump is one line
// in types(). Keep each kind in its own kind_<name>.cpp.
#include "tools/kvcc/kinds.h"

#include <algorithm>
#include "tools/tool_files.h"

namespace kvcc {

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"strings", compileStrings},       // kSTR from a text file
      {"modes", compileModes},           // kGML from JSON
      {"remap", compileRemap},           // kRIL from JSON
      {"layouts", compileLayouts},       // kFRM and kSTR from a folder of layout sources
      {"menus", compileMenus},           // kMNU and kSTR from a folder of menu sources
      {"plane", compilePlane},           // kPLN from a PNG
      {"sprites", compileSprites},       // kBST from PNG sprites
      {"binary", compileBinary},         // one resource from a file
      {"binary-dir", compileBinaryDir},  // every <TYPE>_<id>.bin of a folder
  };
  return table;
}

const std::vector<TypeInfo>& types() {
  static const std::vector<TypeInfo> table = {
      {KV_FOURCC('k', 'S', 'T', 'R'), validateString, dumpString},
      {KV_FOURCC('k', 'G', 'M', 'L'), validateModes, dumpModes},
      {KV_FOURCC('k', 'R', 'I', 'L'), validateRemap, dumpRemap},
      {KV_FOURCC('k', 'B', 'S', 'T'), validateBlobSet, dumpBlobSet},
      {KV_FOURCC('k', 'P', 'L', 'N'), validatePlane, dumpPlane},
      {KV_FOURCC('k', 'F', 'R', 'M'), validateLayout, dumpLayout},
      {KV_FOURCC('k', 'M', 'N', 'U'), validateMenu, dumpMenu},
      {KV_FOURCC('W', 'A', 'V', 'E'), validateWave, dumpWave},
      {KV_FOURCC('k', 'P', 'C', 'M'), validatePcm, dumpPcm},
      {KV_FOURCC('K', 'V', 'U', 'N'), nullptr, dumpLibraryState},
      {KV_FOURCC('K', 'V', 'S', 'A'), nullptr, dumpLibrarySettings},
  };
  return table;
}

bool checkKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed, const std::string& where,
               std::string& error) {
  if (!j.is_object()) {
    error = where + ": not an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      error = where + ": unknown key \"" + it.key() + "\"";
      return false;
    }
  }
  return true;
}

bool loadJson(const nlohmann::json& entry, Context& ctx, const std::string& kind, std::filesystem::path& path,
              nlohmann::json& out, std::string& error) {
  if (!entry.contains("source") || !entry["source"].is_string()) {
    error = kind + ": \"source\" must name a file";
    return false;
  }
  path = ctx.resolve(entry["source"]);
  std::string text;
  if (!readInputText(path, ctx, text, error)) return false;
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = path.string() + ": " + e.what();
    return false;
  }
  return true;
}

bool readInputText(const std::filesystem::path& path, Context& ctx, std::string& text, std::string& error) {
  if (!toolfiles::readFile(path, text)) {
    error = path.string() + ": cannot read";
    return false;
  }
  ctx.inputs.push_back(path);
  return true;
}

void appendStringResources(const std::map<uint16_t, std::vector<uint8_t>>& strings,
                           const std::map<uint16_t, std::string>& origins, std::vector<Resource>& out) {
  for (const auto& [id, bytes] : strings) {
    Resource r;
    r.type = KV_FOURCC('k', 'S', 'T', 'R');
    r.id = id;
    r.data = bytes;
    const auto origin = origins.find(id);
    if (origin != origins.end()) r.origin = origin->second;
    out.push_back(std::move(r));
  }
}

bool listSourceFolder(const nlohmann::json& entry, Context& ctx, const std::string& kind, const char* extension,
                      std::vector<std::filesystem::path>& files, std::string& error) {
  if (!entry.contains("source") || !entry["source"].is_string()) {
    error = kind + ": \"source\" must name a folder";
    return false;
  }
  const std::filesystem::path dir = ctx.resolve(entry["source"]);
  std::error_code ec;
  files.clear();
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == extension) files.push_back(e.path());
  if (ec) {
    error = dir.string() + ": cannot read the folder";
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

}  // namespace kvcc
