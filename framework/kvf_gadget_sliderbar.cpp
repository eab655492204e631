/*
 * Keeps a value from 0 to 100 and turns it into a knob position and back. Keys and pen both go
 * through setSignedValue, which clamps and invalidates, and then fireChanged, which tells the
 * form. setValue and serialize change the value without an event, so the form can set the slider
 * without being called back. The pen and draw both centre the track in the rectangle, and the two
 * calculations must stay in step for the knob to land under the pen.
 */
#include "framework/kvf_gadget_sliderbar.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetSliderbar::CKVFGadgetSliderbar() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetSliderbar::CKVFGadgetSliderbar(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetSliderbar::~CKVFGadgetSliderbar() = default;

CKVFObject* CreateGadgetSliderbar() { return new (std::nothrow) CKVFGadgetSliderbar(); }

KVStatus CKVFGadgetSliderbar::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return reportFailure("kvf_gadget_sliderbar", __LINE__, st);
  takeCommon(d, true);
  m_track = d.u16(kSldTrack);
  m_alpha = d.u8(kSldTrackAlpha);
  m_focusedTrack = d.u16(kSldFocusedTrack);
  m_focusedAlpha = d.u8(kSldFocusedTrackAlpha);
  m_knob = d.u16(kSldKnob);
  m_step = d.u8(kSldStep);
  // The size comes from the track and knob pictures, so these have to be read first.
  layout();
  return kKVOk;
}

void CKVFGadgetSliderbar::setSignedValue(int32_t v) {
  // The clamp lets callers pass a plain sum: 90 with a step of 25 gives 115 and is stored as 100,
  // and 10 less 25 is stored as 0.
  m_value = uint32_t(std::clamp<int32_t>(v, 0, 100));
  invalidate();
}

void CKVFGadgetSliderbar::setValue(uint32_t value) {
  // The value arrives as an unsigned word; a negative one was meant as below 0.
  setSignedValue(int32_t(value) < 0 ? 0 : int32_t(std::min<uint32_t>(value, 100)));
}

void CKVFGadgetSliderbar::fireChanged() {
  if (!m_form) return;
  GadgetEvent e;
  e.gadgetId = m_id;
  e.kind = kGadgetEventSlider;
  // The value fits the event's byte because it is held to 100 at most.
  e.sliderValue = uint8_t(m_value);
  m_form->onGadgetEvent(e);
}

int32_t CKVFGadgetSliderbar::handleKey(uint32_t code, uint8_t isVirtual) {
  if (!isVirtual || (code != kKeyLeft && code != kKeyRight)) return kKVNotHandled;
  const int32_t v = int32_t(m_value);
  setSignedValue(code == kKeyLeft ? v - m_step : v + m_step);
  // Sent even when the clamp left the value as it was, for example on the left key at 0.
  fireChanged();
  return kKVHandled;
}

int32_t CKVFGadgetSliderbar::handlePen(int32_t action, int16_t x, int16_t y) {
  if ((action != kPenDown && action != kPenUp && action != kPenMove) || !containsPoint(x, y)) return kKVNotHandled;
  const int32_t trackW = m_graphics ? m_graphics->blobWidth(m_track) : 0;
  if (trackW <= 0) return kKVHandled;  // no track to measure against: the value stays
  // The track's left edge as draw places it. In a rectangle 120 wide a track of 100 starts 10 in,
  // so a pen at 60 gives (60 - 10) * 100 / 100 = 50. Points beside the track give values below 0
  // or above 100, which the clamp brings to the ends.
  const int32_t left = m_rect.x + (m_rect.width - trackW) / 2;
  setSignedValue((x - left) * 100 / trackW);
  fireChanged();
  return kKVHandled;
}

void CKVFGadgetSliderbar::layout() {
  CKVFGadget::layout();
  int32_t w = 0, h = 0;
  if (m_graphics) {
    // The knob is centred on its value and hangs over the track by half its width at both ends, so
    // one whole knob width is added: a track of 100 and a knob of 20 need 120.
    w = m_graphics->blobWidth(m_track) + m_graphics->blobWidth(m_knob);
    h = std::max<int32_t>(m_graphics->blobHeight(m_track), m_graphics->blobHeight(m_knob));
  }
  placeRect(w + 2 * m_inset, h + 2 * m_inset);
}

void CKVFGadgetSliderbar::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  uint16_t track = m_track;
  uint8_t a = m_alpha;
  // The focused picture is optional; without it the normal track stays and drawFocus shows the
  // focus instead.
  if (m_focused && m_focusedTrack != kKVNoId) {
    track = m_focusedTrack;
    a = m_focusedAlpha;
  }
  a = blendAlpha(alpha, a);
  const int32_t tw = m_graphics->blobWidth(track), th = m_graphics->blobHeight(track);
  const int32_t tx = rect.x + (rect.width - tw) / 2;
  m_graphics->drawBlob(track, int16_t(tx), int16_t(rect.y + (rect.height - th) / 2), 0, a);
  const int32_t kw = m_graphics->blobWidth(m_knob), kh = m_graphics->blobHeight(m_knob);
  // Centres the knob on the value's point: at value 50 on a track of 100 with a knob 20 wide, it
  // starts 40 after the track's left edge.
  const int32_t kx = tx + int32_t(m_value) * tw / 100 - kw / 2;
  m_graphics->drawBlob(m_knob, int16_t(kx), int16_t(rect.y + (rect.height - kh) / 2), 0, a);
}

void CKVFGadgetSliderbar::drawFocus(const KVRect& rect, uint8_t alpha) {
  // With a focused track picture draw already shows the focus, so the base class mark is left out.
  if (m_focusedTrack == kKVNoId) CKVFGadget::drawFocus(rect, alpha);
}

KVStatus CKVFGadgetSliderbar::serialize(KVFStream& stream) {
  // Restored without an event; a stored value past 100 (damaged state) is
  // held at 100 so the knob stays on its track.
  const KVStatus st = KVFSerializeU32(stream, &m_value, 1);
  if (st < 0) return reportFailure("kvf_gadget_sliderbar", __LINE__, st);
  if (m_value > 100) m_value = 100;
  return kKVOk;
}
