/*
 * Turns menu resources into records and back, and prints them as text. The reader checks the size
 * before it touches each part of the data, and the writer appends the same fields in the same
 * order, so the two must change together. The dump runs the reader first and therefore formats
 * only records that passed those checks. Bytes left over after a record do not make the reader
 * refuse it; the dump reports them.
 */
#include "core/kv_menu_format.h"

#include <cstdio>

#include "core/kv_bytes.h"

namespace {

// Alpha goes before the colour because the reader takes it first, for example alpha at offset 2
// and the background at 3 to 5.
void putRgb(std::vector<uint8_t>& out, uint8_t alpha, const KVFRgb& c) {
  out.push_back(alpha);
  out.push_back(c.r);
  out.push_back(c.g);
  out.push_back(c.b);
}

// Takes 11 bytes from p without a bounds check, so the caller must have checked the size. The
// pressed image is stored before the normal one.
KVFQuickButtonRecord readButton(const uint8_t* p) {
  KVFQuickButtonRecord b;
  b.label = KVReadBE16(p);
  b.action = KVReadBE16(p + 2);
  b.flags = p[4];
  b.pressedImage = KVReadBE16(p + 5);
  b.pressedBrightness = p[7];
  b.image = KVReadBE16(p + 8);
  b.brightness = p[10];
  return b;
}

// Must append the same 11 bytes in the same order as readButton takes them.
void writeButton(std::vector<uint8_t>& out, const KVFQuickButtonRecord& b) {
  KVAppendBE16(out, b.label);
  KVAppendBE16(out, b.action);
  out.push_back(b.flags);
  KVAppendBE16(out, b.pressedImage);
  out.push_back(b.pressedBrightness);
  KVAppendBE16(out, b.image);
  out.push_back(b.brightness);
}

// Stores the reason if the caller wants it and hands back the status, so that a failed check is a
// single return statement.
KVStatus refuse(std::string* what, const std::string& text) {
  if (what) *what = text;
  return kKVErrFormatRefused;
}

}  // namespace

// Resets out first, so nothing from an earlier read survives. A refusal for too many items comes
// after the header fields are filled, and then items is still empty.
KVStatus KVFReadMenu(const uint8_t* data, size_t size, KVFMenuRecord& out, std::string* what) {
  out = KVFMenuRecord();
  if (!data || size < 1) return refuse(what, "empty record");
  out.kind = data[0];
  if (out.kind > kMenuPopup) return refuse(what, "unknown kind " + std::to_string(data[0]));
  if (out.kind == kMenuQuick) {
    if (size < kKVFQuickMenuSize) return refuse(what, "a quick menu needs 26 bytes, has " + std::to_string(size));
    out.placement = data[1];
    out.quickFont = KVReadBE16(data + 2);
    // The buttons fill offsets 4 to 14 and 15 to 25, which ends exactly at the 26 bytes checked
    // above.
    out.left = readButton(data + 4);
    out.right = readButton(data + 15);
    return kKVOk;
  }
  if (size < kKVFMenuHeaderSize) return refuse(what, "a menu header needs 43 bytes, has " + std::to_string(size));
  const uint8_t* p = data;
  out.placement = p[1];
  out.backgroundAlpha = p[2];
  out.background = {p[3], p[4], p[5]};
  out.highlightAlpha = p[6];
  out.highlight = {p[7], p[8], p[9]};
  out.dimAlpha = p[10];
  out.dim = {p[11], p[12], p[13]};
  out.font = KVReadBE16(p + 14);
  out.textBrightness = p[16];
  out.dimFont = KVReadBE16(p + 17);
  out.dimBrightness = p[19];
  // Eight 16-bit ids fill offsets 20 to 35, so the brightness follows at 36.
  for (int i = 0; i < 8; ++i) out.frame[i] = KVReadBE16(p + 20 + 2 * i);
  out.frameBrightness = p[36];
  out.leftArrow = KVReadBE16(p + 37);
  out.rightArrow = KVReadBE16(p + 39);
  // The division below rounds down: 62 bytes leave 19 after the header, room for one item, so a
  // count of 2 is refused. The subtraction cannot wrap because the header size was checked first.
  const size_t count = KVReadBE16(p + 41);
  // The count comes from the file: the record must hold every item it names.
  if ((size - kKVFMenuHeaderSize) / kKVFMenuItemSize < count)
    return refuse(what, std::to_string(count) + " items do not fit in " + std::to_string(size) + " bytes");
  out.items.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* q = p + kKVFMenuHeaderSize + i * kKVFMenuItemSize;
    out.items[i] = {KVReadBE16(q), KVReadBE16(q + 2), KVReadBE16(q + 4), KVReadBE16(q + 6), KVReadBE16(q + 8)};
  }
  return kKVOk;
}

// Clears out before checking, so a refused record leaves it empty and not half written.
KVStatus KVFWriteMenu(const KVFMenuRecord& m, std::vector<uint8_t>& out) {
  out.clear();
  // The count is stored in 16 bits; 65536 items would be written as 0.
  if (m.kind > kMenuPopup || m.items.size() > 0xFFFF) return kKVErrFormatRefused;
  out.push_back(m.kind);
  out.push_back(m.placement);
  // A quick menu ends after its two buttons; colours, frame and items in the record are not
  // written.
  if (m.kind == kMenuQuick) {
    KVAppendBE16(out, m.quickFont);
    writeButton(out, m.left);
    writeButton(out, m.right);
    return kKVOk;
  }
  putRgb(out, m.backgroundAlpha, m.background);
  putRgb(out, m.highlightAlpha, m.highlight);
  putRgb(out, m.dimAlpha, m.dim);
  KVAppendBE16(out, m.font);
  out.push_back(m.textBrightness);
  KVAppendBE16(out, m.dimFont);
  out.push_back(m.dimBrightness);
  for (uint16_t f : m.frame) KVAppendBE16(out, f);
  out.push_back(m.frameBrightness);
  KVAppendBE16(out, m.leftArrow);
  KVAppendBE16(out, m.rightArrow);
  KVAppendBE16(out, uint16_t(m.items.size()));
  for (const auto& it : m.items) {
    KVAppendBE16(out, it.id);
    KVAppendBE16(out, it.label);
    KVAppendBE16(out, it.flags);
    KVAppendBE16(out, it.firstIcon);
    KVAppendBE16(out, it.secondIcon);
  }
  return kKVOk;
}

namespace {

std::string id(uint16_t v) { return v == kKVFNone ? std::string("none") : std::to_string(v); }
std::string hex(unsigned v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}
std::string rgb(uint8_t alpha, const KVFRgb& c) {
  char b[40];
  std::snprintf(b, sizeof b, "#%02x%02x%02x alpha %u", c.r, c.g, c.b, alpha);
  return b;
}
// A button needs both a label and an action; if either is missing it prints as absent, whatever
// its images are.
std::string button(const KVFQuickButtonRecord& b) {
  if (b.label == kKVFNone || b.action == kKVFNone) return "absent";
  return "label " + id(b.label) + ", " + ((b.flags & kQuickButtonSubMenu) ? "sub-menu " : "action ") +
         std::to_string(b.action) + ", image " + id(b.image) + " brightness " + std::to_string(b.brightness) +
         ", pressed image " + id(b.pressedImage) + " brightness " + std::to_string(b.pressedBrightness);
}

}  // namespace

std::string KVFDumpMenu(const uint8_t* data, size_t size) {
  KVFMenuRecord m;
  std::string what;
  if (KVFReadMenu(data, size, m, &what) != kKVOk) return "damaged menu: " + what + "\n";
  // Indexed by kind, which the reader has already limited to 0..2.
  static const char* const kKinds[] = {"quick menu", "menu bar", "pop-up menu"};
  std::string s = std::string("kind ") + std::to_string(m.kind) + " (" + kKinds[m.kind] + "), placement " +
                  hex(m.placement, 2) + "\n";
  if (m.kind == kMenuQuick) {
    s += "font " + std::to_string(m.quickFont) + "\n";
    s += "left button: " + button(m.left) + "\n";
    s += "right button: " + button(m.right) + "\n";
    return s;
  }
  s += "background " + rgb(m.backgroundAlpha, m.background) + "\n";
  s += "highlight " + rgb(m.highlightAlpha, m.highlight) + "\n";
  s += "dim " + rgb(m.dimAlpha, m.dim) + "\n";
  s += "font " + std::to_string(m.font) + " brightness " + std::to_string(m.textBrightness) + ", dimmed font " +
       id(m.dimFont) + " brightness " + std::to_string(m.dimBrightness) + "\n";
  // The first id alone decides whether a frame is listed; a missing later piece prints as none.
  if (m.frame[0] == kKVFNone) {
    s += "no frame\n";
  } else {
    s += "frame";
    for (uint16_t f : m.frame) s += " " + id(f);
    s += ", brightness " + std::to_string(m.frameBrightness) + "\n";
  }
  if (m.kind == kMenuPopup) s += "arrows: left " + id(m.leftArrow) + ", right " + id(m.rightArrow) + "\n";
  s += std::to_string(m.items.size()) + " items\n";
  for (size_t i = 0; i < m.items.size(); ++i) {
    const auto& it = m.items[i];
    s += "  [" + std::to_string(i) + "] id " + std::to_string(it.id) + ", " +
         ((it.flags & kMenuItemImage) ? "image " : "label ") + id(it.label) + ", flags " + hex(it.flags, 4);
    // Icon ids are stored for every item but printed only where the pop-up's icon flag is set.
    if (m.kind == kMenuPopup && (it.flags & kMenuItemIcon))
      s += ", icons " + id(it.firstIcon) + " / " + id(it.secondIcon);
    s += "\n";
  }
  // Recomputes what the reader consumed, which is never more than size. A pop-up of 70 bytes with
  // two items uses 63, so 7 are reported.
  const size_t used = m.kind == kMenuQuick ? kKVFQuickMenuSize : kKVFMenuHeaderSize + m.items.size() * kKVFMenuItemSize;
  if (size > used) s += std::to_string(size - used) + " bytes after the record\n";
  return s;
}
