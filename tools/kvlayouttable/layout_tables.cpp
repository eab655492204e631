#include "tools/kvlayouttable/layout_tables.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include "tools/tool_files.h"

namespace kvlt {
namespace {

using json = nlohmann::json;

bool loadJson(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  try {
    out = json::parse(in);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  return true;
}

bool validName(const std::string& n) {
  if (n.empty() || !std::isalpha(uint8_t(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(uint8_t(c)) && c != '.' && c != '_') return false;
  return true;
}

bool readIndex(const std::string& folder, LayoutTables& out, std::string& error) {
  const std::string path = folder + "/index.json";
  json j;
  if (!loadJson(path, j, error)) return false;
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) {
    error = path + ": wants an object with an \"entries\" list";
    return false;
  }
  if (j.value("size", 0) != kTableSize) {
    error = path + ": \"size\" must be " + std::to_string(kTableSize);
    return false;
  }
  std::set<uint16_t> seen;
  size_t n = 0;
  for (const json& e : j["entries"]) {
    const std::string at = path + ": entry " + std::to_string(n++);
    if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() ||
        !e.contains("name") || !e["name"].is_string()) {
      error = at + ": wants \"index\" (a number) and \"name\" (a text)";
      return false;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "index" && it.key() != "name" && it.key() != "about") {
        error = at + ": unknown key \"" + it.key() + "\"";
        return false;
      }
    const int64_t index = e["index"].get<int64_t>();
    const std::string name = e["name"].get<std::string>();
    if (index < 0 || index >= kTableSize) {
      error = at + " (" + name + "): index " + std::to_string(index) + " is outside 0.." +
              std::to_string(kTableSize - 1);
      return false;
    }
    if (!validName(name)) {
      error = at + ": \"" + name + "\" is not a name (letters, digits, '.', '_')";
      return false;
    }
    if (!seen.insert(uint16_t(index)).second) {
      error = at + " (" + name + "): index " + std::to_string(index) + " is named twice";
      return false;
    }
    if (!out.byName.emplace(name, uint16_t(index)).second) {
      error = at + ": name \"" + name + "\" is used twice";
      return false;
    }
    out.entries.push_back({uint16_t(index), name});
  }
  std::sort(out.entries.begin(), out.entries.end(),
            [](const Entry& a, const Entry& b) { return a.index < b.index; });
  return true;
}

}  // namespace

bool readLayoutIndexNames(const std::string& folder, std::map<std::string, uint16_t>& out,
                          std::string& error) {
  LayoutTables t;
  if (!readIndex(folder, t, error)) return false;
  out = t.byName;
  return true;
}

bool readLayoutTables(const std::string& folder, LayoutTables& out, std::string& error) {
  out = LayoutTables{};
  if (!readIndex(folder, out, error)) return false;
  for (const char* m = kModes; *m; ++m) {
    const std::string path = folder + "/" + std::string(1, *m) + ".json";
    json j;
    if (!loadJson(path, j, error)) return false;
    ModeTable t;
    t.mode = *m;
    if (!j.is_object() || j.value("mode", std::string()) != std::string(1, *m) ||
        !j.contains("values") || !j["values"].is_object()) {
      error = path + ": wants {\"mode\": \"" + std::string(1, *m) + "\", \"width\", \"height\", \"values\": {...}}";
      return false;
    }
    t.width = j.value("width", 0);
    t.height = j.value("height", 0);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "mode" && it.key() != "width" && it.key() != "height" && it.key() != "values" &&
          it.key() != "comment") {
        error = path + ": unknown key \"" + it.key() + "\"";
        return false;
      }
    const json& values = j["values"];
    for (auto it = values.begin(); it != values.end(); ++it) {
      auto found = out.byName.find(it.key());
      if (found == out.byName.end()) {
        error = path + ": \"" + it.key() + "\" is not named in index.json";
        return false;
      }
      if (!it.value().is_number_integer() || it.value().get<int64_t>() < -32768 ||
          it.value().get<int64_t>() > 32767) {
        error = path + ": \"" + it.key() + "\" wants a whole number from -32768 to 32767";
        return false;
      }
      t.values[found->second] = int16_t(it.value().get<int64_t>());
    }
    for (const Entry& e : out.entries)
      if (!values.contains(e.name)) {
        error = path + ": no value for \"" + e.name + "\" (index " + std::to_string(e.index) + ")";
        return false;
      }
    // The screen's own entries must say what the mode is.
    const auto h = out.byName.find("screen.height");
    const auto w = out.byName.find("screen.width");
    if (h == out.byName.end() || w == out.byName.end() || t.values[h->second] != t.height ||
        t.values[w->second] != t.width) {
      error = path + ": screen.width and screen.height must equal the mode's width and height";
      return false;
    }
    out.modes.push_back(t);
  }
  return true;
}

std::string constantName(const std::string& name) {
  std::string out = "kLayout";
  bool upper = true;
  for (char c : name) {
    if (c == '.' || c == '_') {
      upper = true;
      continue;
    }
    out += upper ? char(std::toupper(uint8_t(c))) : c;
    upper = false;
  }
  return out;
}

std::string generateHeader(const LayoutTables& tables) {
  std::ostringstream o;
  o << "// Generated by kvlayouttable from content/layout_tables; do not edit.\n"
       "#pragma once\n#include <cstdint>\n#include \"framework/kvf_display_mode.h\"\n\n"
       "constexpr uint16_t kLayoutTableSize = "
    << kTableSize << ";\n\n// The LayoutTable of a mode letter (C, D, E, J, K), or none.\n"
       "const LayoutTable* AppLayoutTableOfMode(int32_t modeCode);\n\n"
       "// Indexes of the LayoutTable, the same in every mode.\nenum AppLayoutIndex : uint16_t {\n";
  for (const Entry& e : tables.entries) o << "  " << constantName(e.name) << " = " << e.index << ",\n";
  o << "};\n";
  return o.str();
}

std::string generateSource(const LayoutTables& tables) {
  std::ostringstream o;
  o << "// Generated by kvlayouttable from content/layout_tables; do not edit.\n"
       "#include \"game/model/app_layout_tables.h\"\n\nnamespace {\n";
  for (const ModeTable& t : tables.modes) {
    o << "const int16_t kValues" << t.mode << "[" << kTableSize << "] = {";
    for (int i = 0; i < kTableSize; ++i) o << (i % 16 ? " " : "\n   ") << t.values[size_t(i)] << ",";
    o << "\n};\nconst LayoutTable kTable" << t.mode << "{kValues" << t.mode << ", " << kTableSize << "};\n";
  }
  o << "}  // namespace\n\nconst LayoutTable* AppLayoutTableOfMode(int32_t modeCode) {\n  switch (modeCode) {\n";
  for (const ModeTable& t : tables.modes)
    o << "    case '" << t.mode << "': return &kTable" << t.mode << ";\n";
  o << "    default: return nullptr;\n  }\n}\n";
  return o.str();
}

bool writeIfChanged(const std::string& path, const std::string& text) {
  std::string old;
  if (toolfiles::readFile(path, old) && old == text) return true;
  return toolfiles::writeFile(path, text);
}

}  // namespace kvlt
