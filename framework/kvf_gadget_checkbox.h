// A check box or, in a radio group, a radio button: a box image for the
// unchecked or checked state followed by a word-wrapped caption. A tap or
// Enter toggles it (a radio button selects itself in its group) and sends a
// checkbox event with the group and the new state.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget.h"

class CKVFGadgetCheckbox : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtChkBox";

  CKVFGadgetCheckbox();
  explicit CKVFGadgetCheckbox(CKVFObject* parent);
  ~CKVFGadgetCheckbox() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void toggle();
  void relayout();
  // The parts' offsets inside the gadget (for tests and screens).
  int16_t captionX() const { return m_captionX; }
  int16_t boxY() const { return m_boxY; }

 private:
  uint8_t m_pressed = 0;
  uint16_t m_fixedWidth = kKVNoId, m_fixedHeight = kKVNoId;
  uint16_t m_images[4] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId};  // unchecked, checked, focused pair
  uint8_t m_alpha = 255, m_focusedAlpha = 255;
  uint16_t m_font = kKVNoId;
  uint16_t m_gap = 0;
  int16_t m_captionX = 0, m_captionY = 0, m_captionW = 0, m_captionH = 0;
  int16_t m_boxX = 0, m_boxY = 0;
  uint16_t m_lineLength = 0;  // 0: no caption lines to draw
  std::u16string m_line;
};

CKVFObject* CreateGadgetCheckbox();
