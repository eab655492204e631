// kind "remap": the id remap list kRIL (id 1) from a JSON file
//   {"entries": [{"mode": "J", "type": "kPLN", "language": 0, "from": 100, "to": 200}, ...]}
// mode is a capital letter, a number below 99, or 0 for any mode; language 0
// means any language. Stored as: u16 0, i16 count, u16 entry size 12, then
// each entry: mode u16, type u32, language u16, from u16, to u16.
#include "tools/kvcc/kinds.h"

namespace kvcc {

// Writes the 6-byte header and then one 12-byte entry for each list element, in source order. An
// empty list is allowed and gives the header alone.
bool compileRemap(const nlohmann::json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "comment"}, "remap", error)) return false;
  nlohmann::json j;
  std::filesystem::path path;
  if (!loadJson(entry, ctx, "remap", path, j, error)) return false;
  const std::string where = path.string();
  // The count is stored as a signed 16-bit number, so 0x7FFF entries is the most the header can
  // hold.
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array() || j["entries"].size() > 0x7FFF) {
    error = where + ": \"entries\" must be a list";
    return false;
  }
  if (!checkKeys(j, {"entries", "comment"}, where, error)) return false;
  Resource r;
  r.type = KV_FOURCC('k', 'R', 'I', 'L');
  r.id = 1;
  r.origin = where;
  // The header for two entries is 00 00 00 02 00 0C, and the whole resource then has 6 + 2 * 12 =
  // 30 bytes.
  KVAppendBE16(r.data, 0);
  KVAppendBE16(r.data, uint32_t(j["entries"].size()));
  KVAppendBE16(r.data, 12);
  size_t index = 0;
  for (const nlohmann::json& e : j["entries"]) {
    const std::string at = where + ": entry " + std::to_string(index++);
    if (!e.is_object() || !checkKeys(e, {"mode", "type", "language", "from", "to", "comment"}, at, error)) {
      // checkKeys writes its own message, so the text is filled in here just for an element that
      // is not an object.
      if (error.empty()) error = at + ": not an object";
      return false;
    }
    // Stays 0, any mode, when the key is missing. A capital letter is stored as its character
    // code, so "J" becomes 74. The last branch catches a mode that is present but fits neither
    // form.
    uint32_t mode = 0;
    if (e.contains("mode") && e["mode"].is_string() && e["mode"].get<std::string>().size() == 1 &&
        e["mode"].get<std::string>()[0] >= 'A' && e["mode"].get<std::string>()[0] <= 'Z')
      mode = uint32_t(e["mode"].get<std::string>()[0]);
    else if (e.contains("mode") && e["mode"].is_number_unsigned() && e["mode"].get<uint64_t>() < 99)
      mode = uint32_t(e["mode"].get<uint64_t>());
    else if (e.contains("mode")) {
      error = at + ": \"mode\" must be a capital letter, a number below 99, or 0";
      return false;
    }
    uint32_t type = 0;
    if (!e.contains("type") || !e["type"].is_string() || !parseType(e["type"], type)) {
      error = at + ": \"type\" must be four characters";
      return false;
    }
    // Reads one numeric field up to max. A missing key sets v to 0 and is accepted for "language"
    // alone, where 0 means any; "from" and "to" must be given.
    auto id = [&](const char* key, uint32_t& v, uint64_t max) {
      if (!e.contains(key)) {
        v = 0;
        return std::string(key) == "language";
      }
      if (!e[key].is_number_unsigned() || e[key].get<uint64_t>() > max) return false;
      v = uint32_t(e[key].get<uint64_t>());
      return true;
    };
    uint32_t language, from, to;
    if (!id("language", language, 0xFFFF) || !id("from", from, 0xFFFE) || !id("to", to, 0xFFFE)) {
      error = at + ": \"from\" and \"to\" must be ids 0 to 65534, \"language\" 0 to 65535";
      return false;
    }
    KVAppendBE16(r.data, mode);
    // The 32-bit type goes out as two big-endian halves, high half first: 0x6B504C4E is written as
    // 0x6B50 and then 0x4C4E. dumpRemap joins them again in the same order.
    KVAppendBE16(r.data, type >> 16);
    KVAppendBE16(r.data, type & 0xFFFF);
    KVAppendBE16(r.data, language);
    KVAppendBE16(r.data, from);
    KVAppendBE16(r.data, to);
  }
  out.push_back(std::move(r));
  return true;
}

// Checks the header against the size, not the entries themselves. An entry size above 12 is valid
// as long as the total matches exactly.
bool validateRemap(const Resource& r, std::string& error) {
  if (r.data.size() < 6) {
    error = "shorter than its 6-byte header";
    return false;
  }
  const int16_t count = int16_t(KVReadBE16(r.data.data() + 2));
  const uint32_t step = KVReadBE16(r.data.data() + 4);
  // count is tested for a negative value before it is converted to unsigned, where -1 would become
  // a huge number. The product is taken in 64 bits so that it cannot overflow.
  if (count < 0 || step < 12 || 6 + uint64_t(count) * step != r.data.size()) {
    error = "header (count " + std::to_string(count) + ", entry size " + std::to_string(step) +
            ") does not match its size " + std::to_string(r.data.size());
    return false;
  }
  return true;
}

std::string dumpRemap(const uint8_t* d, size_t size) {
  if (size < 6) return "(damaged: " + std::to_string(size) + " bytes)\n";
  const int16_t count = int16_t(KVReadBE16(d + 2));
  const uint32_t step = KVReadBE16(d + 4);
  std::string s = "count " + std::to_string(count) + "  entry size " + std::to_string(step) + "\n";
  // Looser than validateRemap: bytes after the last entry are tolerated, but entries that would
  // reach past the end stop the dump before any of them is read.
  if (count <= 0 || step < 12 || 6 + uint64_t(count) * step > size) return s + "(entries do not fit)\n";
  for (int i = 0; i < count; ++i) {
    // Steps by the entry size from the header, not by 12, so longer entries stay aligned and their
    // extra bytes are skipped.
    const uint8_t* e = d + 6 + size_t(i) * step;
    uint32_t type = KVReadBE16(e + 2) << 16 | KVReadBE16(e + 4);
    s += "mode " + std::to_string(KVReadBE16(e)) + "  " + typeName(type) + "  language " + std::to_string(KVReadBE16(e + 6)) +
         "  " + std::to_string(KVReadBE16(e + 8)) + " -> " + std::to_string(KVReadBE16(e + 10)) + "\n";
  }
  return s;
}

}  // namespace kvcc
