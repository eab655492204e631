// A read-only box of word-wrapped text with a border and, when the text is
// taller than the box, a scroll bar with arrows, a track and a thumb. The up
// and down keys scroll by a line; the arrows scroll by a line per tap and the
// track jumps to where it is tapped.
#pragma once
#include <cstdint>
#include <string>
#include "framework/kvf_gadget.h"

class CKVFGadgetScrollText : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtSclTxt";

  CKVFGadgetScrollText();
  explicit CKVFGadgetScrollText(CKVFObject* parent);
  ~CKVFGadgetScrollText() override;

  KVStatus serialize(KVFStream&) override { return kKVOk; }  // nothing is saved
  void draw(const KVRect& rect, uint8_t alpha) override;
  KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceText(const char16_t* token, const char16_t* value) override;

  void relayout();
  uint16_t getFirstLine() const { return m_firstLine; }
  uint16_t getVisibleLines() const { return m_visibleLines; }
  uint16_t getTotalLines() const { return m_totalLines; }
  int16_t getTextWidth() const { return m_textWidth; }
  bool hasScrollBar() const { return m_scrollBar != 0; }

 private:
  uint16_t m_widthSetting = kKVNoId, m_heightSetting = kKVNoId;
  int16_t m_textWidth = 0;
  uint16_t m_font = kKVNoId;
  uint16_t m_firstLine = 0, m_visibleLines = 0, m_totalLines = 0;
  uint16_t m_lineLength = 0;
  std::u16string m_line;
  uint16_t m_borderColour = 0, m_backgroundColour = 0, m_trackColour = 0, m_thumbColour = 0;
  uint8_t m_borderAlpha = 255, m_backgroundAlpha = 255, m_trackAlpha = 255, m_thumbAlpha = 255;
  uint8_t m_scrollBar = 1;
  uint16_t m_arrows[4] = {kKVNoId, kKVNoId, kKVNoId, kKVNoId};  // up, up pressed, down, down pressed
  uint8_t m_arrowAlpha = 255;
  uint8_t m_upPressed = 0, m_downPressed = 0;
  uint16_t m_barX = 0, m_trackTop = 0, m_trackBottom = 0, m_barWidth = 0, m_trackLength = 0;
};

CKVFObject* CreateGadgetScrollText();
