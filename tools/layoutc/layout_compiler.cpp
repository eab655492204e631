/*
 * Turns a JSON layout into kFRM bytes plus the strings it defines, and prints kFRM bytes back as
 * text. CompileLayoutSource parses the source and passes a Ctx to compile, which merges styles,
 * fills the header, has compileGadget build each record, and then checks the references between
 * gadgets. The small get functions convert one JSON value each; on bad input they leave a message
 * through Ctx::fail and return false, which callers pass up. Shared pieces have to be loaded with
 * ReadLayoutPieces before a source that names them is compiled. The finished bytes are read back
 * before success is reported, and DumpLayout uses the same reader.
 */
#include "tools/layoutc/layout_compiler.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/pf_utf8.h"

using nlohmann::json;

// Pieces stay as raw JSON and are converted where a layout uses them. A style's "@name" indexes
// are therefore looked up in the names given with that layout, and a wrong blob id inside a frame
// shows up only when a layout names the frame.
struct LayoutPiecesData {
  std::string where;
  std::map<std::string, json> frames, titleBars, styles;
};

namespace {

// State of one CompileLayoutSource call. The pointers are borrowed from the caller and must
// outlive the call; null names or pieces mean that none were given, which matters only when a
// source asks for one, or for names when a numeric index is checked.
struct Ctx {
  std::string where;
  std::string* error;
  CompiledLayout* out;
  const LayoutIndexNames* names = nullptr;
  const LayoutPiecesData* pieces = nullptr;
  // Returns false so that a caller can report and leave in one statement. Each call overwrites the
  // message, so an outer function can replace an inner, more general one.
  bool fail(const std::string& at, const std::string& msg) {
    *error = where + ": " + at + ": " + msg;
    return false;
  }
};

// Takes whole numbers from 0 to max, both included. A value written as 3.0 is a floating-point
// number in JSON and is refused. On failure out keeps its old value.
bool getUInt(Ctx& c, const json& v, const std::string& at, uint32_t max, uint32_t& out) {
  if (!v.is_number_integer() && !v.is_number_unsigned()) return c.fail(at, "expected a whole number");
  const long long n = v.get<long long>();
  // The sign is tested first because a negative n cast to uint64_t would become a huge number and
  // give the right answer only by accident.
  if (n < 0 || uint64_t(n) > max) return c.fail(at, "number out of range 0.." + std::to_string(max));
  out = uint32_t(n);
  return true;
}

// A LayoutTable index: a number, or "@name" of the table's index names. With
// the names given, a number must be one of the named indexes too: the others
// are 0 in every mode, so a layout that reads them is a mistake.
bool getIndex(Ctx& c, const json& v, const std::string& at, uint32_t max, uint32_t& out) {
  // rfind with start position 0 can match only at the beginning, so this tests for a leading '@'
  // without searching the whole text.
  if (v.is_string() && v.get<std::string>().rfind('@', 0) == 0) {
    const std::string name = v.get<std::string>().substr(1);
    if (!c.names) return c.fail(at, "\"@" + name + "\": no layout table names were given");
    auto it = c.names->find(name);
    if (it == c.names->end()) return c.fail(at, "\"@" + name + "\" is not a name of the layout table");
    out = it->second;
    return true;
  }
  if (!getUInt(c, v, at, max, out)) return false;
  if (c.names) {
    bool named = false;
    // The map is keyed by name, so finding an index means walking over all entries. Several names
    // may share one index.
    for (const auto& [name, index] : *c.names) named = named || index == out;
    if (!named) return c.fail(at, "index " + std::to_string(out) + " is not named in the layout table");
  }
  return true;
}

// Null is handled before getIndex, so "none" stays possible when names are given, although 0xFFFF
// need not be a named index.
bool getIndexOrNone(Ctx& c, const json& v, const std::string& at, uint32_t& out) {
  if (v.is_null()) { out = kKVFNone; return true; }
  return getIndex(c, v, at, 0xFFFF, out);
}

// A 16-bit value where null means none (0xFFFF).
bool getId(Ctx& c, const json& v, const std::string& at, uint32_t& out) {
  // Null and the number 65535 give the same stored value here, so the two cannot be told apart
  // afterwards.
  if (v.is_null()) { out = kKVFNone; return true; }
  return getUInt(c, v, at, 0xFFFF, out);
}

// Packs the colour as 0xRRGGBB. Both "#ff8000" and [255, 128, 0] give (255 << 16) | (128 << 8) | 0
// = 16744448. Callers that need a KVFRgb split it again with shifts of 16 and 8.
bool getColour(Ctx& c, const json& v, const std::string& at, uint32_t& out) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r, g, b;
    char extra;
    // The length test refuses short forms such as "#fff". The trailing %c raises the count to 4
    // when a character is left after the third number, so a result of exactly 3 means the text was
    // used up.
    if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &extra) == 3) {
      out = (r << 16) | (g << 8) | b;
      return true;
    }
  } else if (v.is_array() && v.size() == 3) {
    uint32_t ch[3];
    for (int i = 0; i < 3; ++i)
      if (!getUInt(c, v[i], at, 255, ch[i])) return false;
    out = (ch[0] << 16) | (ch[1] << 8) | ch[2];
    return true;
  }
  return c.fail(at, "expected a colour \"#rrggbb\" or [r, g, b]");
}

// UTF-8 to the 8-bit (Latin-1) text of a kSTR resource, with its zero byte.
bool toNarrow(Ctx& c, const std::string& s, const std::string& at, std::vector<uint8_t>& out) {
  out.clear();
  // The loop has no step of its own: nextUtf8 moves i past the bytes it used. "é" is two bytes in
  // the source, gives code point 0xE9, and ends up as one byte.
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = pf::nextUtf8(s.data(), s.size(), &i);
    // Code points up to 0xFF read back the same through Windows-1252, except
    // 0x80..0x9F, which that code page gives other characters.
    if (cp == 0 || cp > 0xFF || (cp >= 0x80 && cp <= 0x9F))
      return c.fail(at, "text has a character outside 8-bit Latin-1");
    out.push_back(uint8_t(cp));
  }
  // The zero byte is counted in the size, so a text of one character has size 2; the key parser in
  // compileGadget relies on that. It is also why code point 0 is refused above, as it would end
  // the text early.
  out.push_back(0);
  return true;
}

// A string field: null (none), an id of a string defined elsewhere, or
// {"id": N, "text": "..."} which defines it.
bool getString(Ctx& c, const json& v, const std::string& at, uint32_t& out) {
  // Anything but an object goes to getId, so a bare JSON string is refused: a text needs an id to
  // be stored under.
  if (!v.is_object()) return getId(c, v, at, out);
  if (!v.contains("id") || !v.contains("text") || !v["text"].is_string() || v.size() != 2)
    return c.fail(at, "expected {\"id\": N, \"text\": \"...\"}");
  // The limit is 0xFFFE because 0xFFFF is the value for "none".
  if (!getUInt(c, v["id"], at + ".id", 0xFFFE, out)) return false;
  std::vector<uint8_t> narrow;
  if (!toNarrow(c, v["text"].get<std::string>(), at + ".text", narrow)) return false;
  // emplace keeps an existing entry, so repeating an id with the same text within a form is
  // harmless and a different text is an error. The comparison is on the narrowed bytes, which are
  // what gets stored.
  auto [it, added] = c.out->strings.emplace(uint16_t(out), narrow);
  if (!added && it->second != narrow) return c.fail(at, "string " + std::to_string(out) + " defined twice with different texts");
  return true;
}

// Shared by gadgets and table columns. Numbers up to 255 pass through unchanged, so values without
// a word can still be written.
bool getAlignment(Ctx& c, const json& v, const std::string& at, uint32_t& out) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s == "left") { out = 0; return true; }
    if (s == "centre") { out = 1; return true; }
    if (s == "right") { out = 2; return true; }
    return c.fail(at, "expected left, centre or right");
  }
  return getUInt(c, v, at, 255, out);
}

// A coordinate: a LayoutTable index, "zero", "half", "full", or an anchor
// {"anchor": id, "to": edge, "offset": index}.
bool getCoordinate(Ctx& c, const json& v, const std::string& at, bool isX, uint8_t& mode,
                   uint16_t& anchor, uint16_t& value) {
  // A mode of 0 means not anchored, and the anchor of 0 then carries no meaning; compile looks at
  // the anchor only when bit 0x80 is set.
  mode = 0;
  anchor = 0;
  uint32_t n;
  // Texts with a leading '@' are left for getIndex further down; other texts must be one of the
  // three keywords.
  if (v.is_string() && v.get<std::string>().rfind('@', 0) != 0) {
    const std::string s = v.get<std::string>();
    // The keywords take values at the top of the 16-bit range. A number written directly stops at
    // 0xFFEF below, so it cannot be mistaken for a keyword.
    if (s == "zero") value = 0xFFF0;
    else if (s == "half") value = 0xFFF1;
    else if (s == "full") value = 0xFFF2;
    else return c.fail(at, "expected an index, zero, half, full or an anchor");
    return true;
  }
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "anchor" && it.key() != "to" && it.key() != "offset")
        return c.fail(at, "unknown key " + it.key());
    if (!v.contains("anchor") || !v.contains("offset")) return c.fail(at, "an anchor needs anchor and offset");
    if (!getUInt(c, v["anchor"], at + ".anchor", 0xFFFF, n)) return false;
    anchor = uint16_t(n);
    if (!getIndex(c, v["offset"], at + ".offset", 0xFFFF, n)) return false;
    value = uint16_t(n);
    // Without "to" the alignment is 0, which is the left edge for x and the top edge for y.
    uint32_t align = 0;
    if (v.contains("to")) {
      const json& t = v["to"];
      const std::string s = t.is_string() ? t.get<std::string>() : "";
      if (isX && (s == "left")) align = 0;
      else if (isX && s == "centre") align = 1;
      else if (isX && s == "right") align = 2;
      else if (!isX && s == "top") align = 0;
      else if (!isX && s == "middle") align = 1;
      else if (!isX && s == "bottom") align = 4;
      else return c.fail(at + ".to", isX ? "expected left, centre or right" : "expected top, middle or bottom");
    }
    // Bit 0x80 marks the coordinate as anchored and the low bits hold the edge. An x anchored to
    // "right" gives 0x82 and a y anchored to "bottom" gives 0x84, since bottom is 4 and not 2.
    mode = uint8_t(0x80 | align);
    return true;
  }
  if (!getIndex(c, v, at, 0xFFEF, n)) return false;
  value = uint16_t(n);
  return true;
}

// Matches "alpha" itself or a longer name ending in "Alpha", such as "frameAlpha". The size test
// comes first so that size() - 5 cannot wrap below zero. getField uses the match to pick the
// default of a missing field.
bool isAlphaName(const std::string& name) {
  return name == "alpha" || (name.size() > 5 && name.compare(name.size() - 5, 5, "Alpha") == 0);
}

// Converts one field of the kind's table. A missing field gets a default from its conversion, or
// from its name if it is plain, while a present one is parsed by its conversion. A new conversion
// needs a case in both switches.
bool getField(Ctx& c, const KVFFieldInfo& f, const json& g, const std::string& at, uint8_t kind,
              uint32_t& out) {
  const std::string name = f.name;
  if (!g.contains(name)) {
    switch (f.conv) {
      case KVFFieldConv::Blob:
      case KVFFieldConv::String:
      case KVFFieldConv::IndexOrNone:
      case KVFFieldConv::IndexOrZero: out = kKVFNone; return true;
      case KVFFieldConv::Colour:
      case KVFFieldConv::Palette: out = 0; return true;
      // A plain index has no value that stands for "none", so leaving it out is an error rather
      // than a silent 0.
      case KVFFieldConv::Index: return c.fail(at, "missing field " + name);
      case KVFFieldConv::Plain: break;
    }
    // A missing alpha becomes 255, the top of its range, and not the 0 that other plain numbers
    // get; with 0 a gadget would turn transparent just because its alpha was left out.
    if (isAlphaName(name)) { out = 255; return true; }
    if (name == "font") {
      // Kind 8 is the one kind that may leave its font out; for other kinds with a plain font
      // field this is an error.
      if (kind == 8) { out = kKVFNone; return true; }
      return c.fail(at, "missing field font");
    }
    out = name == "group" ? kKVFNone : 0;
    return true;
  }
  const json& v = g[name];
  const std::string fat = at + "." + name;
  // The limit follows the stored width, so a value too big for its field is refused here and not
  // cut off when the record is written.
  const uint32_t max = f.type == KVFFieldType::U8 ? 0xFF : f.type == KVFFieldType::U16 ? 0xFFFF : 0xFFFFFFFFu;
  switch (f.conv) {
    case KVFFieldConv::String: return getString(c, v, fat, out);
    case KVFFieldConv::Colour:
    case KVFFieldConv::Palette: return getColour(c, v, fat, out);
    case KVFFieldConv::Blob: return getId(c, v, fat, out);
    case KVFFieldConv::IndexOrNone:
    // Both conversions store 0xFFFF for null. The difference between "none" and "zero" is not kept
    // in the value, only in the field's table entry.
    case KVFFieldConv::IndexOrZero: return getIndexOrNone(c, v, fat, out);
    case KVFFieldConv::Index: return getIndex(c, v, fat, max, out);
    case KVFFieldConv::Plain:
      // Null works for 16-bit plain fields only. In a field of another width it falls through to
      // getUInt, which refuses it as not a whole number.
      if (v.is_null() && f.type == KVFFieldType::U16 && f.conv == KVFFieldConv::Plain) { out = kKVFNone; return true; }
      return getUInt(c, v, fat, max, out);
  }
  return false;
}

bool getBlobList(Ctx& c, const json& v, const std::string& at, size_t n, uint16_t* out) {
  // The list length alone picks the map: 8 looks among the frames and 3 among the title bars. A
  // key's images are also a list of 3, so an "@name" there is looked up among the title bars.
  if (v.is_string() && v.get<std::string>().rfind('@', 0) == 0 && (n == 8 || n == 3)) {
    const std::string name = v.get<std::string>().substr(1);
    const char* what = n == 8 ? "frame" : "title bar";
    if (!c.pieces) return c.fail(at, "\"@" + name + "\": no shared pieces were given");
    const auto& named = n == 8 ? c.pieces->frames : c.pieces->titleBars;
    auto it = named.find(name);
    if (it == named.end()) return c.fail(at, "\"@" + name + "\" is no " + what + " of " + c.pieces->where);
    // ReadLayoutPieces has already made sure that the piece is a list of the right length, so this
    // recursion goes one level deep. The longer location text lets an error inside a shared piece
    // name both the layout and the pieces file.
    return getBlobList(c, it->second, at + " (" + c.pieces->where + ": " + what + " " + name + ")", n, out);
  }
  if (v.is_null()) {
    for (size_t i = 0; i < n; ++i) out[i] = kKVFNone;
    return true;
  }
  if (!v.is_array() || v.size() != n) return c.fail(at, "expected null or a list of " + std::to_string(n) + " blob ids");
  for (size_t i = 0; i < n; ++i) {
    uint32_t id;
    if (!getId(c, v[i], at, id)) return false;
    out[i] = uint16_t(id);
  }
  return true;
}

// A form or gadget with "style": the named styles' fields, in order, each
// over the one before, then its own fields over them all. Styles may name
// styles of their own.
bool applyStyles(Ctx& c, const json& v, const std::string& at, json& out, int depth = 0) {
  // Values without a style are copied as they are, including non-objects, so that the caller can
  // report those with its own message.
  if (!v.is_object() || !v.contains("style")) {
    out = v;
    return true;
  }
  if (!c.pieces) return c.fail(at + ".style", "no shared pieces were given");
  // The source itself is depth 0 and each nested style adds one. A chain of nine styles still
  // passes, because the ninth has no "style" key and returns above; a circle gets to depth 9 and
  // is stopped here.
  if (depth > 8) return c.fail(at + ".style", "styles name each other in a circle");
  const json& names = v["style"];
  std::vector<std::string> list;
  if (names.is_string()) list.push_back(names.get<std::string>());
  else if (names.is_array())
    for (const auto& n : names) {
      if (!n.is_string()) return c.fail(at + ".style", "expected a style name or a list of them");
      list.push_back(n.get<std::string>());
    }
  else return c.fail(at + ".style", "expected a style name or a list of them");
  out = json::object();
  for (const auto& name : list) {
    auto it = c.pieces->styles.find(name);
    if (it == c.pieces->styles.end()) return c.fail(at + ".style", "\"" + name + "\" is no style of " + c.pieces->where);
    json expanded;
    if (!applyStyles(c, it->second, at + ".style " + name, expanded, depth + 1)) return false;
    // Fields are replaced whole and not merged inside. With styles ["a", "b"], where a sets alpha
    // 100 and font 1 and b sets alpha 200, a gadget with its own alpha 50 ends up with alpha 50
    // and font 1.
    for (auto f = expanded.begin(); f != expanded.end(); ++f) out[f.key()] = f.value();
  }
  // The source's own fields come last so that they win over every style; a null here also replaces
  // a style's value. "style" is dropped because the later checks for unknown fields would refuse
  // it.
  for (auto f = v.begin(); f != v.end(); ++f)
    if (f.key() != "style") out[f.key()] = f.value();
  return true;
}

// Builds one record from one entry of "gadgets". Styles are merged first, so required fields such
// as id and kind may come from a style. Links to other gadgets are only converted here; compile
// checks them once all ids are known.
bool compileGadget(Ctx& c, const json& source, size_t index, KVFLayoutRecord& r) {
  json g;
  if (!applyStyles(c, source, "gadget " + std::to_string(index), g)) return false;
  std::string at = "gadget " + std::to_string(index);
  if (!g.is_object()) return c.fail(at, "expected an object");
  uint32_t n;
  if (!g.contains("id")) return c.fail(at, "missing id");
  if (!getUInt(c, g["id"], at + ".id", 0xFFFE, n)) return false;
  r.id = uint16_t(n);
  // From here on messages name the gadget by its id; before that only its position in the list was
  // known.
  at = "gadget " + std::to_string(r.id);
  if (!g.contains("kind") || !g["kind"].is_string()) return c.fail(at, "missing kind");
  const KVFKindInfo* info = KVFFindKindBySourceName(g["kind"].get<std::string>());
  if (!info) return c.fail(at + ".kind", "unknown kind " + g["kind"].get<std::string>());
  r.kind = info->kind;
  // The accepted names are the common ones plus those of the kind's table, so a misspelt or
  // misplaced field is an error instead of being ignored. "comment" is accepted and not stored.
  std::set<std::string> known = {"id", "kind", "x", "y", "align", "up", "right", "down", "left", "comment"};
  for (int i = 0; i < info->fieldCount; ++i) known.insert(info->fields[i].name);
  if (r.kind == 6) known.insert("keys");
  if (r.kind == 12) known.insert("columns");
  for (auto it = g.begin(); it != g.end(); ++it)
    if (!known.count(it.key())) return c.fail(at, "unknown field " + it.key());
  if (!g.contains("x") || !g.contains("y")) return c.fail(at, "missing x or y");
  if (!getCoordinate(c, g["x"], at + ".x", true, r.xMode, r.xAnchor, r.xValue)) return false;
  if (!getCoordinate(c, g["y"], at + ".y", false, r.yMode, r.yAnchor, r.yValue)) return false;
  uint32_t align = 0;
  if (g.contains("align") && !getAlignment(c, g["align"], at + ".align", align)) return false;
  r.alignment = uint8_t(align);
  // This order fixes the slots of neighbours: 0 up, 1 right, 2 down, 3 left. DumpLayout prints
  // them by the same positions.
  const char* dirs[4] = {"up", "right", "down", "left"};
  for (int d = 0; d < 4; ++d) {
    uint32_t id = kKVFNone;
    if (g.contains(dirs[d]) && !getId(c, g[dirs[d]], at + "." + dirs[d], id)) return false;
    r.neighbours[d] = uint16_t(id);
  }
  // Values are stored by position in the kind's field table, so r.fields[i] can only be understood
  // together with info->fields[i].
  for (int i = 0; i < info->fieldCount; ++i)
    if (!getField(c, info->fields[i], g, at, r.kind, r.fields[i])) return false;
  if (r.kind == 6 && g.contains("keys")) {
    const json& keys = g["keys"];
    if (!keys.is_array() || keys.size() > 255) return c.fail(at + ".keys", "expected a list of at most 255 keys");
    for (size_t k = 0; k < keys.size(); ++k) {
      const json& kj = keys[k];
      const std::string kat = at + ".keys[" + std::to_string(k) + "]";
      if (!kj.is_object()) return c.fail(kat, "expected an object");
      KVFLayoutKey key;
      uint32_t v;
      // Accepts a number from 0 to 255 or a text of one character, so 65 and "A" give the same
      // byte. The character is counted after narrowing, where one character plus the zero byte
      // makes 2; an empty text gives 1 and is refused.
      auto byteOrChar = [&](const char* name, uint8_t& dst) {
        if (!kj.contains(name)) return c.fail(kat, std::string("missing ") + name);
        const json& x = kj[name];
        if (x.is_string()) {
          std::vector<uint8_t> narrow;
          if (!toNarrow(c, x.get<std::string>(), kat + "." + name, narrow) || narrow.size() != 2)
            return c.fail(kat + "." + name, "expected one character");
          dst = narrow[0];
          return true;
        }
        if (!getUInt(c, x, kat + "." + name, 255, v)) return false;
        dst = uint8_t(v);
        return true;
      };
      if (!kj.contains("column") || !getUInt(c, kj["column"], kat + ".column", 255, v)) return c.fail(kat, "missing column");
      key.column = uint8_t(v);
      if (!kj.contains("row") || !getUInt(c, kj["row"], kat + ".row", 255, v)) return c.fail(kat, "missing row");
      key.row = uint8_t(v);
      if (!byteOrChar("char", key.character)) return false;
      if (kj.contains("shifted")) {
        if (!byteOrChar("shifted", key.shifted)) return false;
      } else {
        // A key without "shifted" gives the same character in both states. This has to come after
        // "char" has been read.
        key.shifted = key.character;
      }
      if (kj.contains("images") && !getBlobList(c, kj["images"], kat + ".images", 3, key.images)) return false;
      if (kj.contains("alphas")) {
        const json& a = kj["alphas"];
        if (!a.is_array() || a.size() != 3) return c.fail(kat + ".alphas", "expected three alphas");
        for (int i = 0; i < 3; ++i) {
          if (!getUInt(c, a[i], kat + ".alphas", 255, v)) return false;
          key.alphas[i] = uint8_t(v);
        }
      }
      r.keys.push_back(key);
    }
  }
  if (r.kind == 12 && g.contains("columns")) {
    const json& cols = g["columns"];
    if (!cols.is_array() || cols.size() > 255) return c.fail(at + ".columns", "expected a list of at most 255 columns");
    for (size_t k = 0; k < cols.size(); ++k) {
      const json& cj = cols[k];
      const std::string cat = at + ".columns[" + std::to_string(k) + "]";
      if (!cj.is_object() || !cj.contains("share")) return c.fail(cat, "expected {\"share\": percent, ...}");
      uint32_t share, al = 0, flags = 0;
      // Each share is limited to 0..100 on its own; this function does not add them up.
      if (!getUInt(c, cj["share"], cat + ".share", 100, share)) return false;
      if (cj.contains("align") && !getAlignment(c, cj["align"], cat + ".align", al)) return false;
      if (cj.contains("flags") && !getUInt(c, cj["flags"], cat + ".flags", 255, flags)) return false;
      r.columns.push_back(KVFLayoutColumn{uint8_t(share), uint8_t(al), uint8_t(flags)});
    }
  }
  return true;
}

// Fills the header first and the gadget records after it. Optional fields that are missing leave
// the header's initial values alone. A false result can leave the output partly filled, so it is
// not to be used then.
bool compile(Ctx& c, const json& source) {
  if (!source.is_object()) return c.fail("form", "expected an object");
  json j;
  if (!applyStyles(c, source, "form", j)) return false;
  CompiledLayout& out = *c.out;
  KVFLayoutHeader& h = out.layout.header;
  uint32_t n;
  if (!j.contains("formId") || !getUInt(c, j["formId"], "formId", 0xFFFE, n)) return c.fail("formId", "missing form id");
  out.formId = uint16_t(n);
  static const std::set<std::string> known = {
      "formId", "invisible", "comment", "frame", "frameAlpha", "titleBar", "titleBarAlpha",
      "titleFont", "titleAlpha", "title", "background", "backgroundAlpha", "focusColour",
      "focusAlpha", "width", "height", "menu", "inset", "firstFocus", "gadgets"};
  // Runs on the merged object, so a field that a style brings in must be valid for a form as well.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key())) return c.fail("form", "unknown field " + it.key());

  // value() throws when "invisible" is present but not a boolean; CompileLayoutSource catches that
  // and reports it like any other error. With false the form is compiled as usual.
  const bool invisible = j.value("invisible", false);
  if (invisible) {
    // An invisible form draws nothing and claims no cells: no frame, no
    // title, a transparent background, no gadgets.
    if (j.size() > 3 || (j.size() == 3 && !j.contains("comment")))
      return c.fail("form", "an invisible form takes only formId (and a comment)");
    h.backgroundAlpha = 0;
    h.focusAlpha = 0;
    h.widthIndex = 0;
    h.heightIndex = kKVFNone;
    return true;
  }
  // Returns true for a missing alpha so that absence is not an error and the header keeps its
  // initial value. It uses n as scratch, like the code around it.
  auto alpha = [&](const char* name, uint8_t& dst) {
    if (!j.contains(name)) return true;
    if (!getUInt(c, j[name], name, 255, n)) return false;
    dst = uint8_t(n);
    return true;
  };
  if (j.contains("frame") && !getBlobList(c, j["frame"], "frame", 8, h.framePieces)) return false;
  if (!alpha("frameAlpha", h.frameAlpha)) return false;
  if (j.contains("titleBar") && !getBlobList(c, j["titleBar"], "titleBar", 3, h.titlePieces)) return false;
  if (!alpha("titleBarAlpha", h.titleAlpha)) return false;
  if (j.contains("titleFont")) {
    if (!getId(c, j["titleFont"], "titleFont", n)) return false;
    h.titleFont = uint16_t(n);
  }
  if (!alpha("titleAlpha", h.titleTextAlpha)) return false;
  if (j.contains("title")) {
    if (!getString(c, j["title"], "title", n)) return false;
    h.titleStringId = uint16_t(n);
    // The font has to be read before the title for this test to work. A title of null needs no
    // font.
    if (h.titleStringId != kKVFNone && h.titleFont == kKVFNone) return c.fail("titleFont", "a title needs a title font");
  }
  if (j.contains("background")) {
    if (!getColour(c, j["background"], "background", n)) return false;
    h.background = KVFRgb{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  }
  if (!alpha("backgroundAlpha", h.backgroundAlpha)) return false;
  if (j.contains("focusColour")) {
    if (!getColour(c, j["focusColour"], "focusColour", n)) return false;
    h.focus = KVFRgb{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  }
  if (!alpha("focusAlpha", h.focusAlpha)) return false;
  if (!j.contains("width")) return c.fail("width", "missing width index");
  // 0xFFFF is kept out of the range here and for a numeric height; in the height field it is the
  // stored form of "fit".
  if (!getIndex(c, j["width"], "width", 0xFFFE, n)) return false;
  h.widthIndex = uint16_t(n);
  if (!j.contains("height")) return c.fail("height", "missing height (an index or \"fit\")");
  if (j["height"].is_string() && j["height"].get<std::string>() == "fit") {
    h.heightIndex = kKVFNone;
  } else {
    if (!getIndex(c, j["height"], "height", 0xFFFE, n)) return false;
    h.heightIndex = uint16_t(n);
  }
  if (j.contains("menu")) { if (!getId(c, j["menu"], "menu", n)) return false; h.menuId = uint16_t(n); }
  if (j.contains("inset")) { if (!getIndexOrNone(c, j["inset"], "inset", n)) return false; h.insetIndex = uint16_t(n); }
  if (j.contains("firstFocus")) { if (!getId(c, j["firstFocus"], "firstFocus", n)) return false; h.focusId = uint16_t(n); }

  if (j.contains("gadgets")) {
    const json& gs = j["gadgets"];
    if (!gs.is_array()) return c.fail("gadgets", "expected a list");
    if (gs.size() > 0xFFFF) return c.fail("gadgets", "too many gadgets");
    std::set<uint16_t> ids;
    for (size_t i = 0; i < gs.size(); ++i) {
      KVFLayoutRecord r;
      if (!compileGadget(c, gs[i], i, r)) return false;
      // Ids must be unique because neighbours, anchors and the first focus find a gadget by id
      // alone.
      if (!ids.insert(r.id).second) return c.fail("gadget " + std::to_string(r.id), "id used twice");
      out.layout.records.push_back(std::move(r));
    }
    // References must name gadgets of this form.
    auto check = [&](uint16_t ref, uint16_t from, const char* what) {
      // "None" is a valid reference and passes without a lookup.
      if (ref == kKVFNone || ids.count(ref)) return true;
      return c.fail("gadget " + std::to_string(from), std::string(what) + " names no gadget " + std::to_string(ref));
    };
    // This is a second pass because a gadget may refer to one that comes later in the list;
    // checking while the records are built would refuse such links.
    for (const auto& r : out.layout.records) {
      for (int d = 0; d < 4; ++d)
        if (!check(r.neighbours[d], r.id, "neighbour")) return false;
      // Without bit 0x80 the anchor is just the filler 0 from getCoordinate, and checking it would
      // demand a gadget with id 0.
      if ((r.xMode & 0x80) && !check(r.xAnchor, r.id, "x anchor")) return false;
      if ((r.yMode & 0x80) && !check(r.yAnchor, r.id, "y anchor")) return false;
    }
    if (h.focusId != kKVFNone && !ids.count(h.focusId)) return c.fail("firstFocus", "names no gadget");
  }
  return true;
}

// Gives decimal digits, or "none" for 0xFFFF, so a dump shows ids the way a layout source writes
// them.
std::string hex16(uint32_t v) {
  if (v == kKVFNone) return "none";
  return std::to_string(v);
}

// The opposite of getColour's text form: two lowercase hex digits per channel, so 255, 128, 0
// prints as #ff8000.
std::string rgb(KVFRgb c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
  return b;
}

}  // namespace

KVStatus ReadLayoutPieces(const std::string& source, const std::string& where, LayoutPieces& out,
                          std::string& error) {
  // The output is emptied first and data is assigned only at the very end, so after a failure out
  // holds no half-read pieces.
  out = LayoutPieces{};
  // With exceptions turned off, bad JSON gives a discarded value. That is not an object either, so
  // the test below covers both cases with one message.
  const json j = json::parse(source, nullptr, false);
  auto fail = [&](const std::string& msg) {
    error = where + ": " + msg;
    return kKVErrFormatRefused;
  };
  if (!j.is_object()) return fail("not a JSON object");
  auto data = std::make_shared<LayoutPiecesData>();
  data->where = where;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "comment") continue;
    std::map<std::string, json>* into = key == "frames"      ? &data->frames
                                        : key == "titleBars" ? &data->titleBars
                                        : key == "styles"    ? &data->styles
                                                             : nullptr;
    if (!into) return fail("unknown field " + key);
    if (!it->is_object()) return fail(key + ": expected an object of named pieces");
    for (auto p = it->begin(); p != it->end(); ++p) {
      const size_t n = key == "frames" ? 8 : 3;
      // Only the outer shape is checked: an object for a style, a list of 8 for a frame or 3 for a
      // title bar. The contents are checked when a layout uses the piece.
      if (key == "styles" ? !p->is_object() : !(p->is_array() && p->size() == n))
        return fail(key + "." + p.key() + (key == "styles" ? ": expected an object of fields"
                                                           : ": expected a list of " + std::to_string(n) + " blob ids"));
      (*into)[p.key()] = *p;
    }
  }
  out.data = std::move(data);
  return kKVOk;
}

// Returns kKVOk only when the source compiled, was written and could be read back. The results of
// an earlier call in out and error are cleared at the start, so the same objects can be used
// again.
KVStatus CompileLayoutSource(const std::string& source, const std::string& where, CompiledLayout& out,
                             std::string& error, const LayoutIndexNames* indexNames, const LayoutPieces* pieces) {
  out = CompiledLayout{};
  error.clear();
  const json j = json::parse(source, nullptr, false);
  if (j.is_discarded()) {
    error = where + ": not valid JSON";
    return kKVErrFormatRefused;
  }
  Ctx c{where, &error, &out, indexNames, pieces ? pieces->data.get() : nullptr};
  bool ok = false;
  // The JSON library throws when a value has another type than the one asked for. Catching it here
  // turns such a mistake into an ordinary error for this source instead of ending the program.
  try {
    ok = compile(c, j);
  } catch (const std::exception& e) {
    ok = c.fail("form", e.what());
  }
  if (!ok) return kKVErrFormatRefused;
  if (KVFWriteLayout(out.layout, out.kfrm) != kKVOk) {
    error = where + ": layout too large";
    return kKVErrFormatRefused;
  }
  // The compiled bytes must read back as they were written.
  KVFLayout check;
  KVFLayoutError err;
  // The record count is compared as well because the reader can succeed with fewer records than
  // were written, as when an unknown kind ends the list.
  if (KVFReadLayout(out.kfrm.data(), out.kfrm.size(), check, &err) != kKVOk ||
      check.records.size() != out.layout.records.size()) {
    error = where + ": compiled layout does not read back: " + err.what;
    return kKVErrFormatRefused;
  }
  return kKVOk;
}

// Adds one layout's strings to a map shared by several layouts. An id already there is accepted if
// the bytes are equal. On a conflict the strings with lower ids have already been added, so the
// shared map should not be used after a failure.
KVStatus MergeLayoutStrings(const CompiledLayout& layout, const std::string& where,
                            std::map<uint16_t, std::vector<uint8_t>>& strings, std::string& error) {
  for (const auto& [id, text] : layout.strings) {
    auto [it, added] = strings.emplace(id, text);
    if (!added && it->second != text) {
      error = where + ": string " + std::to_string(id) + " is defined elsewhere with another text";
      return kKVErrFormatRefused;
    }
  }
  return kKVOk;
}

// Damaged input is reported in the returned text, with the byte offset, and not through a status;
// a caller cannot tell it from a normal dump except by reading it.
std::string DumpLayout(const uint8_t* data, size_t size) {
  KVFLayout l;
  KVFLayoutError err;
  std::ostringstream o;
  if (KVFReadLayout(data, size, l, &err) != kKVOk) {
    o << "damaged layout at byte " << err.offset << ": " << err.what << "\n";
    return o.str();
  }
  const KVFLayoutHeader& h = l.header;
  o << "frame:";
  for (uint16_t p : h.framePieces) o << " " << hex16(p);
  o << "  alpha " << int(h.frameAlpha) << "\n";
  o << "title bar:";
  for (uint16_t p : h.titlePieces) o << " " << hex16(p);
  o << "  alpha " << int(h.titleAlpha) << "\n";
  o << "title: string " << hex16(h.titleStringId) << "  font " << hex16(h.titleFont) << "  alpha "
    << int(h.titleTextAlpha) << "\n";
  o << "background: " << rgb(h.background) << " alpha " << int(h.backgroundAlpha) << "\n";
  o << "focus: " << rgb(h.focus) << " alpha " << int(h.focusAlpha) << "\n";
  o << "size: width index " << h.widthIndex << ", height "
    << (h.heightIndex == kKVFNone ? std::string("fits the gadgets") : "index " + std::to_string(h.heightIndex)) << "\n";
  o << "menu: " << hex16(h.menuId) << "  inset index: " << hex16(h.insetIndex) << "  first focus: "
    << hex16(h.focusId) << "\n";
  o << "gadgets: " << l.recordCount;
  // recordCount is the number stated in the data and records holds what was read, so a difference
  // shows that the list was cut short.
  if (l.records.size() != l.recordCount) o << " (" << l.records.size() << " read; an unknown kind ends the list)";
  o << "\n";
  auto coord = [](uint8_t mode, uint16_t anchor, uint16_t value) {
    if (mode & 0x80)
      return "anchored to " + std::to_string(anchor) + " (alignment " + std::to_string(mode & 0xF) +
             ") + index " + std::to_string(value);
    // Values from 0xFFF0 up are keywords, told apart by the low four bits: 0xFFF1 is half, 0xFFF2
    // is full, and the rest print as zero. The anchored case is handled first because its value is
    // an offset index and not a keyword.
    if ((value & 0xFFF0) == 0xFFF0) return std::string((value & 0xF) == 1 ? "half" : (value & 0xF) == 2 ? "full" : "zero");
    return "index " + std::to_string(value);
  };
  for (const auto& r : l.records) {
    const KVFKindInfo* info = KVFGetKindInfo(r.kind);
    o << "- " << info->sourceName << " " << r.id << " (" << KVFRecordLength(r) << " bytes)\n";
    o << "    x: " << coord(r.xMode, r.xAnchor, r.xValue) << "\n";
    o << "    y: " << coord(r.yMode, r.yAnchor, r.yValue) << "\n";
    o << "    align: " << int(r.alignment) << "  neighbours up " << hex16(r.neighbours[0]) << " right "
      << hex16(r.neighbours[1]) << " down " << hex16(r.neighbours[2]) << " left " << hex16(r.neighbours[3]) << "\n";
    for (int i = 0; i < info->fieldCount; ++i) {
      const KVFFieldInfo& f = info->fields[i];
      o << "    " << f.name << ": ";
      // The colour sits in one 32-bit field as 0xRRGGBB, the way getColour packed it, and is split
      // into bytes again for printing.
      if (f.type == KVFFieldType::Rgb) {
        o << rgb(KVFRgb{uint8_t(r.fields[i] >> 16), uint8_t(r.fields[i] >> 8), uint8_t(r.fields[i])});
      } else if (f.type == KVFFieldType::U16) {
        o << hex16(r.fields[i]);
      } else {
        o << r.fields[i];
      }
      o << "\n";
    }
    for (const auto& k : r.keys)
      o << "    key col " << int(k.column) << " row " << int(k.row) << " char " << int(k.character)
        << " shifted " << int(k.shifted) << " images " << hex16(k.images[0]) << " " << hex16(k.images[1]) << " "
        << hex16(k.images[2]) << "\n";
    for (const auto& cl : r.columns)
      o << "    column share " << int(cl.widthShare) << " align " << int(cl.alignment) << " flags " << int(cl.flags) << "\n";
  }
  return o.str();
}
