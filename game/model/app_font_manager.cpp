/*
 * Gives the font manager its spacing from the current layout table, which AppLayoutValue reads
 * anew at each call; the line height alone is left to the base class.
 */
#include "game/model/app_font_manager.h"

#include "framework/kvf_display_mode.h"
#include "game/model/app_layout_tables.h"

int16_t AppLayoutValue(uint16_t index) {
  const LayoutTable* t = KVFGetLayoutTable();
  // The index is tested against count, so a shorter table gives 0 and is not read past its end.
  if (!t || !t->values || index >= t->count) return 0;
  return t->values[index];
}

CAppFontManager::CAppFontManager(CKVFObject* parent) : CKVFFontManager(parent) {}

CAppFontManager::~CAppFontManager() = default;

int16_t CAppFontManager::getVerticalPadding(uint16_t) { return AppLayoutValue(kLayoutFontMenuLinePadding); }

int16_t CAppFontManager::getHorizontalPadding(uint16_t) {
  return AppLayoutValue(kLayoutFontMenuColumnPadding);
}

int16_t CAppFontManager::getLineHeight(uint16_t font) { return CKVFFontManager::getLineHeight(font); }

int16_t CAppFontManager::getCharSpacing(uint16_t) { return AppLayoutValue(kLayoutFontCharSpacing); }

int16_t CAppFontManager::getSpaceWidth(uint16_t) { return AppLayoutValue(kLayoutFontSpaceWidth); }
