// One of a small range of options: a left arrow, a middle strip with the
// option's label and a right arrow. The arrows or the left and right keys
// step the value, wrapping between 0 and the maximum; every step sends a
// spinner event and the form answers by setting the new option's label.
#pragma once
#include <cstdint>
#include "framework/kvf_gadget.h"

class CKVFGadgetSpinner : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtSpinner";  // object name: its first nine characters

  CKVFGadgetSpinner();
  explicit CKVFGadgetSpinner(CKVFObject* parent);
  ~CKVFGadgetSpinner() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  // Stores the value only: no redraw, no event.
  void setValue(uint32_t value) override { m_value = value; }
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void relayout();
  void previous();
  void next();
  uint8_t getMaximum() const { return m_maximum; }
  bool leftPressed() const { return m_leftPressed != 0; }
  bool rightPressed() const { return m_rightPressed != 0; }

 private:
  enum { kNormal = 0, kPressed = 1, kFocused = 2 };
  void fire();
  bool hasCaption() const { return m_hasText && !m_text.empty(); }

  uint8_t m_leftPressed = 0, m_rightPressed = 0;
  uint16_t m_images[3][3] = {{kKVNoId, kKVNoId, kKVNoId}, {kKVNoId, kKVNoId, kKVNoId}, {kKVNoId, kKVNoId, kKVNoId}};
  uint8_t m_alphas[3] = {255, 255, 255};
  uint16_t m_font = kKVNoId;
  uint16_t m_fixedWidth = kKVNoId;
  uint8_t m_maximum = 0;
};

CKVFObject* CreateGadgetSpinner();
