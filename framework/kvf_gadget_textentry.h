// The single-line edit field: a strip of frame images with the visible part
// of its text and a blinking caret. It takes only the characters its filter
// allows, never holds more than its maximum length, keeps the caret in view
// by scrolling the text, and places the caret where the pen taps.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget.h"

class CKVFMetrics;

enum : uint8_t {
  kTextFilterLetters = 0x01,  // a-z, A-Z and the space
  kTextFilterDigits = 0x02,
  kTextFilterOther = 0x04,    // any other character the font has a glyph for
  kTextFilterKeepCase = 0x08, // small letters stay small
};

class CKVFGadgetTextEntry : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtTxtEnt";

  CKVFGadgetTextEntry();
  explicit CKVFGadgetTextEntry(CKVFObject* parent);
  ~CKVFGadgetTextEntry() override;

  KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  int32_t handleText(const char16_t* text) override;
  void update() override;
  void layout() override;
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void insertChar(char16_t character);
  void scrollToCaret();
  // The character as stored when the filter accepts it; false when refused.
  bool accept(char16_t in, char16_t& out) const;

  int16_t getCaret() const { return m_caret; }
  uint16_t getFirstVisible() const { return m_firstVisible; }
  uint16_t getLength() const { return uint16_t(m_text.size()); }
  uint16_t getMaxLength() const { return m_maxLength; }

 private:
  CKVFMetrics* m_metrics = nullptr;
  uint8_t m_filter = 0;
  uint16_t m_fieldWidth = 0;
  uint16_t m_images[2][3] = {{kKVNoId, kKVNoId, kKVNoId}, {kKVNoId, kKVNoId, kKVNoId}};  // normal, focused
  uint8_t m_alphas[2] = {255, 255};
  uint16_t m_font = kKVNoId;
  uint16_t m_caretImage = kKVNoId;
  int16_t m_textOffset = 0;
  int16_t m_visibleWidth = 0;
  int16_t m_caret = 0;
  int16_t m_blink = 0;
  uint16_t m_firstVisible = 0;
  uint16_t m_maxLength = 0;
};

CKVFObject* CreateGadgetTextEntry();
