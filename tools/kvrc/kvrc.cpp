// kvrc: the program-resources compiler.
//
//   kvrc --strings FILE [--manifest FILE]... --out FILE.cpp [--symbol NAME]
//   kvrc --strings FILE [--manifest FILE]... --list  (prints what it would compile)
//   kvrc --strings FILE --dump                       (the table back as a strings file)
//
// strings: UTF-8 lines "ID TEXT"; '#' starts a comment line; blank lines are
// skipped. Escapes in TEXT: \n \t \\ \uXXXX \s (a space, for leading or
// trailing spaces). Ids 1..65535, each once.
// manifest: lines "TYPE ID PATH": a four-character type, an id 0..65535 and
// a file path relative to the manifest's folder; each type and id once over
// all manifests (generated resources come in a manifest of their own).
// Errors name the file and line and fail the build.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pf_utf8.h"
#include "tools/kvrc/resource_folder.h"
#include "tools/tool_files.h"

namespace {

struct StringEntry {
  uint16_t id;
  std::u16string text;
};
struct ResourceEntry {
  std::string type;
  uint16_t id;
  std::vector<uint8_t> data;
};

constexpr size_t kMaxStringLength = 4000;
constexpr size_t kMaxResourceSize = 16u << 20;

bool fail(const std::string& where, const std::string& why) {
  std::fprintf(stderr, "%s: error: %s\n", where.c_str(), why.c_str());
  return false;
}

bool parseId(const std::string& s, uint32_t lowest, uint16_t* out) {
  if (s.empty() || s.size() > 5) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint32_t(c - '0');
  }
  if (v < lowest || v > 65535) return false;
  *out = uint16_t(v);
  return true;
}

bool appendUtf8(const std::string& s, size_t* i, std::u16string* out) {
  const uint32_t c = pf::nextUtf8(s.data(), s.size(), i);
  if (c == pf::kUtf8Invalid) return false;
  pf::appendUtf16(*out, c);
  return true;
}

bool unescape(const std::string& s, std::u16string* out, std::string* why) {
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      if (!appendUtf8(s, &i, out)) {
        *why = "invalid UTF-8";
        return false;
      }
      continue;
    }
    if (i + 1 >= s.size()) {
      *why = "a backslash ends the line";
      return false;
    }
    char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'n': *out += u'\n'; break;
      case 't': *out += u'\t'; break;
      case 's': *out += u' '; break;
      case '\\': *out += u'\\'; break;
      case 'u': {
        if (i + 4 > s.size()) {
          *why = "\\u needs four hexadecimal digits";
          return false;
        }
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
          char h = s[i + size_t(k)];
          int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                                  : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
          if (d < 0) {
            *why = "\\u needs four hexadecimal digits";
            return false;
          }
          v = v * 16 + uint32_t(d);
        }
        if (v == 0) {
          *why = "\\u0000 would end the text";
          return false;
        }
        *out += char16_t(v);
        i += 4;
        break;
      }
      default:
        *why = std::string("unknown escape \\") + e;
        return false;
    }
  }
  return true;
}

bool readLines(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return true;
}

bool loadStrings(const std::string& path, std::vector<StringEntry>* out) {
  std::vector<std::string> lines;
  if (!readLines(path, &lines)) return fail(path, "cannot read");
  std::map<uint16_t, size_t> seen;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = path + ":" + std::to_string(n + 1);
    std::string line = lines[n];
    if (n == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t space = line.find_first_of(" \t", start);
    std::string idText = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    uint16_t id;
    if (!parseId(idText, 1, &id)) return fail(where, "string id must be 1..65535: '" + idText + "'");
    std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
    StringEntry e{id, {}};
    std::string why;
    if (!unescape(text, &e.text, &why)) return fail(where, why);
    if (e.text.size() > kMaxStringLength) return fail(where, "text longer than 4000 characters");
    if (seen.count(id)) return fail(where, "string " + idText + " already given on line " + std::to_string(seen[id]));
    seen[id] = n + 1;
    out->push_back(std::move(e));
  }
  return true;
}

bool loadManifest(const std::string& path, std::vector<ResourceEntry>* out,
                  std::map<std::string, std::pair<std::string, size_t>>& seen) {
  std::vector<std::string> lines;
  if (!readLines(path, &lines)) return fail(path, "cannot read");
  const std::filesystem::path base = std::filesystem::path(path).parent_path();
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = path + ":" + std::to_string(n + 1);
    std::istringstream in(lines[n]);
    std::string type, idText, file, extra;
    if (!(in >> type) || type[0] == '#') continue;
    if (!(in >> idText >> file)) return fail(where, "expected TYPE ID PATH");
    if (in >> extra) return fail(where, "unexpected text after the path");
    if (type.size() != 4) return fail(where, "type must have four characters: '" + type + "'");
    for (char c : type)
      if (c <= ' ' || c > '~') return fail(where, "type must be printable ASCII: '" + type + "'");
    uint16_t id;
    if (!parseId(idText, 0, &id)) return fail(where, "id must be 0..65535: '" + idText + "'");
    std::string key = type + " " + std::to_string(id);
    if (seen.count(key)) {
      const auto& [file, line] = seen[key];
      return fail(where, key + " already given on " + (file == path ? "" : file + " ") + "line " + std::to_string(line));
    }
    seen[key] = {path, n + 1};
    std::filesystem::path p = base / file;
    std::vector<uint8_t> data;
    if (!toolfiles::readFile(p, data)) return fail(where, "cannot read " + p.string());
    if (data.size() > kMaxResourceSize) return fail(where, p.string() + " is larger than 16 MB");
    out->push_back(ResourceEntry{type, id, std::move(data)});
  }
  return true;
}

std::string cString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool writeSource(const std::string& path, const std::string& symbol, const std::vector<StringEntry>& strings,
                 const std::vector<ResourceEntry>& resources) {
  std::ostringstream o;
  o << "// Generated by kvrc from resources/; do not edit.\n"
       "#include \"platform/pf_resources.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < strings.size(); ++i) {
    o << "const char16_t kS" << i << "[] = {";
    for (char16_t c : strings[i].text) o << unsigned(c) << ",";
    o << "0};\n";
  }
  o << "\nconst pf::LinkedString kStrings[] = {\n";
  for (size_t i = 0; i < strings.size(); ++i) o << "    {" << strings[i].id << ", kS" << i << "},\n";
  if (strings.empty()) o << "    {0, nullptr},\n";
  o << "};\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    o << "const unsigned char kR" << i << "[] = {";
    for (size_t k = 0; k < resources[i].data.size(); ++k) {
      if (k % 24 == 0) o << "\n    ";
      o << unsigned(resources[i].data[k]) << ",";
    }
    o << "0};\n";
  }
  o << "\nconst pf::LinkedResource kResources[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i)
    o << "    {" << cString(resources[i].type) << ", " << resources[i].id << ", kR" << i << ", "
      << resources[i].data.size() << "u},\n";
  if (resources.empty()) o << "    {\"\", 0, nullptr, 0u},\n";
  o << "};\n\n}  // namespace\n\n"
    << "extern const pf::LinkedResourceTable " << symbol << ";\n"
    << "const pf::LinkedResourceTable " << symbol << " = {kStrings, " << strings.size()
    << ", kResources, " << resources.size() << "};\n";
  // Written beside, then renamed: a failed build never leaves half a file.
  const std::string text = o.str();
  if (!kvrc::writeWhole(path, text.data(), text.size())) return fail(path, "cannot be written");
  return true;
}

// The text as a strings-file line: escapes for what the format cannot hold
// as it stands.
std::string escape(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    const bool edge = i == 0 || i + 1 == text.size();
    if (c == u'\\') out += "\\\\";
    else if (c == u'\n') out += "\\n";
    else if (c == u'\t') out += "\\t";
    else if (c == u' ' && edge) out += "\\s";
    else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      pf::appendUtf8(out, c);
    }
  }
  return out;
}

void usage() {
  std::fprintf(stderr,
               "usage: kvrc --strings FILE [--manifest FILE]... (--out FILE.cpp [--symbol NAME] | --list | --dump)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> manifestPaths;
  std::string stringsPath, outPath, symbol = "kKVLinkedResources";
  bool list = false, dump = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string* v) {
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--strings") ok = next(&stringsPath);
    else if (a == "--manifest") ok = next(&manifestPaths.emplace_back());
    else if (a == "--out") ok = next(&outPath);
    else if (a == "--symbol") ok = next(&symbol);
    else if (a == "--list") list = true;
    else if (a == "--dump") dump = true;
    else ok = false;
    if (!ok) {
      usage();
      return 2;
    }
  }
  if (stringsPath.empty() || (outPath.empty() && !list && !dump)) {
    usage();
    return 2;
  }
  std::vector<StringEntry> strings;
  std::vector<ResourceEntry> resources;
  if (!loadStrings(stringsPath, &strings)) return 1;
  std::map<std::string, std::pair<std::string, size_t>> seen;
  for (const std::string& m : manifestPaths)
    if (!loadManifest(m, &resources, seen)) return 1;
  if (dump) {
    for (const StringEntry& e : strings) std::printf("%u %s\n", e.id, escape(e.text).c_str());
    return 0;
  }
  if (list) {
    for (const StringEntry& s : strings) std::printf("string %u (%zu characters)\n", s.id, s.text.size());
    for (const ResourceEntry& r : resources) std::printf("%s %u (%zu bytes)\n", r.type.c_str(), r.id, r.data.size());
    return 0;
  }
  return writeSource(outPath, symbol, strings, resources) ? 0 : 1;
}
