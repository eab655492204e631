#include "tools/kvlayoutids/layout_ids.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "tools/tool_files.h"

namespace kvli {
namespace {

using json = nlohmann::json;

bool readText(const std::string& path, std::string& out, std::string& error) {
  if (!toolfiles::readFile(path, out)) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

// JSON objects keep the last of two equal keys; a name written twice must be
// an error, so the parse watches the keys of every object.
bool parseJson(const std::string& text, const std::string& path, json& out, std::string& error) {
  std::vector<std::set<std::string>> keys;
  std::string twice;
  auto watch = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) keys.emplace_back();
    else if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    else if (event == json::parse_event_t::key && !keys.empty() &&
             !keys.back().insert(parsed.get<std::string>()).second && twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  try {
    out = json::parse(text, watch);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  if (!twice.empty()) {
    error = path + ": \"" + twice + "\" is written twice";
    return false;
  }
  return true;
}

bool isId(const json& j) { return j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= 0xFFFF; }

// A string the layout defines: {"id": N, "text": "..."}, perhaps with a comment.
bool isStringDefinition(const json& j) {
  if (!j.is_object() || !j.contains("id") || !j.contains("text") || !j["text"].is_string()) return false;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "id" && it.key() != "text" && it.key() != "comment") return false;
  return isId(j["id"]);
}

void collectStrings(const json& j, std::set<uint16_t>& out) {
  if (isStringDefinition(j)) {
    out.insert(uint16_t(j["id"].get<int64_t>()));
    return;
  }
  if (j.is_object() || j.is_array())
    for (const json& v : j) collectStrings(v, out);
}

// "kBack", "kFirstBuy": a constant of this project's style.
bool validName(const std::string& n) {
  if (n.size() < 2 || n[0] != 'k' || !std::isupper(uint8_t(n[1]))) return false;
  return std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(uint8_t(c)); });
}

bool readNames(const json& j, const char* kind, const std::string& path, std::vector<Name>& out,
               std::set<std::string>& names, std::string& error) {
  if (!j.contains(kind)) return true;
  if (!j[kind].is_object()) {
    error = path + ": \"" + kind + "\" wants an object of names and ids";
    return false;
  }
  std::map<uint16_t, std::string> byId;
  for (auto it = j[kind].begin(); it != j[kind].end(); ++it) {
    const std::string at = path + ": " + kind + " \"" + it.key() + "\"";
    if (!validName(it.key())) {
      error = at + ": not a constant name (k, a capital, then letters and digits)";
      return false;
    }
    if (!isId(it.value())) {
      error = at + ": the id must be a number 0..65535";
      return false;
    }
    const uint16_t id = uint16_t(it.value().get<int64_t>());
    if (!names.insert(it.key()).second) {
      error = at + ": the name is used twice";
      return false;
    }
    if (auto [other, fresh] = byId.emplace(id, it.key()); !fresh) {
      error = at + ": " + std::to_string(id) + " is already named " + other->second;
      return false;
    }
    out.push_back({it.key(), id});
  }
  return true;
}

}  // namespace

bool readLayouts(const std::string& folder, Defined& out, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && n.rfind("form_", 0) == 0 && e.path().extension() == ".json") files.push_back(e.path());
  }
  if (ec) {
    error = folder + ": cannot be listed";
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string text;
    json j;
    if (!readText(f.string(), text, error) || !parseJson(text, f.string(), j, error)) return false;
    if (!j.is_object() || !j.contains("formId") || !isId(j["formId"])) {
      error = f.string() + ": no formId";
      return false;
    }
    std::set<uint16_t>& gadgets = out.gadgets[uint16_t(j["formId"].get<int64_t>())];
    if (j.contains("gadgets") && j["gadgets"].is_array())
      for (const json& g : j["gadgets"])
        if (g.is_object() && g.contains("id") && isId(g["id"])) gadgets.insert(uint16_t(g["id"].get<int64_t>()));
    collectStrings(j, out.strings);
  }
  return true;
}

bool readStringFile(const std::string& path, Defined& out, std::string& error) {
  std::string text;
  if (!readText(path, text, error)) return false;
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (line.empty() || line[0] == '#' || line == "\r") continue;
    uint32_t id = 0;
    size_t i = 0;
    while (i < line.size() && std::isdigit(uint8_t(line[i])) && id <= 0xFFFF) id = id * 10 + uint32_t(line[i++] - '0');
    if (i == 0 || id > 0xFFFF) {
      error = path + ":" + std::to_string(lineNo) + ": a line must start with a string id";
      return false;
    }
    out.strings.insert(uint16_t(id));
  }
  return true;
}

bool parseScreen(const std::string& text, const std::string& path, const Defined& defined, Screen& out,
                 std::string& error) {
  json j;
  if (!parseJson(text, path, j, error)) return false;
  if (!j.is_object()) {
    error = path + ": wants an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "comment" && it.key() != "forms" && it.key() != "gadgets" && it.key() != "strings") {
      error = path + ": unknown key \"" + it.key() + "\"";
      return false;
    }
  out.file = path;
  out.name = std::filesystem::path(path).stem().string();
  if (out.name.empty() ||
      !std::all_of(out.name.begin(), out.name.end(),
                   [](char c) { return std::islower(uint8_t(c)) || std::isdigit(uint8_t(c)) || c == '_'; }) ||
      !std::islower(uint8_t(out.name[0]))) {
    error = path + ": the file's name must be a lower-case name (it names the namespace)";
    return false;
  }
  out.comment = j.value("comment", std::string());
  if (j.contains("forms")) {
    if (!j["forms"].is_array()) {
      error = path + ": \"forms\" wants a list of form ids";
      return false;
    }
    for (const json& f : j["forms"]) {
      if (!isId(f) || !defined.gadgets.count(uint16_t(f.get<int64_t>()))) {
        error = path + ": form " + f.dump() + " has no layout";
        return false;
      }
      out.forms.push_back(uint16_t(f.get<int64_t>()));
    }
  }
  std::set<std::string> names;
  if (!readNames(j, "gadgets", path, out.gadgets, names, error) ||
      !readNames(j, "strings", path, out.strings, names, error))
    return false;
  if (!out.gadgets.empty() && out.forms.empty()) {
    error = path + ": gadgets are named without \"forms\" to find them in";
    return false;
  }
  for (const Name& g : out.gadgets)
    for (uint16_t form : out.forms)
      if (!defined.gadgets.at(form).count(g.id)) {
        error = path + ": gadget " + g.name + " (" + std::to_string(g.id) + ") is not in the layout of form " +
                std::to_string(form);
        return false;
      }
  for (const Name& s : out.strings)
    if (!defined.strings.count(s.id)) {
      error = path + ": string " + s.name + " (" + std::to_string(s.id) + ") is defined by no layout or string file";
      return false;
    }
  return true;
}

bool readScreen(const std::string& path, const Defined& defined, Screen& out, std::string& error) {
  std::string text;
  return readText(path, text, error) && parseScreen(text, path, defined, out, error);
}

std::string generateHeader(const Screen& s) {
  std::ostringstream o;
  o << "// Generated by kvlayoutids from content/layout_ids/" << std::filesystem::path(s.file).filename().string()
    << "; do not edit.\n";
  if (!s.comment.empty()) o << "// " << s.comment << "\n";
  o << "#pragma once\n#include <cstdint>\n\nnamespace layout_ids::" << s.name << " {\n";
  if (!s.gadgets.empty()) {
    o << "\n// Gadgets of form";
    if (s.forms.size() > 1) o << "s";
    for (size_t i = 0; i < s.forms.size(); ++i) o << (i ? ", " : " ") << s.forms[i];
    o << ".\n";
    std::vector<Name> byId = s.gadgets;
    std::stable_sort(byId.begin(), byId.end(), [](const Name& a, const Name& b) { return a.id < b.id; });
    for (const Name& g : byId) o << "inline constexpr uint16_t " << g.name << " = " << g.id << ";\n";
  }
  if (!s.strings.empty()) {
    o << "\n// Strings.\n";
    for (const Name& n : s.strings) o << "inline constexpr uint16_t " << n.name << " = " << n.id << ";\n";
  }
  o << "\n}  // namespace layout_ids::" << s.name << "\n";
  return o.str();
}

}  // namespace kvli
