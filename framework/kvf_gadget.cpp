/*
 * Holds the behaviour the gadget kinds share: finding the form and the services among the
 * ancestors, resolving positions, keeping text and focus, and marking screen areas for redrawing.
 * A kind calls the base init() first, then takeCommon(), and from its layout() the base layout()
 * before placeRect(), which needs the resolved x and y values. The rectangle is kept in form
 * coordinates; screenRect() adds the content origin for render(), invalidate() and isDirty().
 */
#include "framework/kvf_gadget.h"

#include "framework/kvf_application.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"

CKVFGadget::CKVFGadget() { setTypeId(kKVFTypeGadget, this); }

CKVFGadget::CKVFGadget(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kKVFTypeGadget, this); }

CKVFGadget::~CKVFGadget() = default;

void CKVFGadget::drawFocus(const KVRect& rect, uint8_t) {
  if (m_graphics && m_graphics->rectNeedsRedraw(rect)) m_graphics->fillRect(rect, 0, m_focusAlpha, m_focusColour);
}

// The gadget must already hang under its form and application, since both are looked up through
// its ancestors.
KVStatus CKVFGadget::init(const GadgetDefinition&) {
  m_form = static_cast<CKVFForm*>(findAncestor(kKVFTypeForm));
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (m_application) {
    m_graphics = m_application->graphics;
    m_fontManager = m_application->fontManager;
    m_resourceManager = m_application->resourceManager;
  }
  if (!m_form || !m_application || !m_graphics || !m_fontManager || !m_resourceManager)
    return KVF_FAIL("kvf_gadget", kKVErrMissingOwner);
  return kKVOk;
}

int32_t CKVFGadget::handleKey(uint32_t, uint8_t) { return kKVNotHandled; }
int32_t CKVFGadget::handlePen(int32_t, int16_t, int16_t) { return kKVNotHandled; }
int32_t CKVFGadget::handleText(const char16_t*) { return kKVNotHandled; }
void CKVFGadget::update() {}

// An anchored axis becomes the anchor's near edge, middle or far edge plus the offset: an anchor
// at x 20, 60 wide, with alignment 1 and offset 5 gives 20 + 30 + 5 = 55. The far edge is code 2
// across but 4 down. m_rect is not changed here; a kind computes it afterwards.
void CKVFGadget::layout() {
  invalidate();
  if (m_x.anchored) {
    KVRect a;
    if (m_form) m_form->getGadgetBounds(m_x.anchorId, a);
    int32_t point = a.x;
    if (m_x.anchorAlignment == 1) point = a.x + a.width / 2;
    else if (m_x.anchorAlignment == 2) point = a.x + a.width;
    m_x.value = int16_t(m_x.offset + point);
  }
  if (m_y.anchored) {
    KVRect a;
    if (m_form) m_form->getGadgetBounds(m_y.anchorId, a);
    int32_t point = a.y;
    if (m_y.anchorAlignment == 1) point = a.y + a.height / 2;
    else if (m_y.anchorAlignment == 4) point = a.y + a.height;
    m_y.value = int16_t(m_y.offset + point);
  }
  invalidate();
}

bool CKVFGadget::canFocus() { return true; }

void CKVFGadget::setValue(uint32_t value) {
  m_value = value;
  invalidate();
}

uint32_t CKVFGadget::getValue() { return m_value; }

void CKVFGadget::setText(const char16_t* text) {
  if (!text) {
    m_text.clear();
    m_hasText = false;
    return;
  }
  m_text = text;
  m_hasText = true;
}

const char16_t* CKVFGadget::getText() { return m_hasText ? m_text.c_str() : nullptr; }

void CKVFGadget::replaceText(const char16_t* token, const char16_t* value) {
  // An empty token would match at the start of the text, so it is refused. Just the first match is
  // replaced, and a null value removes it.
  if (!m_hasText || !token || !*token) return;
  const size_t at = m_text.find(token);
  if (at == std::u16string::npos) return;
  m_text.replace(at, std::char_traits<char16_t>::length(token), value ? value : u"");
}

KVRect CKVFGadget::screenRect() const {
  KVRect r = m_rect;
  if (m_form) {
    const KVRect& c = m_form->getContentRect();
    r.x = int16_t(r.x + c.x);
    r.y = int16_t(r.y + c.y);
  }
  return r;
}

void CKVFGadget::render(uint8_t alpha) {
  const KVRect r = screenRect();
  // The highlight goes first so that the gadget's own drawing lies over it.
  if (m_focused) drawFocus(r, alpha);
  draw(r, alpha);
}

void CKVFGadget::invalidate() {
  if (m_graphics) m_graphics->invalidateRect(screenRect());
}

bool CKVFGadget::isDirty() { return m_graphics && m_graphics->rectNeedsRedraw(screenRect()); }

void CKVFGadget::setFocus(uint8_t flag) {
  if (flag && m_form) {
    FormEvent e;
    e.type = kFormEventFocusChanged;
    e.parameter = m_id;
    // The event goes out before m_focused changes, so hasFocus() still gives the old state while
    // the form handles it.
    m_form->onFormEvent(e);
  }
  invalidate();
  m_focused = flag;
}

uint16_t CKVFGadget::getNeighbour(int direction) const {
  return (direction >= 0 && direction < 4) ? m_neighbours[direction] : kKVNoId;
}

void CKVFGadget::setNeighbour(int direction, uint16_t id) {
  if (direction >= 0 && direction < 4) m_neighbours[direction] = id;
}

void CKVFGadget::setPlacement(const GadgetPlacement& x, const GadgetPlacement& y) {
  invalidate();
  m_x = x;
  m_y = y;
  layout();
}

// Splices the removed gadget out of the links: if down leads to it and its own down leads to 7,
// down now leads to 7. An anchor on it passes to its own anchor, with this gadget's offset and
// alignment kept. m_rect stays as it is until the next layout().
void CKVFGadget::onGadgetRemoved(uint16_t removedId, const uint16_t removedNeighbours[4],
                                 const GadgetPlacement& removedX, const GadgetPlacement& removedY) {
  for (int d = 0; d < 4; ++d)
    if (m_neighbours[d] == removedId) m_neighbours[d] = removedNeighbours[d];
  auto repair = [&](GadgetPlacement& p, const GadgetPlacement& removed) {
    if (!p.anchored || p.anchorId != removedId) return;
    if (removed.anchored) {
      p.anchorId = removed.anchorId;
    } else {
      p.value = 0;
      p.anchored = 0;
    }
  };
  repair(m_x, removedX);
  repair(m_y, removedY);
}

void CKVFGadget::takeCommon(const GadgetDefinition& d, bool focusAndNeighbours) {
  m_id = d.id;
  m_x = d.x;
  m_y = d.y;
  m_alignment = d.alignment;
  if (focusAndNeighbours) {
    m_inset = d.inset;
    m_focusColour = d.focusColour;
    m_focusAlpha = d.focusAlpha;
    for (int i = 0; i < 4; ++i) m_neighbours[i] = d.neighbours[i];
  }
}

uint8_t CKVFGadget::blendAlpha(uint8_t fade, uint8_t alpha) {
  // 255 is neutral on either side: fade 255 with alpha 127 gives 127, while fade 100 with alpha
  // 127 gives -28 and is cut to 0.
  const int v = int(fade) + int(alpha) - 255;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

void CKVFGadget::placeRect(int32_t width, int32_t height) {
  m_rect.width = int16_t(width);
  m_rect.height = int16_t(height);
  if (m_alignment == 1) m_rect.x = int16_t(m_x.value - width / 2);
  else if (m_alignment == 2) m_rect.x = int16_t(m_x.value - width);
  else m_rect.x = m_x.value;
  m_rect.y = m_y.value;
}

void CKVFGadget::setTextFromString(uint32_t stringId) {
  std::u16string text;
  setText(KVFLoadGadgetString(uint16_t(stringId), text) ? text.c_str() : nullptr);
}

void CKVFGadget::readPictureSets(const GadgetDefinition& d, uint16_t images[3][3], uint8_t alphas[3]) {
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 3; ++i) images[s][i] = d.u16(kBtnNormalLeft + s * 4 + i);
    alphas[s] = d.u8(kBtnNormalAlpha + s * 4);
  }
}

int32_t CKVFGadget::stripWidth(const uint16_t images[3], int32_t textWidth, bool caption) const {
  const int32_t leftW = m_graphics->blobWidth(images[0]);
  const int32_t midW = images[1] != kKVNoId ? m_graphics->blobWidth(images[1]) : 0;
  if (!caption || midW <= 0) return leftW;  // no middle tile to cover the text with
  // Rounds the text up to whole tiles: text 50 wide over tiles of 16 takes 4 of them, 64, plus
  // both caps.
  return (textWidth + midW - 1) / midW * midW + leftW + m_graphics->blobWidth(images[2]);
}

int32_t CKVFGadget::automaticWidth() const {
  const int32_t cw = m_form ? m_form->getContentRect().width : 0;
  const int32_t x = m_x.value;
  // In a content 240 wide, a centred x of 180 has 60 to the nearer edge, so the width becomes 120.
  int32_t w = (m_alignment == 2 || (m_alignment == 1 && x < cw / 2)) ? x : cw - x;
  if (m_alignment == 1) w *= 2;
  return w;
}

int32_t CKVFGadget::automaticHeight() const {
  int32_t extent = m_form ? m_form->getContentRect().height : 0;
  if (extent == 0 || (m_form && m_form->fitsHeight())) extent = m_graphics ? m_graphics->screenHeight() : 0;
  return extent - m_y.value;
}
