// One image of the graphics service centred in its rectangle. The value is
// the image's blob id, so a form changes the picture through setValue.
#pragma once
#include <cstdint>
#include "framework/kvf_gadget.h"

class CKVFGadgetGraphic : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtGrphc";

  CKVFGadgetGraphic();
  explicit CKVFGadgetGraphic(CKVFObject* parent);
  ~CKVFGadgetGraphic() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  void layout() override;
  void setValue(uint32_t imageId) override;
  void setText(const char16_t*) override {}
  void replaceText(const char16_t*, const char16_t*) override {}

 private:
  uint16_t m_fixedWidth = kKVNoId;
  uint16_t m_fixedHeight = kKVNoId;
  uint8_t m_alpha = 255;
};

CKVFObject* CreateGadgetGraphic();
