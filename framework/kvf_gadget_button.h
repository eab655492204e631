// The push button: a strip of three images (left cap, middle tiles under the
// caption, right cap) in one of three image sets (normal, pressed, focused).
// A tap (down and up inside) or Enter sends a button event to the form.
// A caption that holds a line feed is drawn as centred lines; with a fixed
// width each of them wraps at spaces to the room between the caps.
#pragma once
#include <cstdint>
#include "framework/kvf_gadget.h"

class CKVFGadgetButton : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtButton";
  enum { kSetNormal = 0, kSetPressed = 1, kSetFocused = 2 };

  CKVFGadgetButton();
  explicit CKVFGadgetButton(CKVFObject* parent);
  ~CKVFGadgetButton() override;

  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  [[nodiscard]] KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  // The value is a string-resource id: the caption becomes that string.
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void relayout();
  void firePressed();
  bool isPressed() const { return m_pressed != 0; }
  uint16_t getFixedWidth() const { return m_fixedWidth; }
  // A screen may widen or narrow a button after its layout was read.
  void setFixedWidth(uint16_t width);
  // Lines of the caption as laid out (1 for a caption without a line feed).
  int16_t getLineCount() const { return m_lineCount; }

 private:
  bool hasCaption() const { return m_hasText && !m_text.empty(); }
  bool hasLineBreak() const { return m_hasText && m_text.find(u'\n') != std::u16string::npos; }

  uint8_t m_pressed = 0;
  uint16_t m_images[3][3] = {{kKVNoId, kKVNoId, kKVNoId}, {kKVNoId, kKVNoId, kKVNoId}, {kKVNoId, kKVNoId, kKVNoId}};
  uint8_t m_alphas[3] = {255, 255, 255};
  uint16_t m_font = kKVNoId;
  uint16_t m_fixedWidth = kKVNoId;
  int16_t m_lineCount = 1;
  int16_t m_wrapWidth = 0;  // the width a caption of lines wraps to and is centred in
};

CKVFObject* CreateGadgetButton();
