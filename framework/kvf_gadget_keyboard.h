// The on-screen keyboard: a grid of key cells drawn from images, each key
// showing its character's glyph. A key pressed with the pen, or chosen with
// the arrows and pressed with Enter, is sent into the form's key path as if
// typed. A one-shot shift and a caps lock also capitalise letters typed on
// the device's own keys (the gadget handler passes them through shiftKey).
#pragma once
#include <cstdint>
#include <vector>
#include "framework/kvf_gadget.h"

class CKVFGadgetKeyboard : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtKybd";
  static constexpr uint32_t kShiftCode = 16;
  static constexpr uint32_t kCapsCode = 20;

  CKVFGadgetKeyboard();
  explicit CKVFGadgetKeyboard(CKVFObject* parent);
  ~CKVFGadgetKeyboard() override;

  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect& rect, uint8_t alpha) override;
  // -18 (the keyboard is left out of its form) for a cell width or height of 0.
  [[nodiscard]] KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  void setValue(uint32_t) override {}
  void setText(const char16_t*) override {}
  void replaceText(const char16_t*, const char16_t*) override {}

  void pressKey(int column, int row);
  uint32_t shiftKey(uint32_t code, uint8_t isVirtual);

  // The key record in a cell, or none (also outside the grid).
  const KVFKeyboardKey* keyAt(int column, int row) const;
  // Puts the cursor on a cell (a screen opening with its keypad ready on a
  // key); a cell without a key highlights nothing.
  void setCursor(uint8_t column, uint8_t row);
  uint8_t cursorColumn() const { return m_cursorColumn; }
  uint8_t cursorRow() const { return m_cursorRow; }
  bool shiftOn() const { return m_shift != 0; }
  bool capsOn() const { return m_caps != 0; }

 private:
  int16_t keyIndexAt(int column, int row) const;
  uint8_t characterOf(const KVFKeyboardKey& key) const;

  uint8_t m_columns = 0, m_rows = 0;
  uint16_t m_cellWidth = 0, m_cellHeight = 0;
  uint16_t m_font = kKVNoId;
  uint8_t m_shift = 0, m_caps = 0, m_penDown = 0;
  uint8_t m_cursorColumn = 0, m_cursorRow = 0;
  std::vector<int16_t> m_cells;  // rows x columns key indexes, -1 empty
  std::vector<KVFKeyboardKey> m_keys;
};

CKVFObject* CreateGadgetKeyboard();
