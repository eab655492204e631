// The game's bitmap font: the framework's font manager with the spacing of
// the current LayoutTable, so text keeps its proportions in every mode.
#pragma once
#include "framework/kvf_font_manager.h"

class CAppFontManager : public CKVFFontManager {
 public:
  explicit CAppFontManager(CKVFObject* parent);
  ~CAppFontManager() override;

  int16_t getVerticalPadding(uint16_t font) override;
  int16_t getHorizontalPadding(uint16_t font) override;
  int16_t getLineHeight(uint16_t font) override;
  int16_t getCharSpacing(uint16_t font) override;
  int16_t getSpaceWidth(uint16_t font) override;
};

// LayoutTable[index] of the current table; 0 without a table or for an index
// past its end.
int16_t AppLayoutValue(uint16_t index);
