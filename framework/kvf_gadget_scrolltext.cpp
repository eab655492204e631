/*
 * Shows a window of wrapped lines that starts at m_firstLine. A change of text or layout runs
 * relayout, which measures the text, decides whether the scroll bar stays and stores the line
 * counts, the text width and the bar geometry. The keys and the pen move m_firstLine within those
 * counts and invalidate, and draw then breaks the text again from its start at the stored width.
 * The font, the sizes and the arrow pictures must be set before relayout, since the whole geometry
 * is derived from them.
 */
#include "framework/kvf_gadget_scrolltext.h"

#include <algorithm>
#include <new>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"

CKVFGadgetScrollText::CKVFGadgetScrollText() { setName(kTypeName); }

CKVFGadgetScrollText::CKVFGadgetScrollText(CKVFObject* parent) : CKVFGadget(parent) { setName(kTypeName); }

CKVFGadgetScrollText::~CKVFGadgetScrollText() = default;

CKVFObject* CreateGadgetScrollText() { return new (std::nothrow) CKVFGadgetScrollText(); }

KVStatus CKVFGadgetScrollText::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return reportFailure("kvf_gadget_scrolltext", __LINE__, st);
  takeCommon(d, true);
  m_widthSetting = d.u16(kSctWidth);
  m_heightSetting = d.u16(kSctHeight);
  m_font = d.u16(kSctFont);
  m_borderAlpha = d.u8(kSctBorderAlpha);
  m_borderColour = d.u16(kSctBorderColour);
  m_backgroundAlpha = d.u8(kSctBackgroundAlpha);
  m_backgroundColour = d.u16(kSctBackgroundColour);
  for (int i = 0; i < 4; ++i) m_arrows[i] = d.u16(kSctArrow1 + i);
  m_arrowAlpha = d.u8(kSctArrowAlpha);
  m_trackAlpha = d.u8(kSctTrackAlpha);
  m_trackColour = d.u16(kSctTrackColour);
  m_thumbAlpha = d.u8(kSctThumbAlpha);
  m_thumbColour = d.u16(kSctThumbColour);
  // This already runs relayout, so it has to come after the font, sizes and arrows have been read.
  setText(d.text(kSctText));
  layout();
  return kKVOk;
}

void CKVFGadgetScrollText::setText(const char16_t* text) {
  // Invalidated before and after the change, because relayout can give the box a different
  // rectangle.
  invalidate();
  CKVFGadget::setText(text);
  // The old scroll position means nothing in a new text, so it starts again at the top.
  m_firstLine = 0;
  relayout();
  invalidate();
}

void CKVFGadgetScrollText::replaceText(const char16_t* token, const char16_t* value) {
  invalidate();
  CKVFGadget::replaceText(token, value);
  m_firstLine = 0;
  relayout();
  invalidate();
}

void CKVFGadgetScrollText::setValue(uint32_t stringId) { setTextFromString(stringId); }

void CKVFGadgetScrollText::layout() {
  CKVFGadget::layout();
  relayout();
}

// Measures the text and rebuilds everything that draw and handlePen rely on. Either size left at
// kKVNoId is taken from the automatic one. Without text or a font manager the line counts stay 0
// and the box gets no height.
void CKVFGadgetScrollText::relayout() {
  int32_t w = m_widthSetting, h = m_heightSetting;
  if (m_heightSetting == kKVNoId) h = automaticHeight();
  const int32_t lineHeight = m_fontManager ? m_fontManager->getLineHeight(m_font) : 0;
  // A font without height shows no lines (and divides nothing by zero).
  m_visibleLines = uint16_t(lineHeight > 0 ? std::max<int32_t>(0, (h - 2 * m_inset) / lineHeight) : 0);
  if (m_widthSetting == kKVNoId) w = automaticWidth();
  const int32_t upW = m_graphics && m_arrows[0] != kKVNoId ? m_graphics->blobWidth(m_arrows[0]) : 0;
  // The inset and one more pixel are kept free on both sides, then the arrow's width for the bar.
  // With a width of 100, an inset of 2 and an arrow 10 wide, the text gets 100 - 6 - 10 = 84.
  int32_t textW = w - 2 * (m_inset + 1);
  m_scrollBar = m_arrows[0] != kKVNoId ? 1 : 0;
  if (m_scrollBar) textW -= upW;
  m_lineLength = 0;
  m_line.clear();
  m_totalLines = 0;
  if (!m_hasText || m_text.empty() || !m_fontManager) {
    textW = 0;
    h = 0;
  } else {
    KVRect size;
    int16_t longest = 0, lines = 0;
    // Measured first beside the bar. A text that would fit only at the full width therefore keeps
    // its bar.
    m_fontManager->measureWrapped(m_text.c_str(), m_font, int16_t(textW), &size, &longest, &lines);
    if (m_scrollBar && size.height <= h - 2 * m_inset) {
      // The text fits: no scroll bar, and the text takes the full width. The
      // width, the line count and the longest line all come from this one
      // measurement, so the line buffer always holds the longest line drawn.
      m_scrollBar = 0;
      m_fontManager->measureWrapped(m_text.c_str(), m_font, int16_t(w - 2 * (m_inset + 1)), &size, &longest, &lines);
    }
    textW = size.width;
    m_totalLines = uint16_t(std::max<int16_t>(lines, 0));
    // The added 1 also keeps m_lineLength above 0 after any measurement; draw takes 0 to mean that
    // there is nothing to show.
    m_lineLength = uint16_t(std::max<int16_t>(longest, 0) + 1);
    m_line.reserve(m_lineLength);
  }
  m_textWidth = int16_t(textW);
  if (m_firstLine > 0 && m_firstLine + m_visibleLines > m_totalLines)
    m_firstLine = uint16_t(std::max<int32_t>(0, int32_t(m_totalLines) - m_visibleLines));
  if (m_scrollBar && m_graphics) {
    // Bar positions are relative to the box, so draw and handlePen add the rectangle's origin. A
    // box 100 high with arrows 12 high has its track from 12 to 88, which is 76 long.
    m_barWidth = uint16_t(upW);
    m_barX = uint16_t(w - upW);
    m_trackTop = m_graphics->blobHeight(m_arrows[0]);
    m_trackBottom = uint16_t(std::max<int32_t>(0, h - int32_t(m_graphics->blobHeight(m_arrows[2]))));
    m_trackLength = uint16_t(std::max<int32_t>(0, int32_t(m_trackBottom) - m_trackTop));
  }
  placeRect(w, h);
}

int32_t CKVFGadgetScrollText::handleKey(uint32_t code, uint8_t isVirtual) {
  if (!isVirtual) return kKVNotHandled;
  // At either end of the text the key is answered as not handled, so the caller can tell that
  // nothing scrolled.
  if (code == kKeyUp && m_firstLine > 0) {
    --m_firstLine;
    invalidate();
    return kKVHandled;
  }
  if (code == kKeyDown && m_firstLine + m_visibleLines < m_totalLines) {
    ++m_firstLine;
    invalidate();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetScrollText::handlePen(int32_t action, int16_t x, int16_t y) {
  if (!containsPoint(x, y)) {
    // Leaving the box releases a held arrow, so lifting the pen outside does not scroll.
    if (m_upPressed || m_downPressed) {
      m_upPressed = m_downPressed = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  if (action == kPenNotForMenus || !m_scrollBar) {
    invalidate();
    return kKVHandled;
  }
  if (x < m_rect.x + m_barX) {
    m_upPressed = m_downPressed = 0;
    invalidate();
    return kKVHandled;
  }
  const int32_t ry = y - m_rect.y;
  if (ry > m_trackTop && ry < m_trackBottom) {
    m_upPressed = m_downPressed = 0;
    if (m_trackLength > 0 && m_totalLines > 0) {
      const int32_t thumb = int32_t(m_visibleLines) * m_trackLength / m_totalLines;
      int32_t first = (ry - thumb / 2 - m_trackTop) * int32_t(m_totalLines) / m_trackLength;
      first = std::min<int32_t>(first, int32_t(m_totalLines) - m_visibleLines);
      m_firstLine = uint16_t(std::max<int32_t>(first, 0));
    }
    invalidate();
    return kKVHandled;
  }
  if (ry >= m_trackBottom) {
    m_upPressed = 0;
    // A move arms the arrow as well, so the pen may slide onto it. The line is scrolled only when
    // the pen lifts there.
    if (action == kPenDown || action == kPenMove) {
      m_downPressed = 1;
    } else if (action == kPenUp && m_downPressed) {
      m_downPressed = 0;
      if (m_firstLine + m_visibleLines < m_totalLines) ++m_firstLine;
    }
    invalidate();
    return kKVHandled;
  }
  // What remains is the up arrow, including the row at m_trackTop itself, which the track test
  // leaves out.
  m_downPressed = 0;
  if (action == kPenDown || action == kPenMove) {
    m_upPressed = 1;
  } else if (action == kPenUp && m_upPressed) {
    m_upPressed = 0;
    if (m_firstLine > 0) --m_firstLine;
  }
  invalidate();
  return kKVHandled;
}

void CKVFGadgetScrollText::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  if (m_hasText && !m_text.empty() && m_lineLength > 0 && m_fontManager) {
    m_graphics->fillRectXY(rect.x, rect.y, rect.width, rect.height, 0, m_backgroundAlpha, m_backgroundColour);
    m_graphics->drawFrame(rect.x, rect.y, rect.width, rect.height, 1, m_borderAlpha, m_borderColour);
    const int32_t lh = m_fontManager->getLineHeight(m_font);
    int32_t y = rect.y;
    size_t pos = 0;
    const size_t length = m_text.size();
    // Line starts are not stored, so the walk begins at the first character each time and the
    // lines above m_firstLine are measured but not drawn. A font without height draws nothing.
    for (uint32_t index = 0; pos < length && lh > 0; ++index) {
      const int16_t n = m_fontManager->fitText(m_text.c_str() + pos, 0, m_textWidth, m_font, false);
      // Without this stop a fit of no characters would leave pos in place and the loop would never
      // end.
      if (n <= 0) break;
      const size_t count = std::min<size_t>(size_t(n), length - pos);
      if (index >= m_firstLine) {
        m_line.assign(m_text, pos, count);
        m_fontManager->drawText(m_line.c_str(), int16_t(rect.x + 1), int16_t(y), m_textWidth, int32_t(m_alignment),
                                m_font, alpha);
        y += lh;
        // Stops before a line that would be cut off by the lower edge.
        if (y + lh > rect.y + rect.height) break;
      }
      // Spaces at the break are dropped so the next line does not begin with them, and at most one
      // newline is taken as the end of this line.
      pos += count;
      while (pos < length && m_text[pos] == u' ') ++pos;
      if (pos < length && m_text[pos] == u'\n') ++pos;
    }
  }
  if (!m_scrollBar) return;
  int32_t thumbTop = 0, thumbLength = 0;
  if (m_totalLines > 0) {
    thumbTop = int32_t(m_firstLine) * m_trackLength / m_totalLines;
    thumbLength = std::min<int32_t>(int32_t(m_visibleLines) * m_trackLength / m_totalLines, m_trackLength);
  }
  const int16_t bx = int16_t(rect.x + m_barX);
  m_graphics->fillRectXY(bx, rect.y, int16_t(m_barWidth), rect.height, 0, m_trackAlpha, m_trackColour);
  if (thumbLength > 0)
    m_graphics->fillRectXY(bx, int16_t(rect.y + m_trackTop + thumbTop), int16_t(m_barWidth), int16_t(thumbLength), 0,
                           m_thumbAlpha, m_thumbColour);
  // An arrow without a pressed picture keeps its normal one while held.
  const uint16_t up = m_upPressed && m_arrows[1] != kKVNoId ? m_arrows[1] : m_arrows[0];
  const uint16_t down = m_downPressed && m_arrows[3] != kKVNoId ? m_arrows[3] : m_arrows[2];
  m_graphics->drawBlob(up, bx, rect.y, 0, m_arrowAlpha);
  m_graphics->drawBlob(down, bx, int16_t(rect.y + m_trackBottom), 0, m_arrowAlpha);
}
