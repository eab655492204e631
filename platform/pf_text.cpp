#include "platform/pf_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/pf_utf8.h"

namespace pf {
namespace {

// Debian's place for the DejaVu faces, used when fontconfig does not know them.
constexpr const char* kDebianFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The Debian package that brings the faces the game's text is drawn in.
constexpr const char* kTypefacePackage = "fonts-dejavu-core";

struct FontSearch {
  std::mutex mutex;
  bool useFontconfig = true;
  std::string fallbackFolder = kDebianFontFolder;
  std::map<std::string, std::string> known;  // family and weight -> file, "" for none
  std::string problem;  // the first face that failed, said for a player; "" while none did
  // The search started ahead of the first font; joined before the search
  // changes and when the program ends.
  std::mutex aheadMutex;
  std::thread ahead;
  void joinAhead() {
    std::lock_guard<std::mutex> lock(aheadMutex);
    if (ahead.joinable()) ahead.join();
  }
  ~FontSearch() { joinAhead(); }
};
FontSearch& fontSearch() {
  static FontSearch search;
  return search;
}

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

std::string lowerAscii(const char16_t* face) {
  std::string s;
  for (; face && *face; ++face) s.push_back(*face < 128 ? char(std::tolower(int(*face))) : '?');
  return s;
}

// One of the three DejaVu families, by the face name asked for.
struct Family {
  const char* name;  // fontconfig's family name
  const char* file;  // the file's stem in Debian's folder
};

Family familyFor(const char16_t* face) {
  const std::string name = lowerAscii(face);
  if (name.find("mono") != std::string::npos || name.find("courier") != std::string::npos)
    return {"DejaVu Sans Mono", "DejaVuSansMono"};
  if ((name.find("serif") != std::string::npos && name.find("sans") == std::string::npos) ||
      name.find("times") != std::string::npos)
    return {"DejaVu Serif", "DejaVuSerif"};
  return {"DejaVu Sans", "DejaVuSans"};
}

// The file fontconfig gives for the family and weight; with exact set only
// when it is of that family, else the desktop's nearest face. "" for none.
std::string fontconfigFile(FcConfig* config, const char* family, bool bold, bool exact) {
  if (!config) return {};
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  if (pattern) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      FcChar8* path = nullptr;
      FcChar8* found = nullptr;
      const bool named = FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found &&
                         FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(family)) == 0;
      if ((named || !exact) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  return file;
}

// The typeface's file: fontconfig's face of the family, else Debian's file,
// else the nearest face fontconfig offers (config null: Debian's file only).
std::string findFaceFile(FcConfig* config, const FontSearch& search, const Family& family, bool bold) {
  std::string file = fontconfigFile(config, family.name, bold, true);
  if (file.empty()) {
    const std::string debian = search.fallbackFolder + "/" + family.file + (bold ? "-Bold" : "") + ".ttf";
    if (::access(debian.c_str(), R_OK) == 0) file = debian;
  }
  if (file.empty()) file = fontconfigFile(config, family.name, bold, false);
  return file;
}

std::string knownKey(const Family& family, bool bold) { return std::string(family.name) + (bold ? " bold" : ""); }

// The typeface's file, looked up once per family and weight. Loading
// fontconfig's configuration costs more than the lookups, so the other
// weight of the family is found with the same one (text wants both).
std::string faceFile(const char16_t* face, bool bold) {
  const Family family = familyFor(face);
  FontSearch& search = fontSearch();
  std::lock_guard<std::mutex> lock(search.mutex);
  auto it = search.known.find(knownKey(family, bold));
  if (it != search.known.end()) return it->second;
  // An own configuration, destroyed afterwards: nothing stays allocated.
  FcConfig* config = search.useFontconfig ? FcInitLoadConfigAndFonts() : nullptr;
  const std::string file = findFaceFile(config, search, family, bold);
  if (file.empty()) {
    const std::string face = std::string(family.name) + (bold ? " Bold" : "");
    std::fprintf(stderr, "maralto2: no typeface for the text: %s is known neither to fontconfig nor in %s "
                 "(install %s)\n", face.c_str(), search.fallbackFolder.c_str(), kTypefacePackage);
    if (search.problem.empty())
      search.problem = "The game cannot show its text: the typeface " + face + " is known neither to fontconfig nor in " +
                       search.fallbackFolder + ". Install the package " + kTypefacePackage +
                       " and start the game again.";
  }
  search.known.emplace(knownKey(family, bold), file);
  // The other weight only when found: one not found is said when asked for.
  if (!search.known.count(knownKey(family, !bold))) {
    std::string other = findFaceFile(config, search, family, !bold);
    if (!other.empty()) search.known.emplace(knownKey(family, !bold), std::move(other));
  }
  if (config) FcConfigDestroy(config);
  return file;
}

struct Glyph {
  int advance = 0;   // pixels
  int left = 0;      // bitmap offset from the pen position
  int top = 0;       // bitmap top above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // width * rows, 0..255
};

struct Font {
  FT_Face face = nullptr;
  bool italic = false;
  int ascent = 0;
  int cellHeight = 0;
  std::unordered_map<uint32_t, Glyph> glyphs;
  ~Font() {
    if (face) FT_Done_Face(face);
  }

  const Glyph& glyph(uint32_t code) {
    auto it = glyphs.find(code);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    // Control characters take no room on a single line.
    const FT_UInt index = code < 0x20 ? 0 : FT_Get_Char_Index(face, code);
    if (code >= 0x20 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
      FT_GlyphSlot slot = face->glyph;
      if (italic) FT_GlyphSlot_Oblique(slot);
      g.advance = int((slot->advance.x + 32) >> 6);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(bm.width);
        g.rows = int(bm.rows);
        g.coverage.resize(size_t(g.width) * size_t(g.rows));
        for (int r = 0; r < g.rows; ++r) {
          const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
          std::copy(src, src + g.width, g.coverage.begin() + ptrdiff_t(r) * g.width);
        }
      }
    }
    return glyphs.emplace(code, std::move(g)).first->second;
  }
};

// Code points of UTF-16 text; a lone surrogate stands for itself.
template <class F>
void forEachCodePoint(const char16_t* text, int length, F f) {
  for (int i = 0; i < length; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    f(c);
  }
}

// The glyph's coverage c (0..255) of colour over a 565 pixel.
inline uint16_t blend(uint16_t d, uint16_t colour, uint32_t c) {
  if (c >= 255) return colour;
  const uint32_t a = c + (c >> 7);  // 0..256
  const uint32_t dr = d >> 11, dg = (d >> 5) & 63, db = d & 31;
  const uint32_t sr = colour >> 11, sg = (colour >> 5) & 63, sb = colour & 31;
  const uint32_t r = (dr * (256 - a) + sr * a + 128) >> 8;
  const uint32_t g = (dg * (256 - a) + sg * a + 128) >> 8;
  const uint32_t b = (db * (256 - a) + sb * a + 128) >> 8;
  return uint16_t((r << 11) | (g << 5) | b);
}

}  // namespace

FontHandle createFont(const char16_t* face, int cellHeight, bool bold, bool italic) {
  FT_Library lib = library();
  if (!lib || cellHeight <= 0 || cellHeight > 1000) return 0;
  std::unique_ptr<Font> font(new (std::nothrow) Font);
  if (!font) return 0;
  const std::string file = faceFile(face, bold);
  if (file.empty()) return 0;
  if (FT_New_Face(lib, file.c_str(), 0, &font->face) != 0) {
    font->face = nullptr;
    std::fprintf(stderr, "maralto2: the typeface %s cannot be read\n", file.c_str());
    FontSearch& search = fontSearch();
    std::lock_guard<std::mutex> lock(search.mutex);
    if (search.problem.empty())
      search.problem = "The game cannot show its text: the typeface " + file + " cannot be read. Install the package " +
                       kTypefacePackage + " again and start the game again.";
    return 0;
  }
  // The requested height is the cell height (ascent + descent).
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  request.height = FT_Long(cellHeight) << 6;
  if (FT_Request_Size(font->face, &request) != 0) return 0;
  const FT_Size_Metrics& m = font->face->size->metrics;
  font->ascent = int((m.ascender + 32) >> 6);
  font->cellHeight = int((m.ascender - m.descender + 32) >> 6);
  font->italic = italic;
  return reinterpret_cast<FontHandle>(font.release());
}

void deleteFont(FontHandle font) { delete reinterpret_cast<Font*>(font); }

TextExtent measureText(FontHandle handle, const char16_t* text, int length) {
  TextExtent extent;
  Font* font = reinterpret_cast<Font*>(handle);
  if (!font) return extent;
  extent.height = font->cellHeight;
  if (!text) return extent;
  forEachCodePoint(text, length, [&](uint32_t c) { extent.width += font->glyph(c).advance; });
  return extent;
}

void drawText(FontHandle handle, const char16_t* text, int length, uint16_t* pixels, int rowLength, int width,
              int height, int x, int y, uint16_t colour) {
  Font* font = reinterpret_cast<Font*>(handle);
  if (!font || !text || !pixels) return;
  int penX = x;
  const int baseline = y + font->ascent;
  forEachCodePoint(text, length, [&](uint32_t c) {
    const Glyph& g = font->glyph(c);
    const int gx = penX + g.left, gy = baseline - g.top;
    const int c0 = std::max(0, -gx), c1 = std::min(g.width, width - gx);
    const int r0 = std::max(0, -gy), r1 = std::min(g.rows, height - gy);
    for (int r = r0; r < r1; ++r) {
      uint16_t* drow = pixels + ptrdiff_t(gy + r) * rowLength + gx;
      const uint8_t* cov = g.coverage.data() + ptrdiff_t(r) * g.width;
      for (int i = c0; i < c1; ++i)
        if (cov[i]) drow[i] = blend(drow[i], colour, cov[i]);
    }
    penX += g.advance;
  });
}

void findTypefaceAhead(const char16_t* face) {
  FontSearch& search = fontSearch();
  {
    std::lock_guard<std::mutex> lock(search.mutex);
    if (!search.useFontconfig || search.known.count(knownKey(familyFor(face), false))) return;
  }
  std::lock_guard<std::mutex> lock(search.aheadMutex);
  if (search.ahead.joinable()) return;
  try {
    search.ahead = std::thread([name = std::u16string(face ? face : u"")] { (void)faceFile(name.c_str(), false); });
  } catch (...) {
    // No thread: the first font looks the face up itself.
  }
}

void setFontSearch(bool useFontconfig, const std::string& fallbackFolder) {
  FontSearch& search = fontSearch();
  search.joinAhead();
  std::lock_guard<std::mutex> lock(search.mutex);
  search.useFontconfig = useFontconfig;
  search.fallbackFolder = fallbackFolder.empty() ? std::string(kDebianFontFolder) : fallbackFolder;
  search.known.clear();
  search.problem.clear();
}

std::u16string typefaceProblem() {
  FontSearch& search = fontSearch();
  std::lock_guard<std::mutex> lock(search.mutex);
  return utf16FromUtf8(search.problem.c_str());
}

}  // namespace pf
