// kvfont: builds the game's bitmap fonts from a typeface.
//
//   kvfont --source FONT.json --variant NAME --typeface-dir DIR --out SET.kbst [--preview FILE.png]
//   kvfont --check SET.kbst --source FONT.json --variant NAME
//
// The source names the typeface, the character map, the colours (one font per
// colour, each a run of glyph blobs from its base id) and per variant the pixel
// size, spacing and leading of the display modes that use it; "tight" lists
// the characters whose glyph is their ink alone.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/pf_utf8.h"
#include "tools/kvfont/font_raster.h"
#include "tools/kvfont/kbst_font.h"
#include "tools/tool_files.h"

namespace {

using nlohmann::json;

// Text is held as one char32_t per character, so a position in the character map can be added to a
// base id. An invalid sequence becomes U+FFFD; two of them in the map are refused by readSource as
// a repeated character.
std::u32string fromUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const uint32_t c = pf::nextUtf8(s.data(), s.size(), &i);
    out.push_back(c == pf::kUtf8Invalid ? U'\uFFFD' : char32_t(c));
  }
  return out;
}

struct Source {
  std::string typeface;
  std::u32string characterMap;
  char32_t apostropheFrom = U'\u2019';
  std::u32string tight;
  std::vector<kvfont::FontColour> colours;
  // readSource demands all four from the variant, so these defaults do not outlive a successful
  // read. Gamma, the apostrophe's source and the tight list may be left out and then keep theirs.
  int pixelSize = 0, spacing = 1, leading = 1, spaceWidth = 3;
  double gamma = 1.0;
  std::vector<std::u32string> previewLines;
};

// The constant false lets a caller report and give up in one statement; main writes "fail(...), 1"
// to turn it into an exit status.
bool fail(const std::string& where, const std::string& what) {
  std::cerr << "kvfont: " << where << ": " << what << "\n";
  return false;
}

// Fills s as it goes, so after a failure s is partly set and must not be used. Missing keys and
// wrong types throw inside the try block and come out as a "bad source" message. The range and
// overlap tests wait until everything has been read.
bool readSource(const std::string& path, const std::string& variant, Source& s) {
  std::ifstream in(path);
  if (!in) return fail(path, "cannot read");
  json j;
  try {
    j = json::parse(in);
    s.typeface = j.at("typeface").get<std::string>();
    s.characterMap = fromUtf8(j.at("characterMap").get<std::string>());
    if (j.contains("apostropheFrom")) {
      const std::u32string a = fromUtf8(j["apostropheFrom"].get<std::string>());
      if (a.size() != 1) return fail(path, "apostropheFrom: one character expected");
      s.apostropheFrom = a[0];
    }
    if (j.contains("tight")) s.tight = fromUtf8(j["tight"].get<std::string>());
    for (const json& c : j.at("fonts")) {
      const std::string hex = c.at("colour").get<std::string>();
      if (hex.size() != 7 || hex[0] != '#') return fail(path, "fonts: colour must be #rrggbb");
      const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
      const int base = c.at("base").get<int>();
      // With a map of 95 characters the highest base accepted is 1952, as 1952 + 95 = 2047 =
      // 0x7FF.
      if (base < 0 || base + int(s.characterMap.size()) > 0x7FF)
        return fail(path, "fonts: base " + std::to_string(base) + " leaves the blob map");
      // The casts keep the low byte of each shift: #804020 gives 0x80, 0x40 and 0x20.
      s.colours.push_back({uint16_t(base), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    // An unknown variant name throws here and is reported like any other bad source.
    const json& v = j.at("variants").at(variant);
    s.pixelSize = v.at("pixelSize").get<int>();
    s.spacing = v.at("spacing").get<int>();
    s.leading = v.at("leading").get<int>();
    s.spaceWidth = v.at("spaceWidth").get<int>();
    s.gamma = v.value("coverageGamma", 1.0);
    for (const json& l : j.value("preview", json::array())) s.previewLines.push_back(fromUtf8(l.get<std::string>()));
  } catch (const std::exception& e) {
    return fail(path, std::string("bad source: ") + e.what());
  }
  // The pixel size has no test here; rasterise refuses one outside 4..200.
  if (s.spacing < 0 || s.spacing > 16 || s.leading < 0 || s.leading > 16 || s.spaceWidth < 0 ||
      s.spaceWidth > 64)
    return fail(path, "variant " + variant + ": spacing, leading or spaceWidth out of range");
  if (s.gamma <= 0.1 || s.gamma > 10) return fail(path, "variant " + variant + ": coverageGamma out of range");
  if (s.characterMap.empty()) return fail(path, "empty character map");
  // The set drops duplicates, so a smaller size means a repeat. A lookup by character finds the
  // first position only, and the glyph at the second would never be used.
  std::set<char32_t> seen(s.characterMap.begin(), s.characterMap.end());
  if (seen.size() != s.characterMap.size()) return fail(path, "character map repeats a character");
  std::set<int> bases;
  for (const auto& c : s.colours) {
    // A font covers its base and the ids after it, one per character. Two bases must therefore lie
    // at least the map's length apart: with 95 characters 32 and 127 go together, 32 and 126 do
    // not. Equal bases are caught too, their distance being 0.
    for (int b : bases)
      if (std::abs(b - int(c.base)) < int(s.characterMap.size())) return fail(path, "fonts overlap");
    bases.insert(c.base);
  }
  return true;
}

// The set must hold every glyph of every font, one line height per font.
bool check(const std::string& path, const Source& s, std::vector<kvfont::DecodedBlob>& blobs) {
  std::vector<uint8_t> data;
  if (!toolfiles::readFile(path, data)) return fail(path, "cannot read");
  std::string error;
  if (!kvfont::decodeBlobSet(data, blobs, error)) return fail(path, error);
  if (blobs.size() != s.characterMap.size() * s.colours.size())
    return fail(path, "blob count " + std::to_string(blobs.size()) + " does not match the fonts");
  std::set<int> ids;
  // The first blob's height is asked of every other, across fonts as well. That holds for a set
  // built here, because all colours are made from the same glyph images.
  const int height = blobs.front().height;
  for (const auto& b : blobs) {
    if (!ids.insert(b.id).second) return fail(path, "blob id repeated: " + std::to_string(b.id));
    if (b.height != height) return fail(path, "glyphs of different heights");
  }
  // The count already matches and no id repeats, so finding every expected id also rules out a
  // stray blob.
  for (const auto& c : s.colours)
    for (size_t i = 0; i < s.characterMap.size(); ++i)
      if (!ids.count(int(c.base + i))) return fail(path, "missing glyph blob " + std::to_string(c.base + i));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, variant, typefaceDir = "/usr/share/fonts/truetype/dejavu", out, preview, checkPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the word after an option as its value. It moves the loop's own i, so the loop does not
    // read that value as an option; at the end of the line it returns false, which leads to the
    // usage text.
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--source") ok = next(source);
    else if (a == "--variant") ok = next(variant);
    else if (a == "--typeface-dir") ok = next(typefaceDir);
    else if (a == "--out") ok = next(out);
    else if (a == "--preview") ok = next(preview);
    else if (a == "--check") ok = next(checkPath);
    else ok = false;
    if (!ok) {
      std::cerr << "usage: kvfont --source FONT.json --variant NAME [--typeface-dir DIR] "
                   "(--out SET.kbst [--preview FILE.png] | --check SET.kbst)\n";
      return 2;
    }
  }
  Source s;
  if (source.empty() || variant.empty() || !readSource(source, variant, s)) return 1;

  if (!checkPath.empty()) {
    std::vector<kvfont::DecodedBlob> blobs;
    return check(checkPath, s, blobs);
  }
  // The comma prints the message and then returns 2, the status of a wrong command line.
  if (out.empty()) return fail("kvfont", "--out or --check required"), 2;

  kvfont::RasterOptions options;
  options.typefacePath = typefaceDir + "/" + s.typeface;
  options.pixelSize = s.pixelSize;
  // rasterise takes the spacing off the cell and writePreview adds it again between glyphs, so
  // text keeps the typeface's own pace: an advance of 7 with spacing 1 is a cell of 6 and a gap of
  // 1. Tight characters go by their ink instead.
  options.spacing = s.spacing;
  options.leading = s.leading;
  options.apostropheFrom = s.apostropheFrom;
  options.coverageGamma = s.gamma;
  options.tight = s.tight;
  std::vector<kvfont::GlyphImage> glyphs;
  std::vector<uint8_t> set;
  std::string error;
  // The glyphs are drawn once for all colours; encodeBlobSet makes the coloured copies.
  if (!kvfont::rasterise(s.characterMap, options, glyphs, error)) return fail(source, error), 1;
  if (!kvfont::encodeBlobSet(glyphs, s.colours, set, error)) return fail(source, error), 1;
  if (!toolfiles::writeFile(out, set)) return fail(out, "cannot write"), 1;
  std::vector<kvfont::DecodedBlob> blobs;
  // Reads the file back from disk, so the test covers what was really written, and the preview
  // shows the decoded blobs and not the images in memory.
  if (!check(out, s, blobs)) return 1;
  // One preview picture per colour, for review.
  for (size_t k = 0; !preview.empty() && k < s.colours.size(); ++k) {
    // Several fonts need a file each, so the base id goes in before the extension: "p.png" with
    // base 32 becomes "p_32.png". The cut takes off the last four characters whatever they are.
    const std::string file = s.colours.size() == 1
                                 ? preview
                                 : preview.substr(0, preview.size() - 4) + "_" +
                                       std::to_string(s.colours[k].base) + ".png";
    // The width follows the pixel size: at 11 the picture is 242 wide, and the scale of 2 makes
    // the PNG 484.
    if (!kvfont::writePreview(file, blobs, s.characterMap, s.colours[k].base, s.spacing,
                              s.spaceWidth, s.previewLines, s.pixelSize * 22, 2, error))
      return fail(file, error), 1;
  }
  return 0;
}
