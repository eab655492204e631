/*
 * Measures a text once and draws it line by line from that result. Every change of text or font
 * goes through relayout, which wraps the text, sets the rectangle and stores the text height and
 * longest line; draw relies on those stored values and breaks the lines again with fitText. A line
 * length of 0 tells draw that there is nothing to show.
 */
#include "framework/kvf_gadget_label.h"

#include <new>

#include "core/kv_resource.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetLabel::CKVFGadgetLabel() { setName(kTypeName); }

CKVFGadgetLabel::CKVFGadgetLabel(CKVFObject* parent) : CKVFGadget(parent) { setName(kTypeName); }

CKVFGadgetLabel::~CKVFGadgetLabel() = default;

CKVFObject* CreateGadgetLabel() { return new (std::nothrow) CKVFGadgetLabel(); }

KVStatus CKVFGadgetLabel::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_label", st);
  takeCommon(d, false);
  m_fixedWidth = d.u16(kLblFixedWidth);
  m_fixedHeight = d.u16(kLblFixedHeight);
  m_font = d.u16(kLblFont);
  setText(d.text(kLblText));
  // setText has measured already, but only layout runs the base class's step first, so the text is
  // measured again from the coordinates that step leaves.
  layout();
  return kKVOk;
}

void CKVFGadgetLabel::setValue(uint32_t stringId) { setTextFromString(stringId); }

void CKVFGadgetLabel::setText(const char16_t* text) {
  // Invalidated before and after, because relayout can move or shrink the rectangle: the old area
  // needs repainting as well as the new one.
  invalidate();
  CKVFGadget::setText(text);
  relayout();
  invalidate();
}

void CKVFGadgetLabel::replaceText(const char16_t* token, const char16_t* value) {
  invalidate();
  CKVFGadget::replaceText(token, value);
  relayout();
  invalidate();
}

void CKVFGadgetLabel::setFont(uint16_t fontId) {
  invalidate();
  m_font = fontId;
  relayout();
  invalidate();
}

void CKVFGadgetLabel::layout() {
  CKVFGadget::layout();
  relayout();
}

void CKVFGadgetLabel::relayout() {
  int32_t w = m_fixedWidth, h = m_fixedHeight;
  const int32_t cw = m_form ? m_form->getContentRect().width : 0;
  if (m_fixedHeight == kKVNoId) {
    int32_t extent = m_form ? m_form->getContentRect().height : 0;
    if (extent == 0 || (m_form && m_form->fitsHeight())) extent = m_graphics ? m_graphics->screenHeight() : 0;
    h = extent - m_y.value;
  }
  if (m_fixedWidth == kKVNoId) {
    const int32_t x = m_x.value;
    // Without a fixed width the text wraps at the widest span its anchor allows. Centred in a
    // content width of 240, x = 100 gives 200 and x = 180 gives 2 * 60 = 120, so neither side
    // overruns.
    if (m_alignment == 2) w = x;
    else if (m_alignment == 1) w = x < cw / 2 ? 2 * x : 2 * (cw - x);
    else w = cw - x;
  }
  m_lineLength = 0;
  m_line.clear();
  if (!m_hasText || m_text.empty() || !m_fontManager) {
    h = 0;
    m_textHeight = 0;
  } else {
    KVRect size;
    int16_t longest = 0;
    m_fontManager->measureWrapped(m_text.c_str(), m_font, int16_t(w), &size, &longest, nullptr);
    // The wrap width, fixed or not, is replaced by the measured width, and the rectangle is placed
    // from that.
    w = size.width;
    int32_t th = size.height;
    m_lineLength = uint16_t(longest + 1);
    m_line.reserve(m_lineLength);
    if (th > h) th = h;
    // The limit h is negative when y lies below the usable height, so the height is raised to 0
    // before the unsigned cast.
    if (th < 0) th = 0;
    m_textHeight = uint16_t(th);
    if (m_fixedHeight == kKVNoId) h = m_textHeight;
  }
  m_rect.width = int16_t(w);
  m_rect.height = int16_t(h);
  if (m_alignment == 1) m_rect.x = int16_t(m_x.value - w / 2);
  else if (m_alignment == 2) m_rect.x = int16_t(m_x.value - w);
  else m_rect.x = m_x.value;
  m_rect.y = m_y.value;
}

void CKVFGadgetLabel::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_hasText || m_text.empty() || m_lineLength == 0 || !m_fontManager) return;
  int32_t top = rect.y + (rect.height - int32_t(m_textHeight)) / 2;
  const int32_t bottom = rect.y + rect.height;
  const int32_t lineHeight = m_fontManager->getLineHeight(m_font);
  size_t pos = 0;
  const size_t length = m_text.size();
  while (pos < length) {
    const int16_t n = m_fontManager->fitText(m_text.c_str() + pos, 0, rect.width, m_font, false);
    // A count of 0 would leave pos where it is and could loop for ever.
    if (n <= 0) break;
    const size_t count = std::min(size_t(n), length - pos);
    m_line.assign(m_text, pos, count);
    m_fontManager->drawText(m_line.c_str(), rect.x, int16_t(top), rect.width, int32_t(m_alignment), m_font, alpha);
    top += lineHeight;
    // A text taller than a fixed height stops at the last line that fits whole.
    if (top + lineHeight > bottom) break;
    pos += count;
    while (pos < length && m_text[pos] == u' ') ++pos;
    // Only one line feed is skipped, so a second in a row is left for the next fitText call.
    if (pos < length && m_text[pos] == u'\n') ++pos;
  }
}

KVStatus CKVFGadgetLabel::serialize(KVFStream& stream) {
  std::u16string text;
  const KVStatus st = KVFSerializeGadgetText(stream, m_hasText ? &m_text : nullptr, text);
  if (st < 0) return KVF_FAIL("kvf_gadget_label", st);
  // Status 1 brings a text to apply; setText also measures it.
  if (st == 1) setText(text.c_str());
  else if (!KVFStreamReads(stream)) relayout();  // as setting the same text again
  return kKVOk;
}
