/*
 * Draws and measures text whose letters are picture blobs: a character's position in the character
 * map plus the font number is the blob to use. init must succeed first, since it supplies both the
 * map and the graphics service. getGlyph feeds getCharWidth, advance adds the spacing, and the
 * measuring, fitting and drawing methods step by advance, so that measured and drawn text agree.
 * Wrapped text is cut by fitText, one line per call.
 */
#include "framework/kvf_font_manager.h"

#include <algorithm>
#include <new>

#include "core/kv_blob.h"
#include "framework/kvf_application.h"
#include "framework/kvf_graphics.h"

namespace {

constexpr KVChar kSpace = 32;
constexpr KVChar kLineFeed = 10;
constexpr KVChar kApostrophe = 39;

// Text lengths are 16-bit like every count of this class.
int32_t textLength(const KVChar* text) {
  if (!text) return 0;
  int32_t n = 0;
  while (text[n] != 0 && n < 0x7FFF) ++n;
  return n;
}

}  // namespace

CKVFFontManager::CKVFFontManager(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeFontManager, this);
}

CKVFFontManager::~CKVFFontManager() { (void)CKVFFontManager::reset(); }  // the fonts go away either way

KVStatus CKVFFontManager::init(const KVChar* characterMap) {
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!app || !app->graphics) return KVF_FAIL("kvf_font_manager", kKVErrMissingOwner);
  m_graphics = app->graphics;
  if (!characterMap) return KVF_FAIL("kvf_font_manager", kKVErrMissingOwner);
  // The pointer is kept, not copied, so the map must stay valid until reset.
  m_characterMap = characterMap;
  m_mapLength = uint16_t(textLength(characterMap));
  // The loop sets flags but does not clear them, so changing to another map needs reset first.
  for (uint16_t i = 0; i < m_mapLength; ++i) {
    switch (characterMap[i]) {
      case u'a': m_startLower = i; m_hasLower = 1; break;
      case u'A': m_startUpper = i; m_hasUpper = 1; break;
      case u'0': m_startDigit = i; m_hasDigit = 1; break;
      default:
        // The flag, not the position, says whether the other start is set, so
        // a map may begin with a punctuation character.
        if (!m_hasOther) {
          // Any character but a, A and 0 counts, even b. As this is the first such position, no
          // punctuation can lie before it and a search from here misses none.
          m_startOther = i;
          m_hasOther = 1;
        }
        break;
    }
  }
  return kKVOk;
}

KVStatus CKVFFontManager::reset() {
  m_characterMap = nullptr;
  m_graphics = nullptr;
  m_startUpper = m_startLower = m_startDigit = m_startOther = 0;
  m_hasUpper = m_hasLower = m_hasDigit = m_hasOther = 0;
  m_mapLength = 0;
  return kKVOk;
}

int16_t CKVFFontManager::getVerticalPadding(uint16_t) { return 2; }
int16_t CKVFFontManager::getHorizontalPadding(uint16_t) { return 2; }
int16_t CKVFFontManager::getCharSpacing(uint16_t) { return 1; }

int16_t CKVFFontManager::getLineHeight(uint16_t font) {
  // The font number is itself the blob at map position 0, so that glyph's height serves for the
  // whole font, and its width below serves as the space.
  return m_graphics ? int16_t(m_graphics->blobHeight(font)) : 0;
}

int16_t CKVFFontManager::getSpaceWidth(uint16_t font) {
  return m_graphics ? int16_t(m_graphics->blobWidth(font)) : 0;
}

// With the map "ABC" and font 100, C gives 102. A small b has no run of its own, becomes B and
// gives 101. Each search runs from its start to the end of the map, so a character must stand at
// or after the start of its kind.
uint16_t CKVFFontManager::getGlyph(KVChar character, uint16_t font) const {
  if (!m_characterMap) return kNoGlyph;
  KVChar c = character;
  uint16_t start = 0;
  if (c >= u'a' && c <= u'z') {
    if (m_hasLower) start = m_startLower;
    else c = KVChar(c - 32);  // a map without small letters draws capitals
  } else if (c >= u'A' && c <= u'Z') {
    if (m_hasUpper) start = m_startUpper;
    else c = KVChar(c + 32);
  } else if (c >= u'0' && c <= u'9') {
    start = m_hasDigit ? m_startDigit : 0;
  } else {
    start = m_hasOther ? m_startOther : 0;
  }
  for (uint16_t i = start; i < m_mapLength; ++i)
    if (m_characterMap[i] == c) return uint16_t(i + font);
  return kNoGlyph;
}

int32_t CKVFFontManager::drawChar(KVChar character, int16_t x, int16_t y, bool mirrored,
                                  uint16_t font, uint8_t alpha) {
  const uint16_t glyph = getGlyph(character, font);
  if (glyph == kNoGlyph || !m_graphics) return 0;
  m_graphics->drawBlob(glyph, x, y, mirrored ? kKVBlobMirror : 0, alpha);
  return 1;
}

int16_t CKVFFontManager::getCharWidth(KVChar character, uint16_t font) {
  if (character == kSpace) return getSpaceWidth(font);
  const uint16_t glyph = getGlyph(character, font);
  // A character without a glyph takes up a space's width, so it leaves a gap and the text after it
  // does not close up.
  if (glyph == kNoGlyph || !m_graphics) return getSpaceWidth(font);
  return int16_t(m_graphics->blobWidth(glyph));
}

int32_t CKVFFontManager::advance(KVChar character, uint16_t font) {
  int32_t w = getCharWidth(character, font);
  // Spacing follows only characters that have a glyph: one 6 wide advances by 7, while a space
  // stays at its bare width.
  if (character != kSpace && getGlyph(character, font) != kNoGlyph) w += getCharSpacing(font);
  return w;
}

int16_t CKVFFontManager::getTextWidth(const KVChar* text, uint16_t font, uint16_t maximum) {
  if (!text) return 0;
  int32_t width = 0;
  // The spacing after the last glyph is counted too: three glyphs 6 wide measure 21, not 20.
  for (int32_t i = 0; i < maximum && text[i] != 0 && i < 0x7FFF; ++i) width += advance(text[i], font);
  return int16_t(width);
}

// Gives the number of characters that fit on a line beginning at start; a line feed ends the line
// and is not counted.
int16_t CKVFFontManager::fitText(const KVChar* text, int16_t start, int16_t maximumWidth,
                                 uint16_t font, bool noWordBreak) {
  const int32_t length = textLength(text);
  if (length == 0) return 0;
  if (start >= length) return int16_t(length - start);
  // CHECKME: a start below 0 is read from position 0 on but counted from start.
  const int32_t from = std::max<int32_t>(start, 0);
  int32_t width = 0;
  int32_t lastSpace = start;
  for (int32_t i = from; i < length; ++i) {
    const KVChar c = text[i];
    width += advance(c, font);
    // Noted before the width test, so a space that itself crosses the edge can still be the break.
    if (c == kSpace) lastSpace = i;
    if (c == kLineFeed) return int16_t(i - start);
    if (width > maximumWidth) {
      // For "AB CD" with blobs 6 wide and a maximum of 21, the widths run 7, 14, 20, 27; D's
      // neighbour C overflows at index 3 and the break falls back to the space, giving 2.
      if (lastSpace - start != 0 && !noWordBreak) return int16_t(lastSpace - start);
      // CHECKME: counted from the beginning of the text, not from start; the
      // text entry places its caret by this value.
      return int16_t(i - 1);
    }
  }
  return int16_t(length - start);
}

// Walks left from start and gives how many positions to go back. If neither a line feed nor the
// width stops it, the answer is start itself, the beginning of the text.
int16_t CKVFFontManager::fitTextBackwards(const KVChar* text, int16_t start, int16_t maximumWidth,
                                          uint16_t font, bool noWordBreak) {
  if (start < 1 || !text) return 0;
  const int32_t length = textLength(text);
  int32_t width = 0;
  int32_t lastSpace = start;
  for (int32_t i = start; i >= 0; --i) {
    // Positions past the text read as its terminator, never beyond it.
    const KVChar c = i < length ? text[i] : KVChar(0);
    // The terminator has no glyph and so costs one space width when start lies at the end of the
    // text.
    width += advance(c, font);
    if (c == kSpace) lastSpace = i;
    if (c == kLineFeed) return int16_t(start - i);
    if (width > maximumWidth) {
      const int32_t d = start - lastSpace;
      if (d == 0 || noWordBreak) return int16_t(start - i - 1);
      return int16_t(d);
    }
  }
  return start;
}

int16_t CKVFFontManager::getAlignOffset(const KVChar* text, int16_t boxWidth, int32_t alignment,
                                        uint16_t font) {
  const int16_t width = getTextWidth(text, font);
  // Text too wide for its box starts at the left edge whatever the alignment, which keeps the
  // offset from going negative.
  if (width > boxWidth) return 0;
  switch (alignment) {
    // Text 21 wide in a box of 60 starts at 19, the half being cut off.
    case 1: return int16_t((boxWidth - width) / 2);
    case 2: return int16_t(boxWidth - width);
    default: return 0;
  }
}

int16_t CKVFFontManager::measureWrapped(const KVChar* text, uint16_t font, int16_t maximumWidth,
                                        KVRect* size, int16_t* longestLine, int16_t* lineCount) {
  KVRect measured{};
  int16_t longest = 0, lines = 0;
  const int32_t length = textLength(text);
  int32_t pos = 0;
  int16_t n = fitText(text, 0, maximumWidth, font, false);
  // Each pass moves pos on by at least one character; a count of 0 or less ends the loop, so a box
  // too narrow for the text cannot make it spin.
  while (n > 0) {
    ++lines;
    longest = std::max(longest, n);
    measured.height = int16_t(measured.height + getLineHeight(font));
    const int16_t lineWidth = getTextWidth(text + pos, font, uint16_t(n));
    measured.width = std::max(measured.width, lineWidth);
    pos = std::min<int32_t>(pos + n, length);
    while (pos < length && text[pos] == kSpace) ++pos;
    if (pos < length && text[pos] == kLineFeed) ++pos;
    n = fitText(text + pos, 0, maximumWidth, font, false);
  }
  if (size) {
    size->width = measured.width;
    size->height = measured.height;
  }
  if (longestLine) *longestLine = longest;
  if (lineCount) *lineCount = lines;
  return n;
}

void CKVFFontManager::drawText(const KVChar* text, int16_t x, int16_t y, int16_t boxWidth,
                               int32_t alignment, uint16_t font, uint8_t alpha) {
  if (!m_graphics || textLength(text) == 0) return;
  // Skips the work when graphics reports that this one-line strip needs no redraw.
  if (!m_graphics->needsRedraw(x, y, boxWidth, getLineHeight(font))) return;
  int32_t offset = getAlignOffset(text, boxWidth, alignment, font);
  bool mirrorNext = true;  // odd apostrophes open a quote, even ones close it
  // The test looks at where a glyph starts, not where it ends: in a box of 20 with advances of 7,
  // glyphs go to 0, 7 and 14, and 21 stops the loop.
  for (int32_t i = 0; text[i] != 0 && offset <= boxWidth && i < 0x7FFF; ++i) {
    const KVChar c = text[i];
    if (c != kSpace) {
      bool mirrored = false;
      if (c == kApostrophe) {
        mirrored = mirrorNext;
        mirrorNext = !mirrorNext;
      }
      drawChar(c, int16_t(x + offset), y, mirrored, font, alpha);
    }
    offset += advance(c, font);
  }
}

void CKVFFontManager::drawWrappedText(const KVChar* text, int16_t x, int16_t y, int16_t boxWidth,
                                      int16_t boxHeight, int32_t alignment, uint16_t font,
                                      uint8_t alpha) {
  const int32_t length = textLength(text);
  if (length == 0) return;
  // drawText reads up to a terminator, so each line is copied out; a buffer for the whole text
  // holds any line of it.
  KVChar* line = new (std::nothrow) KVChar[size_t(length) + 1];
  if (!line) return;
  const int16_t lineHeight = getLineHeight(font);
  int32_t pos = 0;
  int32_t lineY = y;
  int16_t n = fitText(text, 0, boxWidth, font, false);
  while (n > 0) {
    const int32_t count = std::min<int32_t>(n, length - pos);
    std::copy(text + pos, text + pos + count, line);
    line[count] = 0;
    drawText(line, x, int16_t(lineY), boxWidth, alignment, font, alpha);
    const int32_t nextY = lineY + lineHeight;
    if (nextY > int32_t(y) + boxHeight) break;
    pos += count;
    if (pos < length && (text[pos] == kSpace || text[pos] == kLineFeed)) ++pos;
    n = fitText(text + pos, 0, boxWidth, font, false);
    lineY = nextY;
  }
  delete[] line;
}
