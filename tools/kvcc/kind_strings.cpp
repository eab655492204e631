// kind "strings": a text file of kSTR strings, one per line:
//   <id> <text>        text runs to the end of the line; \n \t \\ are escapes
//   # comment          blank lines and comments are skipped
// Each string is stored as 8-bit Windows-1252 text with a terminating zero.
#include <sstream>

#include "tools/kvcc/kinds.h"

namespace kvcc {

bool compileStrings(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "comment"}, "strings", error)) return false;
  if (!entry.contains("source") || !entry["source"].is_string()) {
    error = "strings: \"source\" must name a file";
    return false;
  }
  const std::filesystem::path path = ctx.resolve(entry["source"]);
  std::string text;
  if (!readTextFile(path, text)) {
    error = path.string() + ": cannot read";
    return false;
  }
  ctx.inputs.push_back(path);
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string where = path.string() + ":" + std::to_string(lineNo);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t i = 0;
    uint32_t id = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && id <= 0xFFFF) id = id * 10 + uint32_t(line[i++] - '0');
    if (i == 0 || id >= 0xFFFF || (i < line.size() && line[i] != ' ' && line[i] != '\t')) {
      error = where + ": a line must start with a string id (0 to 65534) and a space";
      return false;
    }
    std::string value;
    for (size_t k = i < line.size() ? i + 1 : i; k < line.size(); ++k) {
      char c = line[k];
      if (c != '\\') {
        value += c;
        continue;
      }
      if (++k >= line.size()) {
        error = where + ": a backslash ends the line";
        return false;
      }
      switch (line[k]) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case '\\': value += '\\'; break;
        default:
          error = where + ": unknown escape \\" + std::string(1, line[k]);
          return false;
      }
    }
    Resource r;
    r.type = KV_FOURCC('k', 'S', 'T', 'R');
    r.id = uint16_t(id);
    r.origin = where;
    std::string why;
    if (!toCp1252(value, r.data, why)) {
      error = where + ": " + why;
      return false;
    }
    r.data.push_back(0);
    out.push_back(std::move(r));
  }
  return true;
}

bool validateString(const Resource& r, std::string& error) {
  if (r.data.empty() || r.data.back() != 0) {
    error = "text without its terminating zero";
    return false;
  }
  for (size_t i = 0; i + 1 < r.data.size(); ++i) {
    if (r.data[i] == 0) {
      error = "a zero byte inside the text";
      return false;
    }
  }
  return true;
}

std::string dumpString(const uint8_t* d, size_t size) {
  std::string s = "\"";
  std::string text = fromCp1252(d, size && d[size - 1] == 0 ? size - 1 : size);
  for (char c : text) {
    if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (c == '"') s += "\\\"";
    else if (c == '\\') s += "\\\\";
    else if (c == 0) s += "\\0";
    else s += c;
  }
  return s + "\"";
}

}  // namespace kvcc
