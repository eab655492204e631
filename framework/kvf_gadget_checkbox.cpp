/*
 * Keeps a two-state value beside a caption, either on its own or as one of a radio group in the
 * form. Enter or a tap leads to toggle(), which changes the value and reports it to the form.
 * relayout() turns pictures, caption, fixed sizes and alignment into the rectangle and the offsets
 * of box and caption inside it; draw() uses these and only splits the caption into lines itself.
 */
#include "framework/kvf_gadget_checkbox.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetCheckbox::CKVFGadgetCheckbox() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetCheckbox::CKVFGadgetCheckbox(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetCheckbox::~CKVFGadgetCheckbox() = default;

CKVFObject* CreateGadgetCheckbox() { return new (std::nothrow) CKVFGadgetCheckbox(); }

KVStatus CKVFGadgetCheckbox::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_checkbox", st);
  takeCommon(d, true);
  m_radioGroup = d.u16(kChkGroup);
  // The order matters: draw() picks the first or second pair by focus and then the picture by
  // value, so a checked, focused box uses index 3.
  m_images[0] = d.u16(kChkUnchecked);
  m_images[1] = d.u16(kChkChecked);
  m_images[2] = d.u16(kChkFocusedUnchecked);
  m_images[3] = d.u16(kChkFocusedChecked);
  m_alpha = d.u8(kChkAlpha);
  m_focusedAlpha = d.u8(kChkFocusedAlpha);
  m_gap = d.u16(kChkGap);
  m_fixedWidth = d.u16(kChkFixedWidth);
  m_fixedHeight = d.u16(kChkFixedHeight);
  m_font = d.u16(kChkFont);
  setText(d.text(kChkCaption));
  layout();
  return kKVOk;
}

void CKVFGadgetCheckbox::toggle() {
  // A box without a group flips, with any nonzero value going to 0. One in a group can only be
  // turned on; choosing it again changes nothing but still sends the event.
  if (m_radioGroup == kKVNoId) {
    m_value = m_value == 0 ? 1 : 0;
    invalidate();
  } else if (m_value == 0) {
    if (m_form) m_form->selectInGroup(m_radioGroup, m_id);
    else m_value = 1;
    invalidate();
  }
  if (!m_form) return;
  GadgetEvent e;
  e.gadgetId = m_id;
  e.kind = kGadgetEventCheckbox;
  e.checkboxGroup = m_radioGroup;
  e.checkboxValue = uint8_t(m_value);
  m_form->onGadgetEvent(e);
}

void CKVFGadgetCheckbox::setText(const char16_t* text) {
  CKVFGadget::setText(text);
  relayout();
  invalidate();
}

void CKVFGadgetCheckbox::replaceText(const char16_t* token, const char16_t* value) {
  CKVFGadget::replaceText(token, value);
  relayout();
  invalidate();
}

void CKVFGadgetCheckbox::layout() {
  CKVFGadget::layout();
  relayout();
}

void CKVFGadgetCheckbox::relayout() {
  invalidate();
  const int32_t boxW = m_graphics ? m_graphics->blobWidth(m_images[0]) : 0;
  const int32_t boxH = m_graphics ? m_graphics->blobHeight(m_images[0]) : 0;
  m_captionX = 0;
  m_boxX = int16_t(m_inset);
  int32_t w = boxW;
  int32_t h = m_fixedHeight != kKVNoId ? m_fixedHeight : boxH;
  m_captionW = m_captionH = 0;
  m_lineLength = 0;
  m_line.clear();
  if (m_hasText && !m_text.empty() && m_fontManager) {
    int32_t avail = m_fixedWidth;
    if (m_fixedWidth == kKVNoId) {
      const int32_t cw = m_form ? m_form->getContentRect().width : 0;
      const int32_t x = m_x.value;
      if (m_alignment == 2) avail = x;
      else if (m_alignment == 1) avail = x < cw / 2 ? x : cw - x;
      else avail = cw - x;
    }
    KVRect size;
    int16_t longest = 0;
    // With content 240 wide, a left-aligned x of 10, a box of 16 and a gap of 4, the caption may
    // take 240 - 10 - 16 - 4 = 210.
    m_fontManager->measureWrapped(m_text.c_str(), m_font, int16_t(avail - boxW - m_gap), &size, &longest, nullptr);
    int32_t ch = size.height;
    if (m_fixedHeight != kKVNoId && int32_t(m_fixedHeight) < ch) ch = m_fixedHeight;
    if (ch > h) h = ch;
    m_captionW = size.width;
    m_captionH = int16_t(ch);
    m_captionX = int16_t(boxW + m_inset + m_gap);
    // The added one keeps this above zero once a caption has been laid out, which draw() tests
    // for.
    m_lineLength = uint16_t(longest + 1);
    m_line.reserve(m_lineLength);
    w = boxW + m_captionW + m_gap;
  }
  w += 2 * m_inset;
  h += 2 * m_inset;
  // Both parts are centred in the height: box 16, caption 36 and inset 2 give 40, so the box
  // starts at 12 and the caption at 2.
  m_boxY = int16_t((h - boxH) / 2);
  m_captionY = int16_t((h - m_captionH) / 2);
  placeRect(w, h);
  invalidate();
}

void CKVFGadgetCheckbox::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  const bool focusedSet = m_focused && m_images[2] != kKVNoId;
  const uint16_t* pair = focusedSet ? m_images + 2 : m_images;
  const uint8_t a = blendAlpha(alpha, focusedSet ? m_focusedAlpha : m_alpha);
  m_graphics->drawBlob(pair[m_value != 0 ? 1 : 0], int16_t(rect.x + m_boxX), int16_t(rect.y + m_boxY), 0, a);
  if (!m_hasText || m_text.empty() || m_lineLength == 0 || !m_fontManager) return;
  const int32_t lineHeight = m_fontManager->getLineHeight(m_font);
  const int32_t bottom = rect.y + rect.height;
  int32_t top = rect.y + m_captionY;
  size_t pos = 0;
  const size_t length = m_text.size();
  while (pos < length) {
    const int16_t n = m_fontManager->fitText(m_text.c_str() + pos, 0, m_captionW, m_font, false);
    if (n <= 0) break;
    const size_t count = std::min(size_t(n), length - pos);
    m_line.assign(m_text, pos, count);
    m_fontManager->drawText(m_line.c_str(), int16_t(rect.x + m_captionX), int16_t(top), m_captionW, 0, m_font, a);
    top += lineHeight;
    // Lines that would start below the rectangle are left out, which is how a fixed height
    // shortens a long caption.
    if (top > bottom || lineHeight <= 0) break;
    // Spaces at the break are skipped so that the next line starts flush, and after them a single
    // line feed.
    pos += count;
    while (pos < length && m_text[pos] == u' ') ++pos;
    if (pos < length && m_text[pos] == u'\n') ++pos;
  }
}

void CKVFGadgetCheckbox::drawFocus(const KVRect& rect, uint8_t alpha) {
  if (m_images[2] == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

int32_t CKVFGadgetCheckbox::handleKey(uint32_t code, uint8_t isVirtual) {
  if (isVirtual && code == kKeyEnter) {
    toggle();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetCheckbox::handlePen(int32_t action, int16_t x, int16_t y) {
  // No picture shows the press here, so nothing is invalidated for it. Inside the rectangle every
  // action counts as handled, moves included.
  if (!containsPoint(x, y)) {
    m_pressed = 0;
    return kKVNotHandled;
  }
  if (action == kPenDown) {
    m_pressed = 1;
  } else if (action == kPenUp && m_pressed) {
    m_pressed = 0;
    toggle();
  }
  return kKVHandled;
}

KVStatus CKVFGadgetCheckbox::serialize(KVFStream& stream) {
  // Restoring writes the value directly: no event is sent and the radio group is not asked, so
  // each box of a group comes back with its own saved value.
  KVStatus st = KVFSerializeU32(stream, &m_value, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_checkbox", st);
  std::u16string text;
  st = KVFSerializeGadgetText(stream, m_hasText ? &m_text : nullptr, text);
  if (st < 0) return KVF_FAIL("kvf_gadget_checkbox", st);
  if (st == 1) setText(text.c_str());
  else if (!KVFStreamReads(stream)) relayout();  // as setting the same caption again
  return kKVOk;
}
