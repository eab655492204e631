// A value from 0 to 100 set with a knob that slides along a track: the left
// and right keys move it by a step, the pen sets it from its position; every
// change sends a slider event with the new value.
#pragma once
#include <cstdint>
#include "framework/kvf_gadget.h"

class CKVFGadgetSliderbar : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtSdrbr";

  CKVFGadgetSliderbar();
  explicit CKVFGadgetSliderbar(CKVFObject* parent);
  ~CKVFGadgetSliderbar() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  // Clamped to 0..100; no event.
  void setValue(uint32_t value) override;
  void setText(const char16_t*) override {}
  void replaceText(const char16_t*, const char16_t*) override {}

  void setSignedValue(int32_t value);
  void fireChanged();

 private:
  uint16_t m_track = kKVNoId, m_focusedTrack = kKVNoId, m_knob = kKVNoId;
  uint8_t m_alpha = 255, m_focusedAlpha = 255;
  uint8_t m_step = 25;
};

CKVFObject* CreateGadgetSliderbar();
