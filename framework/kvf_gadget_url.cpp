/*
 * Holds three optional texts (link, address, alternate) and derives from them what is shown, how
 * large it is and whether it acts as a link. Every text change goes through setOne(), which ends
 * in relayout(); the results kept there steer draw(), canFocus() and openLink(). Key and pen input
 * both lead to openLink(), which checks the address before it builds the command line.
 */
#include "framework/kvf_gadget_url.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/kv_system.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

bool KVFIsSafeAddress(const char16_t* address, size_t length) {
  if (!address || length == 0 || length > CKVFGadgetURL::kMaxAddress) return false;
  static const char kMarks[] = "-._~:/?#[]@!$&'()*+,;=%";
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = address[i];
    const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (alnum) continue;
    // The range test must come before strchr(), which also matches its terminating zero and so
    // would accept a character of 0, and before the cast, which would turn U+012F into a slash.
    if (c < 0x21 || c > 0x7E || !std::strchr(kMarks, char(c))) return false;
  }
  return true;
}

CKVFGadgetURL::CKVFGadgetURL() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetURL::CKVFGadgetURL(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetURL::~CKVFGadgetURL() = default;

CKVFObject* CreateGadgetURL() { return new (std::nothrow) CKVFGadgetURL(); }

KVStatus CKVFGadgetURL::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_url", st);
  takeCommon(d, true);
  // Colours, font and width are stored first, since each text setter below lays the gadget out
  // with them.
  m_normalColour = d.u16(kUrlNormalColour);
  m_focusedColour = d.u16(kUrlFocusedColour);
  m_pressedColour = d.u16(kUrlPressedColour);
  m_font = d.u16(kUrlFont);
  m_width = d.u16(kUrlWidth);
  setLinkText(d.text(kUrlText));
  setAddress(d.text(kUrlAddress));
  setAlternateText(d.text(kUrlAltText));
  return kKVOk;
}

// Null and an empty text differ: null makes the text absent, so m_shown can become null, while an
// empty one is present but not filled.
void CKVFGadgetURL::setOne(Text& t, const char16_t* text) {
  invalidate();
  std::u16string copy = text ? text : u"";  // text may point into t itself
  t.present = text != nullptr;
  t.text = std::move(copy);
  // m_shown may still point into the text just replaced, so the layout has to pick it anew.
  layout();
}

void CKVFGadgetURL::setLinkText(const char16_t* text) { setOne(m_link, text); }
void CKVFGadgetURL::setAddress(const char16_t* text) { setOne(m_address, text); }
void CKVFGadgetURL::setAlternateText(const char16_t* text) { setOne(m_alternate, text); }

void CKVFGadgetURL::layout() {
  CKVFGadget::layout();
  relayout();
}

void CKVFGadgetURL::relayout() {
  // Set before the rest, because both the choice of text and bitmapText() depend on it.
  m_hasAddress = m_address.filled() ? 1 : 0;
  const Text* shown;
  // With an address the link text comes first, then the alternate, then the address itself.
  // Without one the alternate goes before the link text: link "Help", alternate "Offline" and no
  // address show "Offline".
  if (m_hasAddress) shown = m_link.filled() ? &m_link : m_alternate.filled() ? &m_alternate : &m_address;
  else shown = m_alternate.filled() ? &m_alternate : &m_link;
  m_shown = shown->present ? shown->text.c_str() : nullptr;
  int32_t w = 0, h = 0;
  m_textHeight = 0;
  const int32_t avail = m_width != kKVNoId ? m_width : automaticWidth();
  if (bitmapText()) {
    if (m_shown && *m_shown && m_fontManager) {
      KVRect size;
      m_fontManager->measureWrapped(m_shown, m_font, int16_t(avail), &size, nullptr, nullptr);
      w = size.width;
      // A negative height would wrap in the unsigned field: -1 would become 65535.
      m_textHeight = uint16_t(std::max<int16_t>(size.height, 0));
    }
  } else if (m_graphics) {
    m_graphics->setFont(0);
    h = m_graphics->fontHeight();
    if (m_width != kKVNoId) w = m_width;
    else if (m_shown) w = m_graphics->systemTextWidth(m_shown);
    m_graphics->restoreFont();
  }
  if (m_textHeight > h) h = m_textHeight;
  placeRect(w + 2 * m_inset, h + 2 * m_inset);
  invalidate();
}

KVStatus CKVFGadgetURL::openLink() {
  if (!m_hasAddress) return kKVOk;
  // The address comes from resources and saved state: it is checked before
  // it goes anywhere, and the command line is built in a bounded buffer.
  if (!KVFIsSafeAddress(m_address.text.c_str(), m_address.text.size()))
    return KVF_FAIL("kvf_gadget_url", kKVErrFormatRefused);
  // The copy loop has no bound of its own and relies on the check above: 7 characters of prefix
  // and at most 92 of address put the zero at index 99, the last one.
  char line[kCommandLineSize] = "http://";
  size_t n = std::strlen(line);
  for (char16_t c : m_address.text) line[n++] = char(c);
  line[n] = 0;
  if (KVOpenWebAddress(line) != kKVOk) return KVF_FAIL("kvf_gadget_url", kKVErrGeneral);
  return kKVOk;
}

int32_t CKVFGadgetURL::handleKey(uint32_t code, uint8_t isVirtual) {
  if (isVirtual && code == kKeyEnter) {
    (void)openLink();  // the link reports its own failure
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetURL::handlePen(int32_t action, int16_t x, int16_t y) {
  // Leaving the gadget cancels the press, so coming back and lifting the pen there opens nothing
  // without a new pen down.
  if (!containsPoint(x, y)) {
    if (m_pressed) {
      m_pressed = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  if (action == kPenDown) {
    m_pressed = 1;
    invalidate();
  } else if (action == kPenUp && m_pressed) {
    m_pressed = 0;
    invalidate();
    (void)openLink();  // the link reports its own failure
  }
  return kKVHandled;
}

void CKVFGadgetURL::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  if (bitmapText()) {
    if (!m_shown || !*m_shown || !m_fontManager) return;
    const std::u16string text = m_shown;
    const int32_t lineHeight = m_fontManager->getLineHeight(m_font);
    // Centres the block of lines: a height of 60 with 40 of text starts 10 below the top.
    int32_t y = rect.y + (rect.height - int32_t(m_textHeight)) / 2;
    size_t pos = 0;
    std::u16string line;
    while (pos < text.size()) {
      const int16_t n = m_fontManager->fitText(text.c_str() + pos, 0, rect.width, m_font, false);
      // Without this stop a width too small for one character would leave pos where it is and loop
      // forever.
      if (n <= 0) break;
      const size_t count = std::min(size_t(n), text.size() - pos);
      line.assign(text, pos, count);
      m_fontManager->drawText(line.c_str(), rect.x, int16_t(y), rect.width, int32_t(m_alignment), m_font, alpha);
      y += lineHeight;
      if (y > rect.y + rect.height || lineHeight <= 0) break;
      pos += count;
      // The one space or line feed at the break is dropped, so it does not start the next line; a
      // second one is kept.
      if (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\n')) ++pos;
    }
    return;
  }
  if (!m_shown) return;
  m_graphics->flushPipe();  // the link lies above what was queued before
  m_graphics->setFont(0);
  uint16_t colour = m_normalColour;
  if (m_pressed) colour = m_pressedColour;
  else if (m_focused && m_focusedColour != kKVNoId) colour = m_focusedColour;
  m_graphics->drawSystemText(m_shown, int16_t(rect.x + m_inset), int16_t(rect.y + m_inset), 0, uint8_t(colour));
  m_graphics->restoreFont();
}

void CKVFGadgetURL::drawFocus(const KVRect& rect, uint8_t alpha) {
  // A focused colour already marks the focus in draw(), so the base class's mark is used just when
  // there is none.
  if (m_focusedColour == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

KVStatus CKVFGadgetURL::serialize(KVFStream& stream) {
  // This order is the stored order; changing it would misread existing streams.
  Text* texts[3] = {&m_link, &m_address, &m_alternate};
  for (Text* t : texts) {
    std::u16string read;
    const KVStatus st = KVFSerializeGadgetText(stream, t->present ? &t->text : nullptr, read);
    if (st < 0) return KVF_FAIL("kvf_gadget_url", st);
    // A text that was read goes through setOne() so that the shown text and size follow. Writing
    // hands each present text back to itself, the case for which setOne() copies first.
    if (st == 1) setOne(*t, read.c_str());
    else if (!KVFStreamReads(stream)) setOne(*t, t->present ? t->text.c_str() : nullptr);
  }
  return kKVOk;
}
