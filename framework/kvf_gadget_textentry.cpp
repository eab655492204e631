/*
 * Edits one line of text that arrives as keys, as whole strings or from a saved stream. setText
 * and handleKey pass characters through accept, which applies the filter and may change small
 * letters to capitals. m_caret is an index into m_text, and after it moves scrollToCaret picks
 * m_firstVisible, the index from which draw shows the text. layout derives the text offset and
 * visible width from the frame images, so it must run before scrolling can give a useful result;
 * init keeps to that order at its end. update only drives the caret's blinking.
 */
#include "framework/kvf_gadget_textentry.h"

#include <algorithm>
#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_metrics.h"
#include "framework/kvf_stream.h"

// Focus navigation may stop on a text entry, but it does not take a form's
// first focus (its characters reach it without the focus).
CKVFGadgetTextEntry::CKVFGadgetTextEntry() { setName(kTypeName); }

CKVFGadgetTextEntry::CKVFGadgetTextEntry(CKVFObject* parent) : CKVFGadget(parent) { setName(kTypeName); }

CKVFGadgetTextEntry::~CKVFGadgetTextEntry() = default;

CKVFObject* CreateGadgetTextEntry() { return new (std::nothrow) CKVFGadgetTextEntry(); }

KVStatus CKVFGadgetTextEntry::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_textentry", st);
  m_metrics = m_application ? m_application->metrics : nullptr;
  if (!m_metrics) return KVF_FAIL("kvf_gadget_textentry", kKVErrMissingOwner);
  takeCommon(d, true);
  m_maxLength = d.u16(kTxtMaxLength);
  m_fieldWidth = d.u16(kTxtFieldWidth);
  for (int s = 0; s < 2; ++s) {
    // The three images of each state lie in a row, and the focused set begins four ids after the
    // normal one.
    for (int i = 0; i < 3; ++i) m_images[s][i] = d.u16(kTxtNormalLeft + s * 4 + i);
    m_alphas[s] = d.u8(kTxtNormalAlpha + s * 4);
  }
  m_caretImage = d.u16(kTxtCaret);
  m_filter = d.u8(kTxtFilter);
  m_font = d.u16(kTxtFont);
  m_text.clear();
  m_text.reserve(size_t(m_maxLength) + 1);
  // setText does nothing without this flag, and it needs the maximum length, filter and font read
  // above to judge the initial text.
  m_hasText = true;
  setText(d.text(kTxtText));
  m_blink = 40;
  layout();
  scrollToCaret();
  return kKVOk;
}

// Digits and letters are decided by their own filter bits alone; kTextFilterOther does not let
// them in. With letters allowed but no kTextFilterKeepCase, 'a' (97) is stored as 'A' (65).
bool CKVFGadgetTextEntry::accept(char16_t c, char16_t& out) const {
  out = c;
  if (c >= u'0' && c <= u'9') return (m_filter & kTextFilterDigits) != 0;
  const bool small = c >= u'a' && c <= u'z';
  if (small || (c >= u'A' && c <= u'Z') || c == u' ') {
    if (!(m_filter & kTextFilterLetters)) return false;
    if (small && !(m_filter & kTextFilterKeepCase)) out = char16_t(c - 32);
    return true;
  }
  if (c < 0x20) return false;  // control characters never enter the text
  return (m_filter & kTextFilterOther) && m_fontManager &&
         m_fontManager->getGlyph(c, m_font) != CKVFFontManager::kNoGlyph;
}

void CKVFGadgetTextEntry::setText(const char16_t* text) {
  invalidate();
  if (!m_hasText) return;
  std::u16string kept;
  if (text) {
    // The limit counts the characters looked at, not those kept: with a maximum of 5 and only
    // digits allowed, "ab12345" gives "123".
    for (size_t i = 0; i < m_maxLength && text[i]; ++i) {
      char16_t c;
      if (accept(text[i], c)) kept.push_back(c);
    }
  }
  // The kept text is built apart and moved in last, so `text` may point into m_text itself. The
  // caret goes to the end, capped to what its 16-bit signed type can hold.
  m_text = std::move(kept);
  m_caret = int16_t(std::min<size_t>(m_text.size(), 0x7FFF));
  scrollToCaret();
}

void CKVFGadgetTextEntry::setValue(uint32_t stringId) { setTextFromString(stringId); }

void CKVFGadgetTextEntry::replaceText(const char16_t* token, const char16_t* value) {
  invalidate();
  if (!m_hasText) return;
  CKVFGadget::replaceText(token, value);
  // A replacement can make the text longer than allowed, so it is cut back before the caret is put
  // at its end.
  if (m_text.size() > m_maxLength) m_text.resize(m_maxLength);
  m_caret = int16_t(std::min<size_t>(m_text.size(), 0x7FFF));
  scrollToCaret();
}

// Character 8 erases the one before the caret and does nothing at the start. In a full field other
// characters are dropped without a sign to the caller.
void CKVFGadgetTextEntry::insertChar(char16_t c) {
  if (!m_hasText) return;
  m_caret = int16_t(std::clamp<int32_t>(m_caret, 0, int32_t(m_text.size())));
  if (c == 8) {
    if (m_caret > 0) {
      m_text.erase(size_t(m_caret - 1), 1);
      --m_caret;
    }
  } else if (m_text.size() < m_maxLength) {
    m_text.insert(size_t(m_caret), 1, c);
    ++m_caret;
  }
  scrollToCaret();
}

// Fits the text backwards from up to two characters past the caret, so that what follows it stays
// in sight. With 20 characters and the caret at 10 the fit ends at 12; if 7 characters fit, the
// first visible is 5.
void CKVFGadgetTextEntry::scrollToCaret() {
  const int32_t length = int32_t(m_text.size());
  const int32_t n = std::min<int32_t>(m_caret + 2, length);
  int32_t first = 0;
  if (m_fontManager && n > 0)
    first = n - m_fontManager->fitTextBackwards(m_text.c_str(), int16_t(n), m_visibleWidth, m_font, true);
  m_firstVisible = uint16_t(std::clamp<int32_t>(first, 0, length));
  invalidate();
}

int32_t CKVFGadgetTextEntry::handleKey(uint32_t code, uint8_t isVirtual) {
  if (isVirtual) {
    if (code == kKeyLeft) {
      if (m_caret > 0) --m_caret;
    } else if (code == kKeyRight) {
      if (m_caret < int32_t(m_text.size())) ++m_caret;
    } else {
      return kKVNotHandled;
    }
    scrollToCaret();
    return kKVHandled;
  }
  // A larger code would lose its upper bits in the cast and could pass as another character.
  if (code > 0xFFFF) return kKVNotHandled;
  char16_t c;
  if (accept(char16_t(code), c)) {
    insertChar(c);
    return kKVHandled;
  }
  // accept refuses everything below 0x20, so backspace reaches this test whatever the filter is.
  if (code == 8) {
    insertChar(8);
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetTextEntry::handlePen(int32_t action, int16_t x, int16_t y) {
  if (!containsPoint(x, y)) return kKVNotHandled;
  // Only pressing the pen down moves the caret; other pen actions inside the field are answered as
  // handled without any effect.
  if (action != kPenDown) return kKVHandled;
  const int32_t px = x - m_rect.x - m_textOffset;
  const int32_t length = int32_t(m_text.size());
  if (px < 1 || !m_fontManager) {
    m_caret = int16_t(m_firstVisible);
  } else {
    const int32_t fit = m_fontManager->fitText(m_text.c_str(), int16_t(m_firstVisible), int16_t(px), m_font, true);
    m_caret = int16_t(std::clamp<int32_t>(fit + 2, 0, length));
  }
  scrollToCaret();
  return kKVHandled;
}

// Null empties the field, two or more characters replace the whole text, and an empty string
// changes nothing. With "ab" and the caret at the end, a single 'c' gives "ac".
int32_t CKVFGadgetTextEntry::handleText(const char16_t* text) {
  if (!text) {
    setText(nullptr);
  } else if (text[0] && text[1]) {
    setText(text);
  } else if (text[0]) {
    // Each new composition character replaces the one before the caret.
    insertChar(8);
    insertChar(text[0]);
  }
  return kKVHandled;
}

// m_blink counts down from 40 and starts again once it would fall below -40; draw shows the caret
// while it is above 0. Steps of 30 give 40, 10, -20 and then 40 again. The cap on the delta keeps
// the subtraction small after a long pause.
void CKVFGadgetTextEntry::update() {
  const int32_t delta = m_metrics ? int32_t(std::min<uint32_t>(m_metrics->frameDelta(), 1000)) : 0;
  const int32_t blink = m_blink - delta;
  if (blink < -40) {
    m_blink = 40;
    invalidate();
    return;
  }
  m_blink = int16_t(blink);
  if (m_blink != 0 && m_blink != 1) invalidate();
}

void CKVFGadgetTextEntry::layout() {
  CKVFGadget::layout();
  int32_t w = m_fieldWidth;  // a field without a frame is as wide as its field
  m_visibleWidth = int16_t(m_fieldWidth);
  m_textOffset = 0;
  int32_t h = m_fontManager ? m_fontManager->getLineHeight(m_font) : 0;
  const uint16_t* normal = m_images[0];
  if (normal[0] != kKVNoId && m_graphics) {
    const int32_t lw = m_graphics->blobWidth(normal[0]);
    const int32_t rw = normal[2] != kKVNoId ? m_graphics->blobWidth(normal[2]) : 0;
    const int32_t mw = normal[1] != kKVNoId ? m_graphics->blobWidth(normal[1]) : 0;
    m_textOffset = int16_t(lw);
    m_visibleWidth = int16_t(std::max<int32_t>(0, int32_t(m_fieldWidth) - lw - rw));
    // The middle part is rounded down to whole tiles. A field of 100 with ends of 8 and tiles of
    // 10 leaves 84 for text, but is 80 + 16 = 96 wide before the insets.
    w = (mw > 0 ? m_visibleWidth / mw * mw : 0) + lw + rw;
    h = std::max<int32_t>(h, m_graphics->blobHeight(normal[0]));
  }
  placeRect(w + 2 * m_inset, h + 2 * m_inset);
}

void CKVFGadgetTextEntry::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  // The focused set is used only if it has a left image; otherwise the normal frame stays and
  // drawFocus lets the base class mark the focus.
  const int set = (m_focused && m_images[1][0] != kKVNoId) ? 1 : 0;
  const uint16_t* img = m_images[set];
  const uint8_t a = blendAlpha(alpha, m_alphas[set]);
  if (img[0] != kKVNoId) {
    const int32_t y = rect.y + (rect.height - int32_t(m_graphics->blobHeight(img[0]))) / 2;
    const int32_t x0 = rect.x + m_inset;
    const int32_t rightX = rect.x + rect.width - (img[2] != kKVNoId ? m_graphics->blobWidth(img[2]) : 0) - m_inset;
    m_graphics->drawBlob(img[0], int16_t(x0), int16_t(y), 0, a);
    // A middle image without width is skipped, since the loop below would not advance. The last
    // tile may reach under the right end, which is drawn after it.
    const int32_t mw = img[1] != kKVNoId ? m_graphics->blobWidth(img[1]) : 0;
    if (mw > 0)
      for (int32_t x = x0 + m_graphics->blobWidth(img[0]); x < rightX; x += mw)
        m_graphics->drawBlob(img[1], int16_t(x), int16_t(y), 0, a);
    if (img[2] != kKVNoId) m_graphics->drawBlob(img[2], int16_t(rightX), int16_t(y), 0, a);
  }
  if (!m_fontManager) return;
  const int32_t lh = m_fontManager->getLineHeight(m_font);
  // Keeps the start inside the text, so the pointer below cannot run past its terminating 0.
  const size_t first = std::min<size_t>(m_firstVisible, m_text.size());
  const char16_t* shown = m_text.c_str() + first;
  if (*shown)
    m_fontManager->drawText(shown, int16_t(rect.x + m_textOffset + m_inset), int16_t(rect.y + (rect.height - lh) / 2),
                            m_visibleWidth, 0, m_font, a);
  if (m_caretImage != kKVNoId && m_blink > 0) {
    // The caret is placed by the width of the characters between the first visible one and itself,
    // less one character spacing and half its own image, which centres it on the gap.
    const int32_t before = std::max<int32_t>(0, m_caret - int32_t(first));
    const int32_t cx = rect.x + m_textOffset + m_inset + m_fontManager->getTextWidth(shown, m_font, uint16_t(before)) -
                       m_fontManager->getCharSpacing(m_font) - m_graphics->blobWidth(m_caretImage) / 2;
    const int32_t cy = rect.y + (rect.height - int32_t(m_graphics->blobHeight(m_caretImage))) / 2;
    m_graphics->drawBlob(m_caretImage, int16_t(cx), int16_t(cy), 0, a);
  }
}

void CKVFGadgetTextEntry::drawFocus(const KVRect& rect, uint8_t alpha) {
  if (m_images[1][0] == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

// The caret is not stored: after a successful read with text, setText puts it at the end. A stored
// count of 0 leaves the present text alone.
KVStatus CKVFGadgetTextEntry::serialize(KVFStream& stream) {
  std::u16string read;
  const KVStatus st = KVFSerializeGadgetText(stream, m_hasText ? &m_text : nullptr, read);
  if (st < 0) return KVF_FAIL("kvf_gadget_textentry", st);
  // The restored text passes the filter and the maximum length again.
  if (st == 1) setText(read.c_str());
  else if (!KVFStreamReads(stream) && m_hasText) setText(std::u16string(m_text).c_str());
  return kKVOk;
}
