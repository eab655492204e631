// System fonts: single-line text measured and drawn into RGB565 pixels,
// rendered with FreeType from the DejaVu faces (in place of the handheld's
// system font). The face is found through fontconfig, else in Debian's
// folder of the DejaVu fonts; when neither has it, fontconfig's nearest face
// stands in. A typeface that cannot be found is named once on stderr.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

using FontHandle = uintptr_t;  // 0: none

// A font of the given cell height in pixels (ascent + descent, as the
// handheld's fonts are sized). The face name picks the nearest DejaVu face
// (sans by default; "Mono"/"Courier", "Serif"/"Times" choose those).
// Returns 0 when the face cannot be loaded.
FontHandle createFont(const char16_t* face, int cellHeight, bool bold, bool italic);
void deleteFont(FontHandle font);

// Starts looking the face's file up on a thread of its own (both weights),
// so that the first font of that face finds it found; a start has other work
// to do meanwhile. Fonts created before it ends wait for it.
void findTypefaceAhead(const char16_t* face);

// The first face that could not be found or read, said for a player (which
// face, and the package that brings it); empty while every face was found.
std::u16string typefaceProblem();

// Where faces are looked for (tests): fontconfig or not, and the folder in
// place of Debian's ("" for Debian's). Forgets the faces found so far.
void setFontSearch(bool useFontconfig, const std::string& fallbackFolder);

struct TextExtent {
  int width = 0;
  int height = 0;  // the font's cell height, whatever the text
};
TextExtent measureText(FontHandle font, const char16_t* text, int length);

// Draws text with the top of its cell at y, starting at x, in the RGB565
// colour, blending the glyphs' edges; clipped to the width x height picture.
void drawText(FontHandle font, const char16_t* text, int length, uint16_t* pixels, int rowLength, int width,
              int height, int x, int y, uint16_t colour);

}  // namespace pf
