/*
 * Draws one picture, whose id sits in m_value; kKVNoId there means nothing is drawn. The
 * definition or setValue supplies the id, and layout sizes the rectangle from it. draw then
 * centres the picture in the rectangle it is given.
 */
#include "framework/kvf_gadget_graphic.h"

#include <new>

#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetGraphic::CKVFGadgetGraphic() {
  setName(kTypeName);
  m_value = kKVNoId;
}

CKVFGadgetGraphic::CKVFGadgetGraphic(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_value = kKVNoId;
}

CKVFGadgetGraphic::~CKVFGadgetGraphic() = default;

CKVFObject* CreateGadgetGraphic() { return new (std::nothrow) CKVFGadgetGraphic(); }

KVStatus CKVFGadgetGraphic::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return reportFailure("kvf_gadget_graphic", __LINE__, st);
  takeCommon(d, true);
  m_value = d.u16(kGfxImage);
  m_alpha = d.u8(kGfxAlpha);
  m_fixedWidth = d.u16(kGfxFixedWidth);
  m_fixedHeight = d.u16(kGfxFixedHeight);
  layout();
  return kKVOk;
}

void CKVFGadgetGraphic::setValue(uint32_t imageId) {
  // Invalidated on both sides of layout, because the new picture may give the rectangle another
  // size.
  invalidate();
  m_value = imageId;
  layout();
  invalidate();
}

void CKVFGadgetGraphic::layout() {
  CKVFGadget::layout();
  int32_t w = m_rect.width, h = m_rect.height;
  if (m_value != kKVNoId && m_graphics) {
    const uint16_t image = uint16_t(m_value);
    // A fixed size wins over the picture's own, each axis by itself.
    w = m_fixedWidth != kKVNoId ? m_fixedWidth : m_graphics->blobWidth(image);
    h = m_fixedHeight != kKVNoId ? m_fixedHeight : m_graphics->blobHeight(image);
  }
  placeRect(w, h);
}

void CKVFGadgetGraphic::draw(const KVRect& rect, uint8_t alpha) {
  if (m_value == kKVNoId || !m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  const uint16_t image = uint16_t(m_value);
  // In a rectangle 100 wide, a picture 40 wide starts 30 in from the left.
  const int32_t x = rect.x + (rect.width - int32_t(m_graphics->blobWidth(image))) / 2;
  const int32_t y = rect.y + (rect.height - int32_t(m_graphics->blobHeight(image))) / 2;
  m_graphics->drawBlob(image, int16_t(x), int16_t(y), 0, blendAlpha(alpha, m_alpha));
}

// Only the id is stored, so a reader must call layout afterwards, as the gadget handler does.
KVStatus CKVFGadgetGraphic::serialize(KVFStream& stream) {
  const KVStatus st = KVFSerializeU32(stream, &m_value, 1);
  if (st < 0) return reportFailure("kvf_gadget_graphic", __LINE__, st);
  return kKVOk;
}
