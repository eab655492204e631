// kind "menus": a folder of menu sources (menu_<id>.json, format in
// content/menus/README.md). Each becomes its kMNU; every string the menus
// define becomes a kSTR (one id, one text across all menus).
#include <algorithm>
#include <map>

#include "core/kv_menu_format.h"
#include "tools/kvcc/kinds.h"

namespace kvcc {

namespace {

using json = nlohmann::json;

// State the parsing helpers share while one menu file is read. compileMenus makes a new one for
// each file, but strings and origins point to maps it keeps for the whole folder, so a string id
// can clash across files and not just within one. A helper that fails puts its message in error
// and returns false, and compileMenus passes that message on.
struct MenuCtx {
  std::string where;  // file name, then the field
  std::map<uint16_t, std::vector<uint8_t>>* strings;
  std::map<uint16_t, std::string>* origins;
  std::string file;
  std::string error;
};

// Returns false so that a caller can report and stop with one return statement. The at argument
// already ends in the field name, so a bad id in the third item reads as the path, then
// items[2].id, then the reason.
bool fail(MenuCtx& c, const std::string& at, const std::string& what) {
  c.error = c.where + ": " + at + ": " + what;
  return false;
}

// Reads a whole number into out. The at prefix is empty or ends in a dot, so at + key is the full
// field name. A missing key gives fallback, which is not compared with max; when required is true,
// fallback has no effect.
bool getUInt(MenuCtx& c, const json& j, const char* key, const std::string& at, uint32_t max, uint32_t& out,
             bool required, uint32_t fallback) {
  if (!j.contains(key)) {
    if (required) return fail(c, at + key, "missing");
    out = fallback;
    return true;
  }
  // The comparison is made in 64 bits before narrowing, because 4294967296 would become 0 as a
  // uint32_t and pass. Negative numbers and fractions such as 5.0 are not unsigned numbers to the
  // JSON library, so they fail here too.
  const json& v = j[key];
  if (!v.is_number_unsigned() || v.get<uint64_t>() > max)
    return fail(c, at + key, "must be a whole number from 0 to " + std::to_string(max));
  out = v.get<uint32_t>();
  return true;
}

// A blob id, or null for none.
bool getBlob(MenuCtx& c, const json& j, const char* key, const std::string& at, uint16_t& out) {
  // kKVFNone stands for "no blob", so the range check below keeps it from being written as a
  // number; none has to be a null or a missing key.
  out = kKVFNone;
  if (!j.contains(key) || j[key].is_null()) return true;
  if (!j[key].is_number_unsigned() || j[key].get<uint64_t>() >= kKVFNone)
    return fail(c, at + key, "must be a blob id below 65535 or null");
  out = j[key].get<uint16_t>();
  return true;
}

// A missing key means false, but an explicit null is an error, unlike in getBlob and getString,
// where null means none.
bool getBool(MenuCtx& c, const json& j, const char* key, const std::string& at, bool& out) {
  out = false;
  if (!j.contains(key)) return true;
  if (!j[key].is_boolean()) return fail(c, at + key, "must be true or false");
  out = j[key].get<bool>();
  return true;
}

// A missing colour succeeds and leaves the default KVFRgb. Opacity is not part of a colour here:
// compileMenu reads it from separate alpha keys.
bool getColour(MenuCtx& c, const json& j, const char* key, const std::string& at, KVFRgb& out) {
  out = KVFRgb();
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Size and digits are checked first, so std::stoul gets exactly six hex digits and cannot
    // throw. A string that fails this test falls through to the shared error at the end.
    if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      const unsigned long n = std::stoul(s.substr(1), nullptr, 16);
      // Each cast keeps the low eight bits of the shifted value: for "#1A2B3C", n >> 8 is 0x1A2B
      // and becomes 0x2B, next to 0x1A for red and 0x3C for blue.
      out = {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
      return true;
    }
  } else if (v.is_array() && v.size() == 3 &&
             std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number_unsigned() && e.get<uint64_t>() <= 255; })) {
    out = {v[0].get<uint8_t>(), v[1].get<uint8_t>(), v[2].get<uint8_t>()};
    return true;
  }
  return fail(c, at + key, "must be \"#rrggbb\" or [r, g, b]");
}

// null (none), a number (a string defined elsewhere) or {"id": N, "text": "..."}.
bool getString(MenuCtx& c, const json& j, const char* key, const std::string& at, uint16_t& out) {
  out = kKVFNone;
  if (!j.contains(key) || j[key].is_null()) return true;
  const json& v = j[key];
  // A bare number is a reference and adds nothing to strings, so it may come before the file that
  // gives the id its text.
  if (v.is_number_unsigned() && v.get<uint64_t>() < kKVFNone) {
    out = v.get<uint16_t>();
    return true;
  }
  // The contains tests must come before the lookups: v is const, and operator[] with a missing key
  // is undefined on a const json. The size test refuses further keys, so a "comment" is not
  // allowed inside a string.
  if (!v.is_object() || !v.contains("id") || !v.contains("text") || !v["text"].is_string() ||
      !v["id"].is_number_unsigned() || v["id"].get<uint64_t>() >= kKVFNone || v.size() != 2)
    return fail(c, at + key, "must be null, a string id or {\"id\": N, \"text\": \"...\"}");
  out = v["id"].get<uint16_t>();
  std::vector<uint8_t> bytes;
  std::string why;
  if (!toCp1252(v["text"].get<std::string>(), bytes, why)) return fail(c, at + key, why);
  // The closing zero is part of the stored bytes, and so of the comparison below.
  bytes.push_back(0);
  // emplace leaves an existing entry alone, so the first text stays. Repeating an id with the same
  // bytes is accepted, which lets several menus define the same string; different bytes are an
  // error that names the file where the id was first defined.
  auto [it, added] = c.strings->emplace(out, bytes);
  if (!added && it->second != bytes)
    return fail(c, at + key, "string " + std::to_string(out) + " already has another text in " + (*c.origins)[out]);
  c.origins->emplace(out, c.file);
  return true;
}

// Combines the listed edges into one set of bits. A missing or empty list gives 0, and naming an
// edge twice changes nothing. compileMenu refuses the left and right bits afterwards if the menu
// is a quick one.
bool getPlacement(MenuCtx& c, const json& j, uint8_t& out) {
  out = 0;
  if (!j.contains("placement")) return true;
  const json& v = j["placement"];
  if (!v.is_array()) return fail(c, "placement", "must be a list of \"top\", \"bottom\", \"left\", \"right\"");
  for (const json& e : v) {
    // An entry that is not a string becomes empty text here, matches no name and ends in the
    // unknown placement error, which prints it as JSON.
    const std::string s = e.is_string() ? e.get<std::string>() : "";
    if (s == "top") out |= kMenuTopAtY;
    else if (s == "bottom") out |= kMenuBottomAtY;
    else if (s == "left") out |= kMenuLeftAtX;
    else if (s == "right") out |= kMenuRightAtX;
    else return fail(c, "placement", "unknown placement " + e.dump());
  }
  return true;
}

// Reads one of a quick menu's two buttons. The record is reset first, so a button that is absent
// or null succeeds with default fields. A button that is present needs an action, a label and an
// image.
bool getButton(MenuCtx& c, const json& j, const char* key, KVFQuickButtonRecord& b) {
  b = KVFQuickButtonRecord();
  if (!j.contains(key) || j[key].is_null()) return true;
  const json& v = j[key];
  const std::string at = std::string(key) + ".";
  if (!checkKeys(v, {"label", "action", "subMenu", "image", "brightness", "pressedImage", "pressedBrightness", "comment"},
                 c.where + ": " + key, c.error))
    return false;
  // getUInt writes 32-bit values, so the numbers land here and are narrowed further down, once the
  // limits 0xFFFE and 255 have been checked.
  uint32_t action = 0, brightness = 0, pressedBrightness = 0;
  bool sub = false;
  if (!getString(c, v, "label", at, b.label) || !getUInt(c, v, "action", at, 0xFFFE, action, true, 0) ||
      !getBool(c, v, "subMenu", at, sub) || !getBlob(c, v, "image", at, b.image) ||
      !getBlob(c, v, "pressedImage", at, b.pressedImage) || !getUInt(c, v, "brightness", at, 255, brightness, false, 255) ||
      !getUInt(c, v, "pressedBrightness", at, 255, pressedBrightness, false, 255))
    return false;
  // getString and getBlob accept null or a missing key as none, so the demand for a label and an
  // image has to be made separately.
  if (b.label == kKVFNone) return fail(c, at + "label", "a button needs a label (or leave the button out)");
  if (b.image == kKVFNone) return fail(c, at + "image", "a button needs an image, its size");
  b.action = uint16_t(action);
  b.flags = sub ? kQuickButtonSubMenu : 0;
  b.brightness = uint8_t(brightness);
  b.pressedBrightness = uint8_t(pressedBrightness);
  return true;
}

// Reads one row of a bar or pop-up. Images and icons are refused unless popup is true; index
// serves the error texts.
bool getItem(MenuCtx& c, const json& v, size_t index, bool popup, KVFMenuItemRecord& it) {
  const std::string at = "items[" + std::to_string(index) + "].";
  if (!checkKeys(v, {"id", "label", "image", "subMenu", "dimmed", "hidden", "notInBar", "icons", "firstIcon", "comment"},
                 c.where + ": " + at, c.error))
    return false;
  uint32_t id = 0;
  bool sub = false, dimmed = false, hidden = false, notInBar = false, first = false;
  if (!getUInt(c, v, "id", at, 0xFFFE, id, true, 0) || !getBool(c, v, "subMenu", at, sub) ||
      !getBool(c, v, "dimmed", at, dimmed) || !getBool(c, v, "hidden", at, hidden) ||
      !getBool(c, v, "notInBar", at, notInBar) || !getBool(c, v, "firstIcon", at, first))
    return false;
  it = KVFMenuItemRecord();
  it.id = uint16_t(id);
  // An image row keeps its blob id in the label field, and kMenuItemImage tells which of the two
  // the field holds. That is why label and image exclude each other, and why a null image is
  // refused: the flag would then mark a row without one.
  if (v.contains("image")) {
    if (!popup) return fail(c, at + "image", "only pop-up rows can be images");
    if (v.contains("label")) return fail(c, at + "image", "a row has a label or an image, not both");
    if (!getBlob(c, v, "image", at, it.label)) return false;
    if (it.label == kKVFNone) return fail(c, at + "image", "must be a blob id");
    it.flags |= kMenuItemImage;
  } else if (!getString(c, v, "label", at, it.label)) {
    return false;
  }
  if (v.contains("icons")) {
    const json& icons = v["icons"];
    if (!popup) return fail(c, at + "icons", "only pop-up rows have icons");
    if (!icons.is_array() || icons.size() != 2)
      return fail(c, at + "icons", "must be [first, second] blob ids (null for none)");
    // getBlob looks up a key in an object, so the two list entries are wrapped in one, and errors
    // read like items[0].icons.second. Either icon may be null; the icon flag is set even for
    // [null, null].
    json pair = {{"first", icons[0]}, {"second", icons[1]}};
    if (!getBlob(c, pair, "first", at + "icons.", it.firstIcon) || !getBlob(c, pair, "second", at + "icons.", it.secondIcon))
      return false;
    it.flags |= kMenuItemIcon;
  }
  if (sub) it.flags |= kMenuItemSubMenu;
  if (dimmed) it.flags |= kMenuItemDimmed;
  if (hidden) it.flags |= kMenuItemHidden;
  if (notInBar) it.flags |= kMenuItemBarSkip;
  if (first) it.flags |= kMenuItemFirstIcon;
  return true;
}

// Turns one parsed source into the bytes of its record. The kind is settled before the keys are
// checked, because quick menus allow other keys than bars and pop-ups. menuId is set before the
// remaining fields are read, so it means nothing to the caller when the result is false.
bool compileMenu(MenuCtx& c, const json& j, uint16_t& menuId, std::vector<uint8_t>& bytes) {
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string())
    return fail(c, "kind", "must be \"quick\", \"bar\" or \"popup\"");
  const std::string kind = j["kind"].get<std::string>();
  KVFMenuRecord m;
  uint32_t id = 0;
  if (!getUInt(c, j, "menuId", "", 0xFFFE, id, true, 0)) return false;
  menuId = uint16_t(id);
  if (!getPlacement(c, j, m.placement)) return false;
  uint32_t v = 0;
  if (kind == "quick") {
    if (!checkKeys(j, {"menuId", "kind", "placement", "font", "left", "right", "comment"}, c.where, c.error)) return false;
    m.kind = kMenuQuick;
    if (m.placement & (kMenuLeftAtX | kMenuRightAtX))
      return fail(c, "placement", "a quick menu takes only \"top\" or \"bottom\"");
    if (!getUInt(c, j, "font", "", 0xFFFE, v, true, 0)) return false;
    m.quickFont = uint16_t(v);
    if (!getButton(c, j, "left", m.left) || !getButton(c, j, "right", m.right)) return false;
  } else if (kind == "bar" || kind == "popup") {
    const bool popup = kind == "popup";
    if (!checkKeys(j, {"menuId", "kind", "placement", "background", "backgroundAlpha", "highlight", "highlightAlpha", "dim",
                       "dimAlpha", "font", "textBrightness", "dimFont", "dimBrightness", "frame", "frameBrightness",
                       "leftArrow", "rightArrow", "items", "comment"},
                   c.where, c.error))
      return false;
    if (!popup && (j.contains("leftArrow") || j.contains("rightArrow")))
      return fail(c, "leftArrow", "only pop-ups have sub-menu arrows");
    m.kind = popup ? kMenuPopup : kMenuBar;
    uint32_t a = 0, b = 0, d = 0, font = 0, text = 0, dimText = 0, frameB = 0;
    // The chain stops at the first bad field, so one error is reported at a time. Missing alphas
    // and brightnesses become 255, except dimAlpha, which becomes 127. font has no fallback and
    // must be given.
    if (!getColour(c, j, "background", "", m.background) || !getColour(c, j, "highlight", "", m.highlight) ||
        !getColour(c, j, "dim", "", m.dim) || !getUInt(c, j, "backgroundAlpha", "", 255, a, false, 255) ||
        !getUInt(c, j, "highlightAlpha", "", 255, b, false, 255) || !getUInt(c, j, "dimAlpha", "", 255, d, false, 127) ||
        !getUInt(c, j, "font", "", 0xFFFE, font, true, 0) || !getUInt(c, j, "textBrightness", "", 255, text, false, 255) ||
        !getBlob(c, j, "dimFont", "", m.dimFont) || !getUInt(c, j, "dimBrightness", "", 255, dimText, false, 255) ||
        !getUInt(c, j, "frameBrightness", "", 255, frameB, false, 255) || !getBlob(c, j, "leftArrow", "", m.leftArrow) ||
        !getBlob(c, j, "rightArrow", "", m.rightArrow))
      return false;
    m.backgroundAlpha = uint8_t(a);
    m.highlightAlpha = uint8_t(b);
    m.dimAlpha = uint8_t(d);
    m.font = uint16_t(font);
    m.textBrightness = uint8_t(text);
    m.dimBrightness = uint8_t(dimText);
    m.frameBrightness = uint8_t(frameB);
    if (j.contains("frame") && !j["frame"].is_null()) {
      const json& f = j["frame"];
      if (!f.is_array() || f.size() != 8)
        return fail(c, "frame", "must be eight blob ids from the top-left corner clockwise, or null");
      for (size_t i = 0; i < 8; ++i) {
        // Wrapped in an object for getBlob, as the icons are in getItem. getBlob takes null as
        // none, hence the test after it: a frame has all eight pieces or is left out.
        json one = {{"piece", f[i]}};
        if (!getBlob(c, one, "piece", "frame[" + std::to_string(i) + "].", m.frame[i])) return false;
        if (m.frame[i] == kKVFNone) return fail(c, "frame[" + std::to_string(i) + "]", "must be a blob id");
      }
    }
    if (!j.contains("items") || !j["items"].is_array() || j["items"].empty())
      return fail(c, "items", "must be a list of at least one item");
    if (j["items"].size() > 0xFFFF) return fail(c, "items", "more than 65535 items");
    bool selectable = false;
    for (size_t i = 0; i < j["items"].size(); ++i) {
      KVFMenuItemRecord it;
      if (!getItem(c, j["items"][i], i, popup, it)) return false;
      // A row counts as selectable when its flags share no bit with the mask. The bar's mask is
      // the pop-up's plus 0x0009, so the same flags can count in a pop-up and not in a bar. A
      // single such row is enough for the menu.
      selectable = selectable || !(it.flags & (popup ? 0x0302 : 0x030B));
      m.items.push_back(it);
    }
    // Keys and the menu key need an item to go to.
    if (!selectable) return fail(c, "items", "no item that is shown and can be selected");
  } else {
    return fail(c, "kind", "must be \"quick\", \"bar\" or \"popup\"");
  }
  if (KVFWriteMenu(m, bytes) != kKVOk) return fail(c, "kind", "cannot be written");
  return true;
}

}  // namespace

// Works in two passes. The first compiles every file into records; the second checks sub-menu
// references, which must wait because a menu may open one from a later file. Records reach out
// only after both passes succeed, so a failure leaves out as it was.
bool compileMenus(const json& entry, Context& ctx, std::vector<Resource>& out, std::string& error) {
  if (!checkKeys(entry, {"kind", "source", "comment"}, "menus", error)) return false;
  std::vector<std::filesystem::path> files;
  if (!listSourceFolder(entry, ctx, "menus", ".json", files, error)) return false;
  const std::filesystem::path dir = ctx.resolve(entry["source"]);
  std::map<uint16_t, std::vector<uint8_t>> strings;
  std::map<uint16_t, std::string> origins;
  std::map<uint16_t, std::string> menus;
  std::vector<Resource> records;
  for (const auto& path : files) {
    std::string text;
    if (!readInputText(path, ctx, text, error)) return false;
    json j;
    try {
      j = json::parse(text);
    } catch (const json::exception& e) {
      error = path.string() + ": " + e.what();
      return false;
    }
    MenuCtx c{path.string(), &strings, &origins, path.string(), {}};
    Resource r;
    if (!compileMenu(c, j, r.id, r.data)) {
      error = c.error;
      return false;
    }
    // emplace keeps the first file under the id, so the lookup in the message names the earlier of
    // the two files.
    if (!menus.emplace(r.id, path.string()).second) {
      error = path.string() + ": menuId " + std::to_string(r.id) + " is also " + menus[r.id];
      return false;
    }
    r.type = kKVTypeMNU;
    r.origin = path.string();
    records.push_back(r);
  }
  // Every sub-menu a menu opens is one of these menus.
  for (const Resource& r : records) {
    KVFMenuRecord m;
    // The references are taken from the written bytes, so this pass also shows that each record
    // can be read back before it is handed on.
    if (KVFReadMenu(r.data.data(), r.data.size(), m) != kKVOk) {
      error = r.origin + ": cannot be read back";
      return false;
    }
    // Pairs of field name and wanted menu id. A button's action or a row's id doubles as the id of
    // the menu it opens: a row with id 200 and subMenu true needs a source with menuId 200.
    std::vector<std::pair<std::string, uint16_t>> refs;
    if (m.kind == kMenuQuick) {
      // The label test passes over a button that was left out; getButton refuses a present button
      // without a label.
      if ((m.left.flags & kQuickButtonSubMenu) && m.left.label != kKVFNone) refs.push_back({"left.action", m.left.action});
      if ((m.right.flags & kQuickButtonSubMenu) && m.right.label != kKVFNone) refs.push_back({"right.action", m.right.action});
    }
    for (size_t i = 0; i < m.items.size(); ++i)
      if (m.items[i].flags & kMenuItemSubMenu) refs.push_back({"items[" + std::to_string(i) + "].id", m.items[i].id});
    for (const auto& [at, id] : refs)
      if (!menus.count(id)) {
        error = r.origin + ": " + at + ": sub-menu " + std::to_string(id) + " is not a menu of " + dir.string();
        return false;
      }
  }
  for (Resource& r : records) out.push_back(std::move(r));
  appendStringResources(strings, origins, out);
  return true;
}

// A successful read does not settle the size, so the expected length is worked out from the kind:
// fixed for a quick menu, header plus one fixed-size entry per item for the others. Extra bytes
// after that are an error.
bool validateMenu(const Resource& r, std::string& error) {
  KVFMenuRecord m;
  std::string what;
  if (KVFReadMenu(r.data.data(), r.data.size(), m, &what) != kKVOk) {
    error = "kMNU " + std::to_string(r.id) + ": " + what;
    return false;
  }
  const size_t length = m.kind == kMenuQuick ? kKVFQuickMenuSize : kKVFMenuHeaderSize + m.items.size() * kKVFMenuItemSize;
  if (length != r.data.size()) {
    error = "kMNU " + std::to_string(r.id) + ": " + std::to_string(r.data.size() - length) + " bytes after the record";
    return false;
  }
  return true;
}

std::string dumpMenu(const uint8_t* data, size_t size) { return KVFDumpMenu(data, size); }

}  // namespace kvcc
