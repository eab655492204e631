/*
 * Compiles the game's editable sources (JSON records, a text map, text tables) into the binary
 * data sets and table resources the program reads, and prints compiled sets back as text.
 * loadSources fills a Sources; compile turns it into data sets, first each source alone, then the
 * links between them, and compileTables builds the table resources separately. One set of field
 * tables drives both writing and dumping, so the two directions cannot drift apart. Failures
 * travel up as false with a message that gains file and record on the way, and results reach the
 * caller only when everything has passed.
 */
#include "tools/kvset/kvset.h"
#include "tools/kvset/kvset_scenery.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include "core/kv_bytes.h"
#include "tools/tool_files.h"

namespace kvset {

namespace {

using json = nlohmann::json;

// ---- field tables ------------------------------------------------------------

enum class Type { U8, U16, WideText, ByteText, Choice };

// One field of a fixed-layout record. The order of a table's entries is the order of the bytes, so
// moving, adding or resizing an entry changes the binary layout for writeRecord and dumpRecord
// alike. A choice must not be optional, because writeRecord reads its value without testing for
// it.
struct Field {
  const char* key;
  Type type;
  uint16_t width;     // characters of a text field
  int64_t min, max;   // range of a number
  bool optional;      // missing means the default
  int64_t fallback;
  const char* choices = nullptr;  // "name0|name1" for a choice
};

// 64-bit like the field ranges, so a value too large for its field is still whole when it is
// compared.
constexpr int64_t kU16 = 65535;

// Captain record, 5218 bytes.
constexpr Field kCaptainFields[] = {
    {"fullName", Type::WideText, 40, 0, 0, false, 0},
    {"addressName", Type::WideText, 40, 0, 0, false, 0},
    {"firstName", Type::WideText, 40, 0, 0, false, 0},
    {"lastName", Type::WideText, 40, 0, 0, false, 0},
    {"description", Type::WideText, 600, 0, 0, false, 0},
    {"storyOpening", Type::WideText, 600, 0, 0, false, 0},
    {"freeTradeOpening", Type::WideText, 600, 0, 0, false, 0},
    {"lockedText", Type::WideText, 600, 0, 0, true, 0},
    {"homePort", Type::U8, 0, kFirstPortId, kLastPortId, false, 0},
    {"money", Type::U16, 0, 0, kU16, false, 0},
    {"savings", Type::U16, 0, 0, kU16, false, 0},
    {"debt", Type::U16, 0, 0, kU16, false, 0},
    {"spare5127", Type::U8, 0, 0, 255, true, 0},
    {"personalItem", Type::U16, 0, 0, kLastItemId, false, 0},
    {"shipName", Type::WideText, 40, 0, 0, false, 0},
    {"shipType", Type::U16, 0, 0, 767, false, 0},
    {"cannons", Type::U8, 0, 0, 255, false, 0},
    {"firePots", Type::U8, 0, 0, 255, false, 0},
    {"chainShots", Type::U8, 0, 0, 255, false, 0},
    {"spare5215", Type::U8, 0, 0, 255, true, 0},
    {"shipFitting", Type::U16, 0, 0, kLastItemId, false, 0},
};

// Goods record, 1293 bytes.
constexpr Field kGoodsFields[] = {
    {"id", Type::U16, 0, 614, 623, false, 0},
    {"name", Type::WideText, 40, 0, 0, false, 0},
    {"description", Type::WideText, 600, 0, 0, false, 0},
    {"minimumPrice", Type::U16, 0, 1, kU16, false, 0},
    {"maximumPrice", Type::U16, 0, 1, kU16, false, 0},
    {"priceStep", Type::U16, 0, 1, kU16, false, 0},
    {"priceSpread", Type::U16, 0, 0, kU16, false, 0},
    {"contraband", Type::U8, 0, 0, 1, false, 0},
    {"spare1291", Type::U8, 0, 0, 255, true, 0},
    {"spare1292", Type::U8, 0, 0, 255, true, 0},
};

// Ship-type record, 18 bytes.
constexpr Field kShipFields[] = {
    {"id", Type::U16, 0, 742, 767, false, 0},
    {"kind", Type::Choice, 0, 0, 1, false, 0, "battery|ship"},
    {"spare3", Type::U8, 0, 0, 255, true, 1},
    {"hull", Type::U16, 0, 1, kU16, false, 0},
    {"cannons", Type::U8, 0, 0, 255, false, 0},
    {"reload", Type::U8, 0, 0, 255, false, 0},
    {"requiredScore", Type::U8, 0, 0, 255, false, 0},
    {"loot", Type::U8, 0, 0, 255, false, 0},
    {"hitChance", Type::U8, 0, 0, 100, false, 0},
    {"spacePerCannon", Type::U8, 0, 0, 255, false, 0},
    {"hold", Type::U16, 0, 0, kU16, false, 0},
    {"lowestPrice", Type::U16, 0, 0, kU16, false, 0},
    {"highestPrice", Type::U16, 0, 0, kU16, false, 0},
};

// Port record, 94 bytes (the port id is the data set's, not a field).
constexpr Field kPortFields[] = {
    {"name", Type::WideText, 40, 0, 0, false, 0},
    {"scene", Type::U16, 0, 589, 608, false, 0},
    {"spare82", Type::U16, 0, 611, 613, false, 0},
    {"region", Type::U8, 0, 1, 7, false, 0},
    {"column", Type::U8, 0, 0, kMapColumns - 1, false, 0},
    {"row", Type::U8, 0, 0, kMapRows - 1, false, 0},
    {"tavern", Type::U8, 0, 0, 1, false, 0},
    {"bank", Type::U8, 0, 0, 1, false, 0},
    {"governor", Type::U8, 0, 0, 1, false, 0},
    {"lender", Type::U8, 0, 0, 1, false, 0},
    {"warehouse", Type::U8, 0, 0, 1, false, 0},
    {"shipyard", Type::U8, 0, 0, 1, false, 0},
    {"market", Type::U8, 0, 1, 1, true, 1},
};

// Adds up the bytes of a table: wide text takes two bytes a character, byte text one, U16 two, and
// U8 or a choice one. For a port that is 80 for the name, 4 for two U16 fields and 10 single
// bytes, 94 in all.
template <size_t N>
constexpr uint32_t recordSize(const Field (&fields)[N]) {
  uint32_t n = 0;
  for (const Field& f : fields)
    n += f.type == Type::U16 ? 2 : f.type == Type::WideText ? 2u * f.width : f.type == Type::ByteText ? f.width : 1;
  return n;
}
// These stop the build when a table edit changes a record's length. A swap of two equal fields
// passes unnoticed; the numbers in the spare fields' names help there, as each is that field's
// byte offset in its record.
static_assert(recordSize(kCaptainFields) == 5218);
static_assert(recordSize(kGoodsFields) == 1293);
static_assert(recordSize(kShipFields) == 18);
static_assert(recordSize(kPortFields) == 94);

// Match the id ranges in the tables: 614..623 are ten goods and 742..767 are 26 ship types.
constexpr uint32_t kGoodsCount = 10, kShipCount = 26;

// ---- items ---------------------------------------------------------------------

// GameModifier names, index = effect kind.
const char* const kModifiers[] = {nullptr,       "hold",        "hull",     "offCourse", "storms",
                                  "pirates",     "reload",      "hitChance", "enemyReload", "enemyHit",
                                  "tips",        "drinks",      "savingsInterest", "debtInterest", "credit",
                                  "contrabandCatch"};
// The highest valid index, not the array's length: entry 0 is null, so lookups run from 1 to this
// number inclusive.
constexpr int kModifierCount = 15;

// ItemKind names, index = kind.
const char* const kItemKinds[] = {nullptr,  "cargo",   "jewel",    "man",       "woman",     "letter", "chest",
                                  "lady",   "pendant", "map",      "party",     "curse",     "ring",   "compass",
                                  "doll",   "keepsakeOfCaptain3", "keepsakeOfCaptain2", "keepsakeOfCaptain4", "fitting"};
constexpr int kItemKindCount = 18;
// Must stay the index of "fitting" above; compileItem and crossCheck compare kinds with it.
constexpr int kFittingKind = 18;

// Bytes of an item without effects, timer or price: id 2, name 40, description 600, kind, effect
// count, timer mode and two price bytes make 647. A price adds 603: the offer's 600, renewal 2 and
// spare 1. Each effect adds 4 and a timer 1, so a timed, priced item with two effects takes 1259.
constexpr uint32_t kItemBase = 647, kItemPriced = 603;
// Item texts are stored one byte a character, unlike the wide texts of the other records.
constexpr uint16_t kItemNameWidth = 40, kItemTextWidth = 600;

// ---- helpers -------------------------------------------------------------------

bool fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

// Both keep just the low bits, so the range must be checked beforehand. A negative effect value
// relies on this: -5 is stored as FB FF.
void putU8(std::vector<uint8_t>& out, int64_t v) { out.push_back(uint8_t(v)); }
void putU16(std::vector<uint8_t>& out, int64_t v) { KVAppendLE16(out, uint16_t(v)); }
// Fills the whole field, with zeros after the text, so the fields behind it keep their offsets.
// "Tom" in a wide field of 5 characters gives 54 00 6F 00 6D 00 and four zeros. A longer text
// would be cut silently, which is why checkText runs first.
void putText(std::vector<uint8_t>& out, const std::string& text, uint16_t width, bool wide) {
  for (uint16_t i = 0; i < width; ++i) {
    const uint8_t c = i < text.size() ? uint8_t(text[i]) : 0;
    out.push_back(c);
    if (wide) out.push_back(0);
  }
}

// A text as the designer wrote it: a string, or an array of strings that
// are joined with single spaces (long paragraphs read better that way).
bool textOf(const json& value, std::string& out, std::string& why) {
  if (value.is_string()) {
    out = value.get<std::string>();
  } else if (value.is_array()) {
    out.clear();
    for (const json& part : value) {
      if (!part.is_string()) return fail(why, "a text array may hold only strings");
      // No space is added while the result is empty, but an empty string further on still gets
      // one: ["", "a"] gives "a", and ["a", "", "b"] has two spaces between the letters.
      if (!out.empty()) out += ' ';
      out += part.get<std::string>();
    }
  } else {
    return fail(why, "expected a text");
  }
  for (char c : out) {
    // '*' ends a text field for the readers, so it cannot stand inside one.
    if (c == '*') return fail(why, "'*' cannot appear in a text");
    // The cast matters where char is signed: bytes of a UTF-8 sequence would be negative, and the
    // message is about the character, not its sign. Any such byte is refused.
    if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return fail(why, "only printable ASCII characters are allowed");
  }
  return true;
}

// A text exactly as long as the field is accepted and then has no zero after it; Cursor::text
// copes by stopping at the field's width.
bool checkText(const json& value, uint16_t width, bool required, std::string& out, std::string& why) {
  if (!textOf(value, out, why)) return false;
  if (required && out.empty()) return fail(why, "must not be empty");
  if (out.size() > width)
    return fail(why, "has " + std::to_string(out.size()) + " characters, the field holds " + std::to_string(width));
  return true;
}

bool numberOf(const json& value, int64_t min, int64_t max, int64_t& out, std::string& why) {
  // A number written with a decimal point, such as 12.0, is refused even when its value is whole.
  if (!value.is_number_integer()) return fail(why, "expected a whole number");
  out = value.get<int64_t>();
  if (out < min || out > max)
    return fail(why, std::to_string(out) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return true;
}

// Keeps empty parts and returns at least one. For a choice the position is the stored code:
// "battery|ship" makes battery 0 and ship 1.
std::vector<std::string> split(const char* text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = text; *p; ++p) {
    if (*p == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += *p;
    }
  }
  parts.push_back(part);
  return parts;
}

// Writes one record of a field table from a JSON object; the values it
// wrote are kept by key for the cross checks.
template <size_t N>
bool writeRecord(const Field (&fields)[N], const json& record, const std::set<std::string>& extraKeys,
                 std::vector<uint8_t>& out, std::map<std::string, int64_t>& numbers, std::string& why) {
  // Fields are appended to out as they pass, so a failure leaves part of a record there; the
  // callers drop their buffer in that case. Text fields are not entered in numbers.
  if (!record.is_object()) return fail(why, "a record must be an object");
  // Refuses keys the table does not know. Without this a misspelt optional key would go unseen and
  // its default be written instead. extraKeys are accepted but not stored, such as a ship's
  // "comment".
  for (auto it = record.begin(); it != record.end(); ++it) {
    bool known = extraKeys.count(it.key()) > 0;
    for (const Field& f : fields) known = known || it.key() == f.key;
    if (!known) return fail(why, "unknown field '" + it.key() + "'");
  }
  for (const Field& f : fields) {
    const std::string where = std::string("field '") + f.key + "': ";
    const bool present = record.contains(f.key);
    if (!present && !f.optional) return fail(why, where + "missing");
    std::string reason;
    if (f.type == Type::WideText || f.type == Type::ByteText) {
      std::string text;
      // A missing optional text leaves the string empty, and putText then writes a field full of
      // zeros.
      if (present && !checkText(record[f.key], f.width, false, text, reason)) return fail(why, where + reason);
      putText(out, text, f.width, f.type == Type::WideText);
      continue;
    }
    int64_t v = f.fallback;
    if (f.type == Type::Choice) {
      const std::vector<std::string> names = split(f.choices, '|');
      if (!record[f.key].is_string()) return fail(why, where + "expected one of " + f.choices);
      const std::string name = record[f.key].get<std::string>();
      // -1 marks a name not yet found, since 0 is a valid code.
      v = -1;
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) v = int64_t(i);
      if (v < 0) return fail(why, where + "'" + name + "' is not one of " + f.choices);
    } else if (present && !numberOf(record[f.key], f.min, f.max, v, reason)) {
      return fail(why, where + reason);
    }
    // Defaults are recorded as well, so the later checks find every numeric field of the table by
    // its key.
    numbers[f.key] = v;
    if (f.type == Type::U16) putU16(out, v);
    else putU8(out, v);
  }
  return true;
}

// ---- reading compiled bytes back -----------------------------------------------

struct Cursor {
  // Holds a reference, so the bytes must outlive the cursor. The read methods do not check the end
  // themselves; callers ask fits() for a whole group of fields first.
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  // Written as a subtraction so that a large n cannot overflow a sum; it holds because at never
  // passes the end when each read was checked.
  bool fits(size_t n) const { return n <= bytes.size() - at; }
  int64_t u8() { return bytes[at++]; }
  int64_t u16() {
    // Low byte first, the order putU16 writes.
    const int64_t v = bytes[at] | bytes[at + 1] << 8;
    at += 2;
    return v;
  }
  // A text field as the game reads it: up to its first NUL or '*'.
  std::string text(uint16_t width, bool wide) {
    std::string s;
    bool ended = false;
    for (uint16_t i = 0; i < width; ++i) {
      // For a wide field only the low byte of each character is looked at.
      const uint8_t c = bytes[at + (wide ? 2u * i : i)];
      if (c == 0 || c == '*') ended = true;
      if (!ended) s += char(c);
    }
    // Moves over the whole field even when the text ended early, so the next read starts at the
    // next field. "al*pha" is returned as "al", yet all its bytes are passed.
    at += wide ? 2u * width : width;
    return s;
  }
};

// Keeps a dump readable and on one line whatever bytes the field holds: quotes and backslashes get
// a backslash, and other bytes outside printable ASCII appear as \xNN.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(uint8_t(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

template <size_t N>
bool dumpRecord(const Field (&fields)[N], Cursor& in, std::ostringstream& o, std::string& error) {
  // One check covers the record, so the reads below need none of their own.
  if (!in.fits(recordSize(fields))) return fail(error, "the data set ends inside a record");
  for (const Field& f : fields) {
    o << "  " << f.key << ": ";
    switch (f.type) {
      case Type::WideText: o << quoted(in.text(f.width, true)); break;
      case Type::ByteText: o << quoted(in.text(f.width, false)); break;
      case Type::U16: o << in.u16(); break;
      case Type::U8: o << in.u8(); break;
      case Type::Choice: {
        const int64_t v = in.u8();
        const std::vector<std::string> names = split(f.choices, '|');
        // A code without a name is printed as a number and does not end the dump.
        if (v < int64_t(names.size())) o << names[size_t(v)];
        else o << v << " (not a known value)";
        break;
      }
    }
    o << "\n";
  }
  return true;
}

std::string withRecord(const std::string& file, const std::string& record, const std::string& why) {
  return file + ": " + record + ": " + why;
}

// ---- the sets ------------------------------------------------------------------

struct Compiled {
  std::map<int64_t, std::map<std::string, int64_t>> captains, goods, ships, ports;
  std::map<int64_t, int> itemKinds;
  std::vector<uint8_t> grid;
};

bool compileCaptains(const json& root, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "captains.json";
  if (!root.is_object() || !root.contains("captains") || !root["captains"].is_array())
    return fail(error, file + ": expected {\"captains\": [...]}");
  const json& list = root["captains"];
  if (list.size() != kCaptainCount)
    return fail(error, file + ": expected " + std::to_string(kCaptainCount) + " captains, found " +
                           std::to_string(list.size()));
  for (size_t n = 0; n < list.size(); ++n) {
    const std::string record = "captain " + std::to_string(n);
    std::string why;
    // The position in the list decides the data set's number, so the written index must agree with
    // it; a captain moved or left out is then reported instead of silently taking another's place.
    if (!list[n].is_object() || !list[n].contains("index") || list[n]["index"] != json(n))
      return fail(error, withRecord(file, record, "'index' must be " + std::to_string(n) + " (captains in order)"));
    std::vector<uint8_t> bytes;
    if (!writeRecord(kCaptainFields, list[n], {"index"}, bytes, c.captains[int64_t(n)], why))
      return fail(error, withRecord(file, record, why));
    // Captains 4 and 5 start locked; their locked text stands in for the description.
    std::string locked;
    // The table marks lockedText as optional because the first four captains may do without it.
    // writeRecord has already checked its width, so only presence and content are tested here.
    if (n >= 4 && (!list[n].contains("lockedText") || !textOf(list[n]["lockedText"], locked, why) || locked.empty()))
      return fail(error, withRecord(file, record, "field 'lockedText': a locked captain needs it"));
    out[uint16_t(kCaptainSetFirst + n)] = std::move(bytes);
  }
  return true;
}

bool compileGoods(const json& root, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "goods.json";
  if (!root.is_object() || !root.contains("goods") || !root["goods"].is_array())
    return fail(error, file + ": expected {\"goods\": [...]}");
  const json& list = root["goods"];
  if (list.size() != kGoodsCount) return fail(error, file + ": expected 10 goods, found " + std::to_string(list.size()));
  // All goods share one buffer and end up as one data set, 10 x 1293 = 12930 bytes; captains and
  // ports get a set each.
  std::vector<uint8_t> bytes;
  for (size_t n = 0; n < list.size(); ++n) {
    const std::string record = "goods record " + std::to_string(n + 1);
    std::map<std::string, int64_t> v;
    std::string why;
    if (!writeRecord(kGoodsFields, list[n], {}, bytes, v, why)) return fail(error, withRecord(file, record, why));
    // With the count fixed at ten, consecutive ids from 614 leave no room for a duplicate.
    if (v["id"] != 614 + int64_t(n)) return fail(error, withRecord(file, record, "ids must run 614, 615 ... without gaps"));
    if (v["minimumPrice"] > v["maximumPrice"])
      return fail(error, withRecord(file, record, "the minimum price is above the maximum"));
    // With a minimum of 100 and a spread of 50, the maximum must be at least 150.
    if (v["minimumPrice"] + v["priceSpread"] > v["maximumPrice"])
      return fail(error, withRecord(file, record, "minimum price + price spread passes the maximum"));
    c.goods[v["id"]] = v;
  }
  out[kGoodsSet] = std::move(bytes);
  return true;
}

bool compileShips(const json& root, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "ships.json";
  if (!root.is_object() || !root.contains("ships") || !root["ships"].is_array())
    return fail(error, file + ": expected {\"ships\": [...]}");
  const json& list = root["ships"];
  if (list.size() != kShipCount) return fail(error, file + ": expected 26 ship types, found " + std::to_string(list.size()));
  // One buffer for the whole set, 26 x 18 = 468 bytes.
  std::vector<uint8_t> bytes;
  for (size_t n = 0; n < list.size(); ++n) {
    const std::string record = "ship record " + std::to_string(n + 1);
    std::map<std::string, int64_t> v;
    std::string why;
    // "comment" lets the designer keep a note in a ship record without its reaching the game.
    if (!writeRecord(kShipFields, list[n], {"comment"}, bytes, v, why)) return fail(error, withRecord(file, record, why));
    if (v["id"] != 742 + int64_t(n)) return fail(error, withRecord(file, record, "ids must run 742, 743 ... without gaps"));
    if (v["lowestPrice"] > v["highestPrice"])
      return fail(error, withRecord(file, record, "the lowest price is above the highest"));
    c.ships[v["id"]] = v;
  }
  out[kShipSet] = std::move(bytes);
  return true;
}

bool compilePorts(const json& root, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "ports.json";
  if (!root.is_object() || !root.contains("ports") || !root["ports"].is_array())
    return fail(error, file + ": expected {\"ports\": [...]}");
  const json& list = root["ports"];
  const size_t count = kLastPortId - kFirstPortId + 1;
  if (list.size() != count) return fail(error, file + ": expected 20 ports, found " + std::to_string(list.size()));
  std::set<int64_t> scenes, regions;
  for (size_t n = 0; n < list.size(); ++n) {
    const int64_t id = kFirstPortId + int64_t(n);
    const std::string record = "port " + std::to_string(id);
    // The id is not part of the 94 bytes; it lives only in the data set's number, kPortSetBase +
    // id, so the order in the file must match it.
    if (!list[n].is_object() || !list[n].contains("id") || list[n]["id"] != json(id))
      return fail(error, withRecord(file, record, "'id' must be " + std::to_string(id) + " (ports in order)"));
    std::vector<uint8_t> bytes;
    std::map<std::string, int64_t> v;
    std::string why;
    if (!writeRecord(kPortFields, list[n], {"id"}, bytes, v, why)) return fail(error, withRecord(file, record, why));
    // insert reports whether the scene was new, so the second port to claim one is refused.
    if (!scenes.insert(v["scene"]).second) return fail(error, withRecord(file, record, "its scene belongs to another port"));
    regions.insert(v["region"]);
    // compileMap and crossCheck read the ports from here, so this must have run before them.
    c.ports[id] = v;
    out[uint16_t(kPortSetBase + id)] = std::move(bytes);
  }
  // A new game takes one port of each region.
  for (int64_t r = 1; r <= 7; ++r)
    if (!regions.count(r)) return fail(error, file + ": region " + std::to_string(r) + " has no port");
  return true;
}

// Writes four bytes: kind, signed 16-bit value, percent flag. "hold +20%" becomes 01 14 00 01, and
// "pirates -5" becomes 05 FB FF 00.
bool parseEffect(const json& value, std::vector<uint8_t>& out, std::string& why) {
  if (!value.is_string()) return fail(why, "an effect is written \"modifier value\" or \"modifier value%\"");
  const std::string s = value.get<std::string>();
  const size_t space = s.find(' ');
  if (space == std::string::npos) return fail(why, "effect '" + s + "': expected \"modifier value\"");
  const std::string name = s.substr(0, space);
  std::string number = s.substr(space + 1);
  int kind = 0;
  for (int k = 1; k <= kModifierCount; ++k)
    if (name == kModifiers[k]) kind = k;
  if (!kind) return fail(why, "effect '" + s + "': unknown modifier '" + name + "'");
  const bool percent = !number.empty() && number.back() == '%';
  if (percent) number.pop_back();
  // i steps over a sign, so "+" or "-" alone is caught as having no digits.
  size_t i = (!number.empty() && (number[0] == '+' || number[0] == '-')) ? 1 : 0;
  // The limit of seven characters keeps std::stol from overflowing, as it throws on a number it
  // cannot hold.
  if (i >= number.size() || number.size() > 7) return fail(why, "effect '" + s + "': expected a whole number");
  for (size_t k = i; k < number.size(); ++k)
    if (number[k] < '0' || number[k] > '9') return fail(why, "effect '" + s + "': expected a whole number");
  const long v = std::stol(number);
  if (v < -32768 || v > 32767) return fail(why, "effect '" + s + "': the value does not fit 16 bits");
  // Chances and settings are percentages of the game's own scale.
  if (!percent && v < -100) return fail(why, "effect '" + s + "': an absolute value below -100");
  if (percent && (v < -100 || v > 1000)) return fail(why, "effect '" + s + "': a percentage outside -100..1000");
  putU8(out, kind);
  putU16(out, v);
  putU8(out, percent ? 1 : 0);
  return true;
}

// A price is one of two bytes, the other staying 0: "250 thousand" sets thousands to 250. Amounts
// between the units cannot be stored.
bool parsePrice(const json& value, int64_t& thousands, int64_t& millions, std::string& why) {
  thousands = millions = 0;
  if (!value.is_string()) return fail(why, "field 'price': expected \"N thousand\" or \"N million\"");
  const std::string s = value.get<std::string>();
  const size_t space = s.find(' ');
  // Without a space, find gives npos and substr takes the whole string, so "250" passes as a
  // number and is then refused for its empty unit.
  const std::string number = s.substr(0, space);
  const std::string unit = space == std::string::npos ? "" : s.substr(space + 1);
  int64_t n = 0;
  if (number.empty() || number.size() > 3) return fail(why, "field 'price': expected \"N thousand\" or \"N million\"");
  for (char ch : number) {
    if (ch < '0' || ch > '9') return fail(why, "field 'price': expected \"N thousand\" or \"N million\"");
    n = n * 10 + (ch - '0');
  }
  // The upper bound is what a byte holds. 0 is excluded because two zero price bytes mean an item
  // without a price, and a reader would then not expect the offer behind them.
  if (n < 1 || n > 255) return fail(why, "field 'price': the number must be 1..255");
  if (unit == "thousand") thousands = n;
  else if (unit == "million") millions = n;
  else return fail(why, "field 'price': the unit must be 'thousand' or 'million'");
  return true;
}

// Unlike the other records an item varies in length, so it is written by hand in the order
// dumpItems reads it. Apart from the effects, everything is checked before the first byte goes
// out.
bool compileItem(const json& item, std::vector<uint8_t>& out, int& kindOut, std::string& why) {
  static const std::set<std::string> keys = {"id", "kind", "name", "description", "effects", "timer",
                                             "price", "offer", "renewal", "spare"};
  if (!item.is_object()) return fail(why, "a record must be an object");
  for (auto it = item.begin(); it != item.end(); ++it)
    if (!keys.count(it.key())) return fail(why, "unknown field '" + it.key() + "'");
  for (const char* key : {"id", "kind", "name", "description"})
    if (!item.contains(key)) return fail(why, std::string("field '") + key + "': missing");
  int64_t id = 0, timer = 0, renewal = 0, spare = 0, thousands = 0, millions = 0;
  std::string reason, name, description, offer;
  if (!numberOf(item["id"], kFirstItemId, kLastItemId, id, reason)) return fail(why, "field 'id': " + reason);
  int kind = 0;
  if (item["kind"].is_string())
    for (int k = 1; k <= kItemKindCount; ++k)
      if (item["kind"] == kItemKinds[k]) kind = k;
  if (!kind) return fail(why, "field 'kind': not one of the item kinds");
  kindOut = kind;
  if (!checkText(item["name"], kItemNameWidth, true, name, reason)) return fail(why, "field 'name': " + reason);
  if (!checkText(item["description"], kItemTextWidth, true, description, reason))
    return fail(why, "field 'description': " + reason);
  json effects = item.contains("effects") ? item["effects"] : json::array();
  if (!effects.is_array()) return fail(why, "field 'effects': expected a list");
  if (effects.size() > 2) return fail(why, "field 'effects': an item has at most two effects");
  const bool timed = item.contains("timer");
  if (timed && !numberOf(item["timer"], 1, 255, timer, reason)) return fail(why, "field 'timer': " + reason);
  const bool priced = item.contains("price");
  if (priced && !parsePrice(item["price"], thousands, millions, why)) return false;
  // Price and offer must come together: the offer is stored only in the part that follows a price.
  if (priced != item.contains("offer"))
    return fail(why, priced ? "field 'offer': a priced item needs its offer text"
                            : "field 'offer': only a priced item has an offer text");
  if (priced && !checkText(item["offer"], kItemTextWidth, true, offer, reason)) return fail(why, "field 'offer': " + reason);
  if (item.contains("renewal")) {
    if (!priced) return fail(why, "field 'renewal': only a priced item has a renewal value");
    if (!numberOf(item["renewal"], 0, kU16, renewal, reason)) return fail(why, "field 'renewal': " + reason);
    // A renewal of 0 is allowed on an untimed item, being the same as leaving the field out.
    if (renewal && !timed) return fail(why, "field 'renewal': only a timed item can be renewed");
  }
  if (item.contains("spare")) {
    if (!priced) return fail(why, "field 'spare': only a priced item has the spare byte");
    if (!numberOf(item["spare"], 0, 255, spare, reason)) return fail(why, "field 'spare': " + reason);
  }
  putU16(out, id);
  putText(out, name, kItemNameWidth, false);
  putText(out, description, kItemTextWidth, false);
  putU8(out, kind);
  // The reader learns from this count how many four-byte effects follow.
  putU8(out, int64_t(effects.size()));
  for (const json& e : effects)
    if (!parseEffect(e, out, why)) return false;
  // A timer wins over the kind: a timed fitting gets 3, so 2 marks only fittings without a timer.
  // The timer byte follows only with 3, and an untimed item is one byte shorter.
  putU8(out, timed ? 3 : kind == kFittingKind ? 2 : 1);
  if (timed) putU8(out, timer);
  // Both price bytes are always written; when either is set, the offer, renewal and spare follow.
  putU8(out, thousands);
  putU8(out, millions);
  if (priced) {
    putText(out, offer, kItemTextWidth, false);
    putU16(out, renewal);
    putU8(out, spare);
  }
  return true;
}

bool compileItems(const json& root, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "items.json";
  if (!root.is_object() || !root.contains("items") || !root["items"].is_array())
    return fail(error, file + ": expected {\"items\": [...]}");
  const json& list = root["items"];
  const size_t count = kLastItemId - kFirstItemId + 1;
  if (list.size() != count)
    return fail(error, file + ": expected " + std::to_string(count) + " items, found " + std::to_string(list.size()));
  std::vector<uint8_t> low, high;
  for (size_t n = 0; n < list.size(); ++n) {
    const int64_t id = kFirstItemId + int64_t(n);
    const std::string record = "item " + std::to_string(id);
    if (!list[n].is_object() || !list[n].contains("id") || list[n]["id"] != json(id))
      return fail(error, withRecord(file, record, "'id' must be " + std::to_string(id) + " (items in order, no gaps)"));
    std::string why;
    int kind = 0;
    // The id alone decides which of the two sets an item goes to, and within each set the records
    // follow in id order.
    if (!compileItem(list[n], id < kFirstHighItemId ? low : high, kind, why))
      return fail(error, withRecord(file, record, why));
    c.itemKinds[id] = kind;
  }
  out[kItemSetLow] = std::move(low);
  out[kItemSetHigh] = std::move(high);
  return true;
}

// The ports whose cells are land cells of the grid.
const std::set<int64_t> kPortsOnLand = {10, 12, 24};

// map.txt: 60 lines of 100 cells after any comment lines (';'):
// '#' land, '.' sea, '@' a port on a land cell, 'o' a port on a sea cell.
bool compileMap(const std::string& text, DataSets& out, Compiled& c, std::string& error) {
  const std::string file = "map.txt";
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  std::vector<int> rowLines;
  std::map<std::pair<int, int>, char> marked;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    // Blank lines are accepted only after the last row; an earlier one fails below as a row of 0
    // cells.
    if (line.empty() && rows.size() == size_t(kMapRows)) continue;
    const std::string where = file + ":" + std::to_string(lineNumber);
    if (rows.size() == size_t(kMapRows)) return fail(error, where + ": more than 60 rows");
    if (line.size() != size_t(kMapColumns))
      return fail(error, where + ": a row has 100 cells, this one " + std::to_string(line.size()));
    for (size_t col = 0; col < line.size(); ++col) {
      const char ch = line[col];
      if (ch != '#' && ch != '.' && ch != '@' && ch != 'o')
        return fail(error, where + ": column " + std::to_string(col) + ": '" + std::string(1, ch) +
                               "' is not one of # . @ o");
      // Keyed by column, then row. The grid keeps just land or sea, so this map is the only record
      // of where the marks stood.
      if (ch == '@' || ch == 'o') marked[{int(col), int(rows.size())}] = ch;
    }
    rows.push_back(line);
  }
  if (rows.size() != size_t(kMapRows)) return fail(error, file + ": expected 60 rows, found " + std::to_string(rows.size()));
  std::vector<uint8_t> grid;
  for (const std::string& r : rows)
    for (char ch : r) grid.push_back(ch == '#' || ch == '@' ? 1 : 0);
  // Cells are stored row after row: column 5 of row 2 is at 2 x 100 + 5 = 205. There is no bounds
  // check, so callers must stay inside the map.
  auto land = [&](int col, int row) { return grid[size_t(row * kMapColumns + col)] != 0; };
  for (int col = 0; col < kMapColumns; ++col)
    if (!land(col, 0) || !land(col, kMapRows - 1)) return fail(error, file + ": the top and bottom rows must be land");
  for (int row = 0; row < kMapRows; ++row)
    if (!land(0, row) || !land(kMapColumns - 1, row)) return fail(error, file + ": the outer columns must be land");
  // Every port is marked where its record places it, and nothing else is;
  // the mark says whether the port's cell is land or sea, as the game's
  // records have it: Barbados, St. Thomas and Havana on land, all others on sea.
  for (const auto& [id, v] : c.ports) {
    const std::pair<int, int> cell{int(v.at("column")), int(v.at("row"))};
    const std::string port = "port " + std::to_string(id);
    const std::string at = "column " + std::to_string(cell.first) + ", row " + std::to_string(cell.second);
    const auto mark = marked.find(cell);
    if (mark == marked.end()) return fail(error, file + ": " + port + " stands at " + at + ", which is not marked @ or o");
    const bool markedLand = mark->second == '@';
    // Removing each mark as it is used does two jobs: a second port on the same cell finds none
    // and fails, and whatever remains after the loop belongs to no port.
    marked.erase(mark);
    const bool onLand = kPortsOnLand.count(id) != 0;
    if (markedLand != onLand)
      return fail(error, file + ": " + port + " stands on " + (onLand ? "land" : "sea") + ": its cell at " + at +
                             " must be marked " + (onLand ? "@" : "o"));
    // The sailing map turns a port's screen position back into the cell
    // above the port's own, and a route can only end on sea.
    if (cell.second == 0 || land(cell.first, cell.second - 1))
      return fail(error, file + ": " + port + ": the cell above it, where its voyages start and end, must be sea");
  }
  if (!marked.empty())
    return fail(error, file + ": the mark at column " + std::to_string(marked.begin()->first.first) + ", row " +
                           std::to_string(marked.begin()->first.second) + " is no port's cell");
  // One sea joins every port: a ship steps to any of the eight cells around it.
  std::vector<uint8_t> reached(grid.size(), 0);
  // The cell above the port, where voyages start and end: a port at column 10, row 20 sails from
  // row 19. The loop above has shown it to be inside the map and sea.
  const auto sailingCell = [](const std::map<std::string, int64_t>& v) {
    return std::pair<int, int>{int(v.at("column")), int(v.at("row")) - 1};
  };
  const int64_t firstId = c.ports.begin()->first;
  // Starts a flood fill from the first port. It keeps its own stack in place of recursion, so a
  // large sea cannot exhaust the call stack.
  std::vector<std::pair<int, int>> todo{sailingCell(c.ports.begin()->second)};
  while (!todo.empty()) {
    const auto [col, row] = todo.back();
    todo.pop_back();
    uint8_t& r = reached[size_t(row * kMapColumns + col)];
    // Cells are marked when taken off the stack, not when put on, so one may be waiting several
    // times; the repeats end here.
    if (r) continue;
    r = 1;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int cc = col + dc, rr = row + dr;
        // Diagonal steps count, so two seas that touch only at a corner are joined.
        if (cc >= 0 && rr >= 0 && cc < kMapColumns && rr < kMapRows && !land(cc, rr)) todo.push_back({cc, rr});
      }
  }
  for (const auto& [id, v] : c.ports) {
    const auto [col, row] = sailingCell(v);
    if (!reached[size_t(row * kMapColumns + col)])
      return fail(error, file + ": port " + std::to_string(id) + " cannot be reached by sea from port " +
                             std::to_string(firstId));
  }
  c.grid = grid;
  out[kMapSet] = std::move(grid);
  return true;
}

// Checks the links from captains to ports, items and ships, which no single file can show. It
// needs the other sets complete, so compile calls it last. In each optional link 0 means none and
// is let through; the home port has no such value.
bool crossCheck(const Compiled& c, std::string& error) {
  for (const auto& [n, v] : c.captains) {
    const std::string record = "captains.json: captain " + std::to_string(n) + ": ";
    const auto port = c.ports.find(v.at("homePort"));
    if (port == c.ports.end() || !port->second.at("warehouse"))
      return fail(error, record + "field 'homePort': the home port must have a warehouse");
    const int64_t personal = v.at("personalItem"), fitting = v.at("shipFitting"), ship = v.at("shipType");
    if (personal && !c.itemKinds.count(personal)) return fail(error, record + "field 'personalItem': no such item");
    // The order matters: at() throws for an unknown id, so count() has to be asked first.
    if (fitting && (!c.itemKinds.count(fitting) || c.itemKinds.at(fitting) != kFittingKind))
      return fail(error, record + "field 'shipFitting': not a ship fitting");
    // Captains sail the even ship types from 754 on; the others are enemies.
    if (ship && (!c.ships.count(ship) || c.ships.at(ship).at("kind") != 1 || ship < 754 || ship % 2))
      return fail(error, record + "field 'shipType': not a ship a captain can sail");
    if (ship && v.at("cannons") > c.ships.at(ship).at("cannons"))
      return fail(error, record + "field 'cannons': more than the ship carries");
  }
  return true;
}

// Reads the fixed first 642 bytes of an item; dumpItems has checked that they are there.
void appendItemDump(Cursor& in, std::ostringstream& o) {
  o << "item " << in.u16() << "\n";
  o << "  name: " << quoted(in.text(kItemNameWidth, false)) << "\n";
  o << "  description: " << quoted(in.text(kItemTextWidth, false)) << "\n";
}

// Walks records of varying length, so each part is checked before it is read, once the bytes
// before it have told its size. The text is gathered in body because the item count that heads it
// is known only at the end.
bool dumpItems(const std::vector<uint8_t>& bytes, std::ostringstream& o, std::string& error) {
  Cursor in{bytes};
  int records = 0;
  int64_t last = -1;
  std::ostringstream body;
  while (in.at < bytes.size()) {
    // 644 bytes: everything up to and including the effect count.
    if (!in.fits(kItemBase - 3)) return fail(error, "the data set ends inside an item");
    // Looks at the id without moving on, since appendItemDump reads it again.
    const int64_t id = in.bytes[in.at] | in.bytes[in.at + 1] << 8;
    if (last >= 0 && id != last + 1) return fail(error, "item " + std::to_string(id) + " does not follow " + std::to_string(last));
    last = id;
    appendItemDump(in, body);
    // The two reads happen in this order because each declarator is finished before the next
    // begins.
    const int64_t kind = in.u8(), count = in.u8();
    body << "  kind: " << (kind >= 1 && kind <= kItemKindCount ? kItemKinds[kind] : "?") << " (" << kind << ")\n";
    if (count > 2) return fail(error, "item " + std::to_string(id) + " claims " + std::to_string(count) + " effects");
    if (!in.fits(size_t(count) * 4 + 1)) return fail(error, "the data set ends inside an item");
    for (int64_t e = 0; e < count; ++e) {
      const int64_t modifier = in.u8();
      // The conversion brings the sign back: FB FF reads as 65531 and becomes -5.
      const int16_t value = int16_t(in.u16());
      const int64_t percent = in.u8();
      body << "  effect: " << (modifier >= 1 && modifier <= kModifierCount ? kModifiers[modifier] : "?") << " ("
           << modifier << ") " << (value > 0 ? "+" : "") << value << (percent ? "%" : "") << "\n";
    }
    const int64_t mode = in.u8();
    body << "  timer mode: " << mode << "\n";
    if (mode == 3) {
      if (!in.fits(1)) return fail(error, "the data set ends inside an item");
      body << "  timer: " << in.u8() << "\n";
    }
    if (!in.fits(2)) return fail(error, "the data set ends inside an item");
    const int64_t thousands = in.u8(), millions = in.u8();
    // compileItem sets at most one of them, so both set means the bytes are not such an item or
    // the reading has lost its place.
    if (thousands && millions) return fail(error, "item " + std::to_string(id) + " has both price bytes set");
    if (thousands || millions) {
      body << "  price: " << (thousands ? thousands : millions) << (thousands ? " thousand" : " million") << "\n";
      if (!in.fits(kItemPriced)) return fail(error, "the data set ends inside an item");
      body << "  offer: " << quoted(in.text(kItemTextWidth, false)) << "\n";
      body << "  renewal: " << in.u16() << "\n";
      body << "  spare: " << in.u8() << "\n";
    }
    ++records;
  }
  o << records << " items\n" << body.str();
  return true;
}

}  // namespace

// Gives the exact size the program expects of a data set, or 0 for an id that is not listed.
// compile holds its results against it and dump its input.
uint32_t expectedSize(uint16_t id) {
  if (id >= kCaptainSetFirst && id < kCaptainSetFirst + kCaptainCount) return recordSize(kCaptainFields);
  if (id >= kPortSetBase + kFirstPortId && id <= kPortSetBase + kLastPortId) return recordSize(kPortFields);
  switch (id) {
    case kMapSet: return kMapColumns * kMapRows;
    case kGoodsSet: return kGoodsCount * recordSize(kGoodsFields);
    case kShipSet: return kShipCount * recordSize(kShipFields);
    // Literal totals, as items vary in length. Giving one item of this set a timer adds a byte,
    // and compile then refuses the 51701 bytes; such a change has to be balanced elsewhere in the
    // set or the number changed too.
    case kItemSetLow: return 51700;
    case kItemSetHigh: return 42418;
    case kSceneryRecordSet: return kSceneryRecordBytes;
    default: return 0;
  }
}

// Reads everything into memory without judging the contents beyond JSON syntax. On failure out may
// be partly filled.
bool loadSources(const std::string& folder, Sources& out, std::string& error) {
  auto read = [&](const std::string& name, std::string& text) {
    if (!toolfiles::readFile(folder + "/" + name, text)) return fail(error, folder + "/" + name + ": cannot read");
    return true;
  };
  struct Source {
    const char* name;
    json* into;
  } sources[] = {{"captains.json", &out.captains}, {"goods.json", &out.goods}, {"ships.json", &out.ships},
                 {"ports.json", &out.ports},       {"items.json", &out.items}};
  for (const Source& s : sources) {
    std::string text;
    if (!read(s.name, text)) return false;
    *s.into = json::parse(text, nullptr, false);
    // Exceptions are switched off in the parse call, so bad JSON comes back as a discarded value
    // and is reported here with its file.
    if (s.into->is_discarded()) return fail(error, folder + "/" + s.name + ": not valid JSON");
  }
  if (!read("map.txt", out.map)) return false;
  if (!read("scenery.txt", out.scenery)) return false;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields no entries instead of throwing;
  // compileTables then names the first table it lacks.
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/tables", ec)) {
    const std::filesystem::path p = entry.path();
    if (p.extension() != ".txt") continue;
    std::string text;
    if (!read("tables/" + p.filename().string(), text)) return false;
    // The name without its extension becomes the key, and compileTables takes that as the resource
    // type.
    out.tables[p.stem().string()] = text;
  }
  return true;
}

// Builds into a local set, so out is untouched on failure. The ports come first because the map
// needs them, and the cross check last because it needs all the others.
bool compile(const Sources& sources, DataSets& out, std::string& error) {
  Compiled c;
  DataSets sets;
  if (!compilePorts(sources.ports, sets, c, error) || !compileGoods(sources.goods, sets, c, error) ||
      !compileShips(sources.ships, sets, c, error) || !compileItems(sources.items, sets, c, error) ||
      !compileCaptains(sources.captains, sets, c, error) || !compileMap(sources.map, sets, c, error) ||
      !crossCheck(c, error))
    return false;
  // Runs before the scenery is added, so it covers the sets made from the record files and the
  // map.
  for (const auto& [id, bytes] : sets)
    if (bytes.size() != expectedSize(id))
      return fail(error, "data set " + std::to_string(id) + " comes to " + std::to_string(bytes.size()) +
                             " bytes; the program expects " + std::to_string(expectedSize(id)));
  if (!compileScenery(sources.scenery, sets, error)) return false;
  out = std::move(sets);
  return true;
}

bool dump(uint16_t id, const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
  // Scenery goes first because its scene lists have no fixed size and expectedSize would refuse
  // them.
  if (id >= kSceneryRecordSet && id <= kLastSceneList) {
    Scenery s;
    const bool ok = id == kSceneryRecordSet ? decodeSceneryRecords(bytes, s, error) : decodeSceneList(id, bytes, s, error);
    if (!ok) return false;
    out = "kSET " + std::to_string(id) + " (" + std::to_string(bytes.size()) + " bytes)\n" + formatScenery(s);
    return true;
  }
  const uint32_t size = expectedSize(id);
  if (!size) return fail(error, "kSET " + std::to_string(id) + " is not one of the game's data sets");
  // After this test the whole input has the length its id calls for, so the map and the record ids
  // below can be read without asking for the end again.
  if (bytes.size() != size)
    return fail(error, "kSET " + std::to_string(id) + " has " + std::to_string(bytes.size()) + " bytes, expected " +
                           std::to_string(size));
  std::ostringstream o;
  o << "kSET " << id << " (" << bytes.size() << " bytes): ";
  Cursor in{bytes};
  // The tests can be one-sided because expectedSize has refused ids outside the known sets. They
  // rely on captain sets being numbered below the port sets, and those below the rest.
  if (id < kPortSetBase + kFirstPortId) {
    o << "captain " << (id - kCaptainSetFirst) << "\n";
    if (!dumpRecord(kCaptainFields, in, o, error)) return false;
  } else if (id <= kPortSetBase + kLastPortId) {
    o << "port " << (id - kPortSetBase) << "\n";
    if (!dumpRecord(kPortFields, in, o, error)) return false;
  } else if (id == kMapSet) {
    o << "map grid, " << kMapRows << " rows of " << kMapColumns << " cells (# land, . sea)\n";
    for (int row = 0; row < kMapRows; ++row) {
      for (int col = 0; col < kMapColumns; ++col) {
        const uint8_t cell = bytes[size_t(row * kMapColumns + col)];
        // A value other than 0 or 1 is shown as '?', so a damaged grid still prints.
        o << (cell == 0 ? '.' : cell == 1 ? '#' : '?');
      }
      o << "\n";
    }
  } else if (id == kGoodsSet || id == kShipSet) {
    const bool goods = id == kGoodsSet;
    o << (goods ? "10 goods\n" : "26 ship types\n");
    for (uint32_t n = 0; n < (goods ? kGoodsCount : kShipCount); ++n) {
      // Shows the id as a heading without moving on; dumpRecord then reads it again as the
      // record's first field.
      o << (goods ? "goods " : "ship type ") << (bytes[in.at] | bytes[in.at + 1] << 8) << "\n";
      if (!(goods ? dumpRecord(kGoodsFields, in, o, error) : dumpRecord(kShipFields, in, o, error))) return false;
    }
  } else if (!dumpItems(bytes, o, error)) {
    return false;
  }
  out = o.str();
  return true;
}

}  // namespace kvset

namespace kvset {

namespace {

// The longest text the game's tables may hold.
constexpr size_t kMaxTableText = 622;
// Name parts go into 40-character fields that end with a 0.
constexpr size_t kMaxNamePart = 39;

// In these three lists the position is the code stored in a name table's index, so new words
// belong at the end. "any" is 0 in each and fits every request.
const char* const kCultures[] = {"any", "english", "spanish", "french"};
const char* const kGenders[] = {"any", "male", "female"};
const char* const kTitleKinds[] = {"any", "noble", "address", "epithet"};

// Gives the word's position in the list, or -1 when it is not there, which includes the empty
// string left by a missing word.
template <size_t N>
int codeOf(const char* const (&names)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (word == names[i]) return int(i);
  return -1;
}

struct NameEntry {
  int culture, gender, title;
};

// Whether a name part fits a request of the name generator: kind k (1..4),
// gender g (0 drawn, 1, 2) and culture a (0 any, 1 Spanish, 2 French, 3
// English).
bool fits(const NameEntry& e, int k, int g, int a) {
  // Kind 1 takes only parts without a title kind, while nobles go with 3, forms of address with 2
  // and epithets with 4. Parts marked "any" suit all four.
  const bool title = e.title == 0 || (e.title == 1 && k == 3) || (e.title == 2 && k == 2) || (e.title == 3 && k == 4);
  const bool gender = e.gender == 0 || g == 0 || e.gender == g;
  // Requests number the cultures differently from the stored codes: request 1 is Spanish, stored
  // as 2; request 2 is French, stored as 3; request 3 is English, stored as 1.
  const bool culture = e.culture == 0 || a == 0 || (e.culture == 2 && a == 1) || (e.culture == 3 && a == 2) ||
                       (e.culture == 1 && a == 3);
  return title && gender && culture;
}

// Accepts vT00, nT01 to nT04 and bT01 to bT07. The digits are checked before the arithmetic, so a
// name like "nTxy" is refused and not turned into some number.
bool isTableType(const std::string& type) {
  if (type == "vT00") return true;
  if (type.size() != 4 || type[1] != 'T' || type[2] < '0' || type[2] > '9' || type[3] < '0' || type[3] > '9')
    return false;
  const int n = (type[2] - '0') * 10 + (type[3] - '0');
  return (type[0] == 'n' && n >= 1 && n <= 4) || (type[0] == 'b' && n >= 1 && n <= 7);
}

}  // namespace

// Each table becomes one resource a text, numbered from 1, and an index resource. Results gather
// in a local list, so out changes only when all tables have passed.
bool compileTables(const Sources& sources, std::vector<TableResource>& out, std::string& error) {
  std::vector<TableResource> result;
  std::map<std::string, std::vector<NameEntry>> names;
  for (const auto& [type, text] : sources.tables) {
    // These have their own compiler, called near the end; without the skip they would be refused
    // as unknown types.
    if (isGameTextTable(type)) continue;  // compileGameTexts
    const std::string file = "tables/" + type + ".txt";
    if (!isTableType(type)) return fail(error, file + ": not a table the game reads (nT01..nT04, bT01..bT07, vT00)");
    const bool nameTable = type[0] == 'n';
    std::vector<std::string> texts;
    std::vector<NameEntry> entries;
    for (const auto& [lineNumber, line] : tableLines(text)) {
      const std::string where = file + ":" + std::to_string(lineNumber) + ": ";
      std::string body = line;
      if (nameTable) {
        // "culture gender title | text"
        const size_t bar = line.find(" | ");
        if (bar == std::string::npos) return fail(error, where + "expected \"culture gender title | name\"");
        std::istringstream words(line.substr(0, bar));
        std::string culture, gender, title, extra;
        words >> culture >> gender >> title;
        NameEntry e{codeOf(kCultures, culture), codeOf(kGenders, gender), codeOf(kTitleKinds, title)};
        if (e.culture < 0) return fail(error, where + "culture '" + culture + "' is not any, english, spanish or french");
        if (e.gender < 0) return fail(error, where + "gender '" + gender + "' is not any, male or female");
        if (e.title < 0) return fail(error, where + "title kind '" + title + "' is not any, noble, address or epithet");
        // Reading one more word must fail; if it succeeds, the line has more than culture, gender
        // and title.
        if (words >> extra) return fail(error, where + "expected three words before the '|'");
        entries.push_back(e);
        body = line.substr(bar + 3);
      }
      std::string why;
      // The text is first copied into a JSON string, so checkText can write its result to body
      // while reading from the copy.
      if (!checkText(json(body), nameTable ? kMaxNamePart : kMaxTableText, true, body, why))
        return fail(error, where + why);
      texts.push_back(body);
    }
    if (texts.empty()) return fail(error, file + ": the table has no texts");
    // A name's number takes a single byte in the index, so 255 is the last that fits.
    if (texts.size() > 255) return fail(error, file + ": at most 255 texts");
    // vT00's last text is never drawn, so it needs two.
    if (type == "vT00" && texts.size() < 2) return fail(error, file + ": the ship names need at least two texts");
    std::string indexType = type;
    // The index type has 'I' as its second letter: nT01 is indexed by nI01, vT00 by vI00.
    indexType[1] = 'I';
    // The index opens with the count, high byte first: 12 texts give 00 0C. For tables other than
    // names that is all of it.
    TableResource index{indexType, 1, {uint8_t(texts.size() >> 8), uint8_t(texts.size() & 0xFF)}};
    for (size_t i = 0; i < texts.size(); ++i) {
      TableResource r{type, uint16_t(i + 1), std::vector<uint8_t>(texts[i].begin(), texts[i].end())};
      // The closing zero is why a name part may have 39 characters in a field of 40.
      r.bytes.push_back(0);
      result.push_back(std::move(r));
      if (nameTable) {
        const NameEntry& e = entries[i];
        // Four bytes a name: its number, then the three codes. A third line starting "spanish male
        // noble" gives 03 02 01 01.
        index.bytes.insert(index.bytes.end(),
                           {uint8_t((i + 1) & 0xFF), uint8_t(e.culture), uint8_t(e.gender), uint8_t(e.title)});
      }
    }
    result.push_back(std::move(index));
    if (nameTable) names[type] = entries;
  }
  // Every table the game reads is there, and every name request finds a part:
  // surnames, first names and nicknames for every kind, titles for kinds 2 to 4.
  for (const char* type : {"nT01", "nT02", "nT03", "nT04", "bT01", "bT02", "bT03", "bT04", "bT05", "bT06", "bT07",
                           "vT00"})
    if (!sources.tables.count(type)) return fail(error, std::string("tables/") + type + ".txt: missing");
  for (const auto& [type, entries] : names) {
    // Tries every combination of kind, gender and culture: 4 x 3 x 4 = 48 requests a table, or 36
    // for nT03, which starts at kind 2. A table that leaves one without a match fails here, with
    // the request named.
    for (int k = type == "nT03" ? 2 : 1; k <= 4; ++k)
      for (int g = 0; g <= 2; ++g)
        for (int a = 0; a <= 3; ++a) {
          bool found = false;
          for (const NameEntry& e : entries) found = found || fits(e, k, g, a);
          if (!found)
            return fail(error, "tables/" + type + ".txt: no name fits kind " + std::to_string(k) + ", gender " +
                                   kGenders[g] + ", culture " + kCultures[a == 0 ? 0 : a == 1 ? 2 : a == 2 ? 3 : 1]);
        }
  }
  // Adds its resources to the same list, so a failure here discards the tables above as well.
  if (!compileGameTexts(sources, result, error)) return false;
  out = std::move(result);
  return true;
}

}  // namespace kvset
