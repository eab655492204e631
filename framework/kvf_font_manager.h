// Bitmap fonts: a font is a run of glyph blobs in a loaded blob set, one per
// character of a character map, named by the blob id of its first glyph.
// Measures, fits, wraps and draws text; glyphs are queued on the graphics pipe.
#pragma once
#include <cstdint>
#include "core/kv_types.h"
#include "framework/kvf_object.h"

class CKVFGraphics;

class CKVFFontManager : public CKVFObject {
 public:
  static constexpr uint16_t kNoGlyph = kKVNoId;

  explicit CKVFFontManager(CKVFObject* parent = nullptr);
  ~CKVFFontManager() override;

  // The map is borrowed and must outlive the manager.
  [[nodiscard]] virtual KVStatus init(const KVChar* characterMap);
  [[nodiscard]] virtual KVStatus reset();
  virtual int16_t getVerticalPadding(uint16_t font);
  virtual int16_t getHorizontalPadding(uint16_t font);
  virtual int16_t getLineHeight(uint16_t font);
  virtual int16_t getCharSpacing(uint16_t font);
  virtual int16_t getSpaceWidth(uint16_t font);

  uint16_t getGlyph(KVChar character, uint16_t font) const;
  int32_t drawChar(KVChar character, int16_t x, int16_t y, bool mirrored, uint16_t font,
                   uint8_t alpha);
  int16_t getCharWidth(KVChar character, uint16_t font);
  int16_t getTextWidth(const KVChar* text, uint16_t font, uint16_t maximum = 0xFFFF);
  int16_t fitText(const KVChar* text, int16_t start, int16_t maximumWidth, uint16_t font,
                  bool noWordBreak);
  int16_t fitTextBackwards(const KVChar* text, int16_t start, int16_t maximumWidth,
                           uint16_t font, bool noWordBreak);
  int16_t getAlignOffset(const KVChar* text, int16_t boxWidth, int32_t alignment, uint16_t font);
  int16_t measureWrapped(const KVChar* text, uint16_t font, int16_t maximumWidth, KVRect* size,
                         int16_t* longestLine, int16_t* lineCount);
  void drawText(const KVChar* text, int16_t x, int16_t y, int16_t boxWidth, int32_t alignment,
                uint16_t font, uint8_t alpha);
  void drawWrappedText(const KVChar* text, int16_t x, int16_t y, int16_t boxWidth,
                       int16_t boxHeight, int32_t alignment, uint16_t font, uint8_t alpha);

  const KVChar* getCharacterMap() const { return m_characterMap; }
  CKVFGraphics* getGraphics() const { return m_graphics; }

 private:
  // The advance of one character including the spacing after a glyph.
  int32_t advance(KVChar character, uint16_t font);

  const KVChar* m_characterMap = nullptr;
  uint16_t m_startUpper = 0;
  uint16_t m_startLower = 0;
  uint16_t m_startDigit = 0;
  uint16_t m_startOther = 0;
  uint8_t m_hasUpper = 0;
  uint8_t m_hasLower = 0;
  uint8_t m_hasDigit = 0;
  uint8_t m_hasOther = 0;
  uint16_t m_mapLength = 0;
  CKVFGraphics* m_graphics = nullptr;
};
