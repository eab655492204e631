/*
 * Steps a value round from 0 to a maximum and shows a caption between two arrows. Keys and pen end
 * in previous or next, which store the new value and fire an event to the form. Neither step
 * redraws: the new caption arrives through setText, which lays the gadget out again and
 * invalidates it. The pictures come in normal, pressed and focused sets of left, middle and right
 * parts, and the normal set alone decides the size and the areas that take the pen.
 */
#include "framework/kvf_gadget_spinner.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetSpinner::CKVFGadgetSpinner() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetSpinner::CKVFGadgetSpinner(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetSpinner::~CKVFGadgetSpinner() = default;

CKVFObject* CreateGadgetSpinner() { return new (std::nothrow) CKVFGadgetSpinner(); }

KVStatus CKVFGadgetSpinner::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_spinner", st);
  takeCommon(d, true);
  readPictureSets(d, m_images, m_alphas);
  m_font = d.u16(kBtnFont);
  m_fixedWidth = d.u16(kBtnFixedWidth);
  m_maximum = d.u8(kSpinMaxValue);
  // Pictures, font and fixed width must be in place before this, since setText lays the gadget out
  // from them.
  setText(d.text(kBtnCaption));
  layout();
  return kKVOk;
}

void CKVFGadgetSpinner::setText(const char16_t* text) {
  CKVFGadget::setText(text);
  relayout();
  invalidate();
}

void CKVFGadgetSpinner::replaceText(const char16_t* token, const char16_t* value) {
  CKVFGadget::replaceText(token, value);
  relayout();
  invalidate();
}

void CKVFGadgetSpinner::layout() {
  CKVFGadget::layout();
  relayout();
}

void CKVFGadgetSpinner::relayout() {
  int32_t w = 0, h = 0, textW = 0;
  if (m_font != kKVNoId && m_fontManager) {
    h = m_fontManager->getLineHeight(m_font);
    if (m_hasText) textW = m_fontManager->getTextWidth(m_text.c_str(), m_font, 0xFFFF);
  }
  const uint16_t* normal = m_images[kNormal];
  if (normal[0] != kKVNoId && m_graphics) {
    w = stripWidth(normal, textW, hasCaption());
    h = std::max<int32_t>(h, m_graphics->blobHeight(normal[0]));
  }
  // The fixed width can only widen the strip: a natural width of 80 becomes 100 with a setting of
  // 100, but stays 80 with a setting of 60. kKVNoId means no setting and must not be taken for a
  // width.
  if (m_fixedWidth != kKVNoId && m_fixedWidth > w) w = m_fixedWidth;
  placeRect(w + 2 * m_inset, h + 2 * m_inset);
}

void CKVFGadgetSpinner::fire() {
  // Without a form the value still steps, but nobody is told.
  if (!m_form) return;
  GadgetEvent e;
  e.gadgetId = m_id;
  e.kind = kGadgetEventSpinner;
  e.spinnerValue = uint8_t(m_value);
  m_form->onGadgetEvent(e);
}

void CKVFGadgetSpinner::previous() {
  // Signed, so stepping down from 0 wraps to the maximum instead of to 2^32 - 1.
  int32_t v = int32_t(std::min<uint32_t>(m_value, 0x7FFFFFFF)) - 1;
  if (v < 0) v = m_maximum;
  m_value = uint32_t(v);
  fire();
}

void CKVFGadgetSpinner::next() {
  uint32_t v = m_value + 1;
  // With a maximum of 4, stepping from 4 gives 5 and wraps to 0. A value set beyond the maximum
  // also returns to 0 here.
  if (v > m_maximum || v == 0) v = 0;
  m_value = v;
  fire();
}

int32_t CKVFGadgetSpinner::handleKey(uint32_t code, uint8_t isVirtual) {
  if (!isVirtual) return kKVNotHandled;
  if (code == kKeyLeft) previous();
  else if (code == kKeyRight) next();
  else return kKVNotHandled;
  return kKVHandled;
}

// An arrow is armed by the pen going down on it and steps only when the pen lifts on the same
// arrow. Down on the left and up on the right does nothing but release: m_rightPressed is not set,
// so control falls through to the last test.
int32_t CKVFGadgetSpinner::handlePen(int32_t action, int16_t x, int16_t y) {
  const uint16_t* normal = m_images[kNormal];
  const bool inHeight = y >= m_rect.y && y <= m_rect.y + m_rect.height;
  const int32_t leftW = m_graphics && normal[0] != kKVNoId ? m_graphics->blobWidth(normal[0]) : 0;
  const int32_t rightW = m_graphics && normal[2] != kKVNoId ? m_graphics->blobWidth(normal[2]) : 0;
  const int32_t right = m_rect.x + m_rect.width;
  if (inHeight && normal[0] != kKVNoId && x >= m_rect.x && x <= m_rect.x + leftW) {
    if (action == kPenDown) {
      m_leftPressed = 1;
      m_rightPressed = 0;
      invalidate();
      return kKVHandled;
    }
    if (action == kPenUp && m_leftPressed) {
      // Released before the step, so the form's event handler already finds no arrow pressed.
      m_leftPressed = m_rightPressed = 0;
      invalidate();
      previous();
      return kKVHandled;
    }
  } else if (inHeight && normal[2] != kKVNoId && x >= right - rightW && x <= right) {
    if (action == kPenDown) {
      m_rightPressed = 1;
      m_leftPressed = 0;
      invalidate();
      return kKVHandled;
    }
    if (action == kPenUp && m_rightPressed) {
      m_leftPressed = m_rightPressed = 0;
      invalidate();
      next();
      return kKVHandled;
    }
  }
  // The pen was lifted away from the armed arrow: release it without a step, and answer not
  // handled.
  if (action == kPenUp && (m_leftPressed || m_rightPressed)) {
    m_leftPressed = m_rightPressed = 0;
    invalidate();
  }
  return kKVNotHandled;
}

void CKVFGadgetSpinner::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  // The set used for the parts that are not pressed; it falls back to normal when there is no
  // focused left picture.
  const int base = (m_focused && m_images[kFocused][0] != kKVNoId) ? kFocused : kNormal;
  uint16_t img[3] = {m_images[kNormal][0], m_images[kNormal][1], m_images[kNormal][2]};
  uint8_t setAlpha = m_alphas[kNormal];
  // Only the held arrow takes its pressed picture, while the other two parts stay in the base set.
  // The pressed alpha then applies to the whole strip, caption included.
  if (m_leftPressed && m_images[kPressed][0] != kKVNoId) {
    img[0] = m_images[kPressed][0];
    img[1] = m_images[base][1];
    img[2] = m_images[base][2];
    setAlpha = m_alphas[kPressed];
  } else if (m_rightPressed && m_images[kPressed][2] != kKVNoId) {
    img[0] = m_images[base][0];
    img[1] = m_images[base][1];
    img[2] = m_images[kPressed][2];
    setAlpha = m_alphas[kPressed];
  } else if (base == kFocused) {
    for (int i = 0; i < 3; ++i) img[i] = m_images[kFocused][i];
    setAlpha = m_alphas[kFocused];
  }
  const uint8_t a = blendAlpha(alpha, setAlpha);
  const int32_t x0 = rect.x + m_inset, y0 = rect.y + m_inset;
  if (img[0] != kKVNoId) m_graphics->drawBlob(img[0], int16_t(x0), int16_t(y0), 0, a);
  // Without a caption or a right picture, the left picture is all that is shown.
  if (!hasCaption() || img[2] == kKVNoId) return;
  const int32_t rightX = rect.x + rect.width - m_graphics->blobWidth(img[2]) - m_inset;
  const int32_t midW = img[1] != kKVNoId ? m_graphics->blobWidth(img[1]) : 0;
  // The middle picture is tiled up to the right arrow, and the test for a width above 0 keeps the
  // loop from running forever. With a left part of 20, a middle of 30 and the right arrow at 100,
  // tiles start at 20, 50 and 80; the last reaches 110, and the right arrow is drawn afterwards
  // over the overlap.
  if (midW > 0)
    for (int32_t x = x0 + (img[0] != kKVNoId ? m_graphics->blobWidth(img[0]) : 0); x < rightX; x += midW)
      m_graphics->drawBlob(img[1], int16_t(x), int16_t(y0), 0, a);
  m_graphics->drawBlob(img[2], int16_t(rightX), int16_t(y0), 0, a);
  if (m_fontManager) {
    const int32_t lh = m_fontManager->getLineHeight(m_font);
    m_fontManager->drawText(m_text.c_str(), rect.x, int16_t(rect.y + (rect.height - lh) / 2), rect.width, 1, m_font, a);
  }
}

void CKVFGadgetSpinner::drawFocus(const KVRect& rect, uint8_t alpha) {
  // The base class mark is needed only when no focused picture shows the focus.
  if (m_images[kFocused][0] == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

// Handles both directions with the same calls, so their order is the stored format: fixed width,
// character count, maximum, characters. The value and the pictures are not part of it.
KVStatus CKVFGadgetSpinner::serialize(KVFStream& stream) {
  KVStatus st = KVFSerializeU16(stream, &m_fixedWidth, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_spinner", st);
  // The count comes before the maximum and the characters after it.
  const bool reading = KVFStreamReads(stream);
  uint16_t count = 0;
  // The count includes the closing 0, so "Low" is stored as 4 characters, and a count of 0 means
  // no text at all. It is capped to what 16 bits can hold.
  if (!reading && m_hasText) count = uint16_t(std::min<size_t>(m_text.size() + 1, 0xFFFF));
  st = KVFSerializeU16(stream, &count, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &m_maximum, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_spinner", st);
  if (count == 0) return kKVOk;
  // Checked before the buffer is filled, at two bytes a character. The position is compared first
  // because size - position would otherwise go below zero. On failure the position still moves
  // past the announced characters.
  if (reading && (stream.position > stream.size || uint32_t(count) * 2 > stream.size - stream.position)) {
    stream.position += uint32_t(count) * 2;
    return KVF_FAIL("kvf_gadget_spinner", kKVErrStreamOverrun);
  }
  std::u16string buffer(count, u'\0');
  // Copies at most count - 1 characters, so the last one in the buffer stays 0 even when a long
  // text is cut.
  if (!reading) buffer.replace(0, count - 1, m_text, 0, count - 1);
  st = KVFSerializeWChars(stream, count, buffer.data());
  if (st < 0) return KVF_FAIL("kvf_gadget_spinner", st);
  // The text ends at its first 0 character, inside the buffer.
  const size_t end = buffer.find(u'\0');
  buffer.resize(end == std::u16string::npos ? buffer.size() : end);
  // Going through setText also lays the gadget out again, so a restored fixed width takes effect
  // with the caption.
  setText(buffer.c_str());
  return kKVOk;
}
