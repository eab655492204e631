// kind "strings": a text file of kSTR strings, one per line:
//   <id> <text>        text runs to the end of the line; escapes \n \t \s (space)
//                      \\ and \uXXXX
//   # comment          blank lines and comments are skipped
// Each string is stored as 8-bit Windows-1252 text with a terminating zero.
// "ids": [..] takes only those ids (each must be in the file), so a database
// can carry strings of the program's own table without a second copy.
#include <set>
#include <sstream>

#include "platform/pf_utf8.h"
#include "tools/kvcc/kinds.h"
#include "tools/tool_files.h"

namespace kvcc {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Appends to out without clearing it, and stops at the first bad line, so after a failure out
// still holds the lines read before it. A repeated id is an error for the whole file, whatever the
// entry's "ids" says.
bool parseStringsFile(const std::filesystem::path& path, std::vector<StringLine>& out, std::string& error) {
  std::string text;
  if (!toolfiles::readFile(path, text)) {
    error = path.string() + ": cannot read";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  std::set<uint32_t> seen;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string where = path.string() + ":" + std::to_string(lineNo);
    // getline drops only the '\n', so in a file with CRLF line ends the '\r' would otherwise
    // become part of the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t i = 0;
    // The digit loop stops once id passes 0xFFFF, so the sum cannot overflow: the largest value it
    // can reach is 65535 * 10 + 9. "70000 x" ends with id 70000 and is refused below.
    uint32_t id = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && id <= 0xFFFF) id = id * 10 + uint32_t(line[i++] - '0');
    // i is still 0 when the line starts with something other than a digit, an indented line
    // included. The last test refuses ids that run into text, such as "12abc".
    if (i == 0 || id >= 0xFFFF || (i < line.size() && line[i] != ' ' && line[i] != '\t')) {
      error = where + ": a line must start with a string id (0 to 65534) and a space";
      return false;
    }
    if (!seen.insert(id).second) {
      error = where + ": string " + std::to_string(id) + " defined twice";
      return false;
    }
    std::string value;
    // Skips exactly one separator, so further spaces belong to the text: "5  a" yields " a". A
    // line with nothing after the id yields an empty string.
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
        case 's': value += ' '; break;
        case '\\': value += '\\'; break;
        case 'u': {
          uint32_t cp = 0;
          bool ok = true;
          for (int d = 1; ok && d <= 4; ++d) {
            int h = k + d < line.size() ? hexDigit(line[k + d]) : -1;
            ok = h >= 0;
            cp = cp * 16 + uint32_t(h < 0 ? 0 : h);
          }
          // Zero is refused because the stored text ends with a zero byte, and validateString
          // allows none before it.
          if (!ok || cp == 0) {
            error = where + ": \\u needs four hex digits of a character other than zero";
            return false;
          }
          pf::appendUtf8(value, cp);
          // Leaves k on the last digit; the loop's own ++k then moves to the next character.
          k += 4;
          break;
        }
        default:
          error = where + ": unknown escape \\" + std::string(1, line[k]);
          return false;
      }
    }
    out.push_back(StringLine{uint16_t(id), std::move(value), where});
  }
  return true;
}

bool compileStrings(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "ids", "comment"}, "strings", error)) return false;
  if (!entry.contains("source") || !entry["source"].is_string()) {
    error = "strings: \"source\" must name a file";
    return false;
  }
  const std::filesystem::path path = ctx.resolve(entry["source"]);
  std::vector<StringLine> lines;
  if (!parseStringsFile(path, lines, error)) return false;
  ctx.inputs.push_back(path);
  std::set<uint32_t> wanted;
  if (entry.contains("ids")) {
    if (!entry["ids"].is_array()) {
      error = path.string() + ": \"ids\" must be a list of string ids";
      return false;
    }
    for (const nlohmann::json& id : entry["ids"]) {
      // Negative and fractional numbers are not unsigned in the JSON library. The value is
      // compared at 64 bits, so 4294967297 is refused instead of wrapping to 1.
      if (!id.is_number_unsigned() || id.get<uint64_t>() >= 0xFFFF) {
        error = path.string() + ": \"ids\" must be a list of string ids";
        return false;
      }
      wanted.insert(uint32_t(id.get<uint64_t>()));
    }
  }
  for (StringLine& l : lines) {
    if (!wanted.empty() && !wanted.erase(l.id)) continue;
    Resource r;
    r.type = KV_FOURCC('k', 'S', 'T', 'R');
    r.id = l.id;
    r.origin = l.where;
    std::string why;
    if (!toCp1252(l.text, r.data, why)) {
      error = l.where + ": " + why;
      return false;
    }
    // Must follow the conversion, because toCp1252 clears its output first.
    r.data.push_back(0);
    out.push_back(std::move(r));
  }
  // Ids that were met have been erased, so whatever is left was never found. The set is ordered,
  // so the message names the lowest one.
  if (!wanted.empty()) {
    error = path.string() + ": string " + std::to_string(*wanted.begin()) + " of \"ids\" is not in the file";
    return false;
  }
  return true;
}

// An empty string is valid as a single zero byte, but a resource of no bytes is not. The loop
// leaves out the last byte, which is the terminator already checked.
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

// Drops one final zero if there is one and accepts text without it; size is tested first so that
// empty data is not indexed. Escaping works on the UTF-8 bytes, where the bytes of a multi-byte
// character are all 0x80 or above and cannot match the ASCII cases.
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
