// A block of text on a form: word-wrapped to a width, drawn line by line in
// one bitmap font, left, centred or right, vertically centred in its rectangle.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget.h"

class CKVFGadgetLabel : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtLbl";

  CKVFGadgetLabel();
  explicit CKVFGadgetLabel(CKVFObject* parent);
  ~CKVFGadgetLabel() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  void layout() override;
  // The value is a string-resource id: the label shows that string.
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void setFont(uint16_t fontId);
  uint16_t getFont() const { return m_font; }
  // Size and position from the text; anchors are not resolved again.
  void relayout();
  uint16_t getTextHeight() const { return m_textHeight; }

 protected:
  uint16_t m_fixedWidth = 0;
  uint16_t m_fixedHeight = 0;
  uint16_t m_textHeight = 0;
  uint16_t m_font = kKVNoId;
  uint16_t m_lineLength = 0;  // characters of the longest line + 1; 0: nothing to draw
  std::u16string m_line;
};

CKVFObject* CreateGadgetLabel();
