/*
 * Sizes, draws and operates a push button. init() loads pictures, font and caption; a new caption
 * or fixed width set by a caller goes through relayout(), which leaves the rectangle, the line
 * count and the wrap width that draw() relies on. Pen and key input ends in firePressed(), which
 * tells the form. Pictures are optional: without a left cap in the normal set, the natural width
 * is that of the caption.
 */
#include "framework/kvf_gadget_button.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetButton::CKVFGadgetButton() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetButton::CKVFGadgetButton(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetButton::~CKVFGadgetButton() = default;

CKVFObject* CreateGadgetButton() { return new (std::nothrow) CKVFGadgetButton(); }

KVStatus CKVFGadgetButton::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_button", st);
  takeCommon(d, true);
  // Pictures, font and fixed width have to be in place before setText(), which already measures
  // with them; layout() then places the button again once its anchors are resolved.
  readPictureSets(d, m_images, m_alphas);
  m_font = d.u16(kBtnFont);
  m_fixedWidth = d.u16(kBtnFixedWidth);
  setText(d.text(kBtnCaption));
  layout();
  return kKVOk;
}

void CKVFGadgetButton::setValue(uint32_t stringId) { setTextFromString(stringId); }

void CKVFGadgetButton::setText(const char16_t* text) {
  CKVFGadget::setText(text);
  relayout();
  invalidate();
}

void CKVFGadgetButton::replaceText(const char16_t* token, const char16_t* value) {
  CKVFGadget::replaceText(token, value);
  relayout();
  invalidate();
}

void CKVFGadgetButton::setFixedWidth(uint16_t width) {
  // Marked both before and after, since narrowing the button bares part of its old rectangle.
  invalidate();
  m_fixedWidth = width;
  relayout();
  invalidate();
}

void CKVFGadgetButton::layout() {
  CKVFGadget::layout();
  relayout();
}

void CKVFGadgetButton::relayout() {
  int32_t w = 0, h = 0, textW = 0;
  const uint16_t* normal = m_images[kSetNormal];
  m_lineCount = 1;
  if (m_font != kKVNoId && m_fontManager) {
    h = m_fontManager->getLineHeight(m_font);
    if (hasLineBreak()) {
      // The room between the caps of the fixed width; without one the lines
      // break at their line feeds only.
      int32_t room = 0x7FFF;
      if (m_fixedWidth != kKVNoId && normal[0] != kKVNoId && m_graphics) {
        const int32_t caps = m_graphics->blobWidth(normal[0]) + m_graphics->blobWidth(normal[2]);
        // A fixed width of 100 with caps of 8 each leaves 84 for the text. One no wider than the
        // caps leaves the room at its limit, so only line feeds break the caption.
        if (m_fixedWidth > caps) room = m_fixedWidth - caps;
      }
      KVRect size{};
      int16_t lines = 0;
      m_fontManager->measureWrapped(m_text.c_str(), m_font, int16_t(room), &size, nullptr, &lines);
      textW = size.width;
      h = std::max<int32_t>(h, size.height);
      m_lineCount = lines;
      // Without a limited room the measured width is stored, so draw() centres the block as it was
      // measured.
      m_wrapWidth = int16_t(room == 0x7FFF ? textW : room);
    } else if (m_hasText) {
      textW = m_fontManager->getTextWidth(m_text.c_str(), m_font, 0xFFFF);
    }
  }
  if (normal[0] != kKVNoId && m_graphics) {
    w = stripWidth(normal, textW, hasCaption());
    h = std::max<int32_t>(h, m_graphics->blobHeight(normal[0]));
  } else {
    w = textW;
  }
  // The fixed width can widen the button but not cut it: against a natural width of 80, 60 is
  // ignored and 100 is used. The inset is added on both sides after that.
  if (m_fixedWidth != kKVNoId && m_fixedWidth > w) w = m_fixedWidth;
  placeRect(w + 2 * m_inset, h + 2 * m_inset);
}

void CKVFGadgetButton::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  int set = kSetNormal;
  // Pressed wins over focused, and a set without a left cap is passed over, which ends at the
  // normal set.
  if (m_pressed && m_images[kSetPressed][0] != kKVNoId) set = kSetPressed;
  else if (m_focused && m_images[kSetFocused][0] != kKVNoId) set = kSetFocused;
  const uint16_t* img = m_images[set];
  const uint8_t a = blendAlpha(alpha, m_alphas[set]);
  const int32_t x0 = rect.x + m_inset, y0 = rect.y + m_inset;
  // Without a left cap the tiles start at the inset: the strip's other
  // parts and the caption do not depend on it.
  int32_t leftW = 0;
  if (img[0] != kKVNoId) {
    m_graphics->drawBlob(img[0], int16_t(x0), int16_t(y0), 0, a);
    leftW = m_graphics->blobWidth(img[0]);
  }
  if (!hasCaption() || img[2] == kKVNoId) return;
  // Measured back from the right edge, so extra fixed width is filled with more tiles. The last
  // tile can run past this point, hence the cap is drawn after the tiles.
  const int32_t rightX = rect.x + rect.width - m_graphics->blobWidth(img[2]) - m_inset;
  const int32_t midW = img[1] != kKVNoId ? m_graphics->blobWidth(img[1]) : 0;
  if (midW > 0)
    for (int32_t x = x0 + leftW; x < rightX; x += midW)
      m_graphics->drawBlob(img[1], int16_t(x), int16_t(y0), 0, a);
  m_graphics->drawBlob(img[2], int16_t(rightX), int16_t(y0), 0, a);
  if (!m_fontManager) return;
  const int32_t lh = m_fontManager->getLineHeight(m_font);
  if (hasLineBreak()) {
    const int32_t blockH = m_lineCount * lh;
    m_fontManager->drawWrappedText(m_text.c_str(), int16_t(rect.x + (rect.width - m_wrapWidth) / 2),
                                   int16_t(rect.y + (rect.height - blockH) / 2), m_wrapWidth, int16_t(blockH), 1,
                                   m_font, a);
    return;
  }
  m_fontManager->drawText(m_text.c_str(), rect.x, int16_t(rect.y + (rect.height - lh) / 2), rect.width, 1, m_font,
                          a);
}

void CKVFGadgetButton::drawFocus(const KVRect& rect, uint8_t alpha) {
  // A focused image set shows the focus by itself.
  if (m_images[kSetFocused][0] == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

void CKVFGadgetButton::firePressed() {
  if (!m_form) return;
  GadgetEvent e;  // only the id and the kind carry anything for a button
  e.gadgetId = m_id;
  e.kind = kGadgetEventButton;
  m_form->onGadgetEvent(e);
}

int32_t CKVFGadgetButton::handleKey(uint32_t code, uint8_t isVirtual) {
  if (isVirtual && code == 13) {
    firePressed();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetButton::handlePen(int32_t action, int16_t x, int16_t y) {
  const bool in = x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y && y <= m_rect.y + m_rect.height;
  if (!in) {
    // A pen event outside cancels the press, so lifting the pen after a later return does not
    // fire.
    if (m_pressed) {
      m_pressed = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  if (action == 1) {
    m_pressed = 1;
    invalidate();
    return kKVHandled;
  }
  if (action == 0 && m_pressed) {
    // The press is cleared before the event, so a form that asks isPressed() while handling it
    // gets false.
    m_pressed = 0;
    invalidate();
    firePressed();
    return kKVHandled;
  }
  return kKVNotHandled;
}

KVStatus CKVFGadgetButton::serialize(KVFStream& stream) {
  // The width is read before the caption because setText() lays out with it. A result of 1 below
  // means that the local text holds a caption to take over.
  KVStatus st = KVFSerializeU16(stream, &m_fixedWidth, 1);
  if (st < 0) return KVF_FAIL("kvf_gadget_button", st);
  std::u16string text;
  st = KVFSerializeGadgetText(stream, m_hasText ? &m_text : nullptr, text);
  if (st < 0) return KVF_FAIL("kvf_gadget_button", st);
  if (st == 1) setText(text.c_str());
  else if (!KVFStreamReads(stream)) relayout();  // as setting the same caption again
  return kKVOk;
}
