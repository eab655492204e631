// kind "modes": the graphics-mode list kGML (id 0) from a JSON file
//   {"modes": [{"id": "C", "depth": 16, "width": 240, "height": 240}, ...]}
// Each mode is a 10-byte entry: mode id, depth, width, height, 0 (u16 each,
// big-endian); the program reads the mode id. Ids are letters or numbers
// below 99, each listed once.
#include <set>

#include "tools/kvcc/kinds.h"

namespace kvcc {

namespace {
// Reads a required number; there is no fallback for a missing key. v is written on success alone,
// so callers must not use it after a false result.
bool number(const nlohmann::json& j, const char* key, uint32_t max, uint32_t& v, const std::string& where,
            std::string& error) {
  if (!j.contains(key) || !j[key].is_number_unsigned() || j[key].get<uint64_t>() > max) {
    error = where + ": \"" + key + "\" must be a number from 0 to " + std::to_string(max);
    return false;
  }
  v = uint32_t(j[key].get<uint64_t>());
  return true;
}
}  // namespace

// Builds one resource holding all the modes in the order of the source. It does not compare the
// ids with each other; validateModes finds duplicates in the finished bytes.
bool compileModes(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "comment"}, "modes", error)) return false;
  nlohmann::json j;
  std::filesystem::path path;
  if (!loadJson(entry, ctx, "modes", path, j, error)) return false;
  const std::string where = path.string();
  if (!j.is_object() || !j.contains("modes") || !j["modes"].is_array() || j["modes"].empty()) {
    error = where + ": \"modes\" must be a list of at least one mode";
    return false;
  }
  if (!checkKeys(j, {"modes", "comment"}, where, error)) return false;
  Resource r;
  r.type = KV_FOURCC('k', 'G', 'M', 'L');
  r.id = 0;
  r.origin = where;
  size_t index = 0;
  for (const nlohmann::json& m : j["modes"]) {
    const std::string at = where + ": mode " + std::to_string(index++);
    if (!m.is_object()) {
      error = at + ": not an object";
      return false;
    }
    if (!checkKeys(m, {"id", "depth", "width", "height", "comment"}, at, error)) return false;
    uint32_t id = 0;
    // A letter is stored as its character code, so "C" becomes 67. 'A' to 'Z' are 65 to 90, which
    // stays below the limit of 99 and means that "C" and the number 67 are the same id.
    if (m.contains("id") && m["id"].is_string() && m["id"].get<std::string>().size() == 1 &&
        m["id"].get<std::string>()[0] >= 'A' && m["id"].get<std::string>()[0] <= 'Z') {
      id = uint32_t(m["id"].get<std::string>()[0]);
    } else if (!number(m, "id", 98, id, at, error)) {
      // Replaces the message from number, which would not mention that a letter is allowed.
      error = at + ": \"id\" must be a capital letter or a number below 99";
      return false;
    }
    uint32_t depth, width, height;
    if (!number(m, "depth", 32, depth, at, error) || !number(m, "width", 4096, width, at, error) ||
        !number(m, "height", 4096, height, at, error))
      return false;
    // The order of these calls is the entry's layout. Mode "C" with depth 16 and 240 x 240 gives
    // the bytes 00 43 00 10 00 F0 00 F0 00 00.
    KVAppendBE16(r.data, id);
    KVAppendBE16(r.data, depth);
    KVAppendBE16(r.data, width);
    KVAppendBE16(r.data, height);
    KVAppendBE16(r.data, 0);
  }
  out.push_back(std::move(r));
  return true;
}

bool validateModes(const Resource& r, std::string& error) {
  // An empty list is refused as well. Past this test the size is a multiple of 10, so the loop
  // below can step through whole entries without reading beyond the end.
  if (r.data.empty() || r.data.size() % 10) {
    error = "size " + std::to_string(r.data.size()) + " is not a whole number of 10-byte entries";
    return false;
  }
  std::set<uint32_t> ids;
  for (size_t i = 0; i < r.data.size(); i += 10) {
    uint32_t id = KVReadBE16(r.data.data() + i);
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows.
    if (id >= 99 || !ids.insert(id).second) {
      error = "mode id " + std::to_string(id) + " out of range or listed twice";
      return false;
    }
  }
  return true;
}

std::string dumpModes(const uint8_t* d, size_t size) {
  std::string s;
  // The bound lets only whole entries be read, so damaged data can be dumped too: 25 bytes print
  // two modes and then "5 bytes left over".
  for (size_t i = 0; i + 10 <= size; i += 10) {
    // Reads a field by its offset within the current entry: 0 id, 2 depth, 4 width, 6 height. The
    // closing zero word at 8 is not printed.
    auto u16 = [&](size_t at) { return unsigned(KVReadBE16(d + i + at)); };
    unsigned id = u16(0);
    s += "mode " + std::to_string(id);
    if (id >= 'A' && id <= 'Z') s += " (" + std::string(1, char(id)) + ")";
    s += "  depth " + std::to_string(u16(2)) + "  " + std::to_string(u16(4)) + " x " + std::to_string(u16(6)) + "\n";
  }
  if (size % 10) s += "(" + std::to_string(size % 10) + " bytes left over)\n";
  return s;
}

}  // namespace kvcc
