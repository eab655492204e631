/*
 * Shows a grid of keys and types the chosen one into the form. init fills m_cells, a map from grid
 * cell to key index, through which the pen, the arrow keys and the cursor marking find their key.
 * The pen or Enter ends in pressKey, which hands the form a character chosen by the shift and caps
 * state. The gadget handler also sends typed characters through shiftKey, so the same state acts
 * on them.
 */
#include "framework/kvf_gadget_keyboard.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_graphics.h"

CKVFGadgetKeyboard::CKVFGadgetKeyboard() { setName(kTypeName); }

CKVFGadgetKeyboard::CKVFGadgetKeyboard(CKVFObject* parent) : CKVFGadget(parent) { setName(kTypeName); }

CKVFGadgetKeyboard::~CKVFGadgetKeyboard() = default;

CKVFObject* CreateGadgetKeyboard() { return new (std::nothrow) CKVFGadgetKeyboard(); }

KVStatus CKVFGadgetKeyboard::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_keyboard", st);
  takeCommon(d, true);
  m_columns = d.u8(kKbdColumns);
  m_rows = d.u8(kKbdRows);
  // Cell sizes are divisors here and in handlePen, so zero must not get through. Below 0x8000 they
  // also fit the int16_t that the drawing code casts them to.
  m_cellWidth = d.u16(kKbdCellWidth);
  m_cellHeight = d.u16(kKbdCellHeight);
  m_font = d.u16(kKbdFont);
  // A cell without width or height can neither be drawn nor hit.
  if (m_cellWidth == 0 || m_cellHeight == 0 || m_cellWidth >= 0x8000 || m_cellHeight >= 0x8000)
    return KVF_FAIL("kvf_gadget_keyboard", kKVErrFormatRefused);
  m_keys = d.keys;
  m_cells.assign(size_t(m_columns) * m_rows, -1);
  // Cells hold key indices as int16_t, with -1 for an empty cell, which limits the keys that can
  // be placed.
  for (size_t k = 0; k < m_keys.size() && k < 0x7FFF; ++k) {
    const KVFKeyboardKey& key = m_keys[k];
    if (key.column >= m_columns || key.row >= m_rows) continue;  // outside the grid
    int spanX = 1, spanY = 1;
    if (key.images[0] != kKVNoId && m_graphics) {
      // Rounded up, so a picture 50 wide on cells 24 wide spans (50 + 23) / 24 = 3 columns.
      spanX = std::max(1, (int(m_graphics->blobWidth(key.images[0])) + m_cellWidth - 1) / m_cellWidth);
      spanY = std::max(1, (int(m_graphics->blobHeight(key.images[0])) + m_cellHeight - 1) / m_cellHeight);
    }
    // The block is clipped to the grid.
    const int endX = std::min<int>(key.column + spanX, m_columns);
    const int endY = std::min<int>(key.row + spanY, m_rows);
    // Where two blocks overlap, the later key takes the cell.
    for (int r = key.row; r < endY; ++r)
      for (int c = key.column; c < endX; ++c) m_cells[size_t(r) * m_columns + size_t(c)] = int16_t(k);
  }
  layout();
  return kKVOk;
}

int16_t CKVFGadgetKeyboard::keyIndexAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows || m_cells.empty()) return -1;
  return m_cells[size_t(row) * m_columns + size_t(column)];
}

const KVFKeyboardKey* CKVFGadgetKeyboard::keyAt(int column, int row) const {
  const int16_t k = keyIndexAt(column, row);
  return k >= 0 ? &m_keys[size_t(k)] : nullptr;
}

uint8_t CKVFGadgetKeyboard::characterOf(const KVFKeyboardKey& key) const {
  // Shift and caps cancel each other when both are on. A key whose shifted character is 0 keeps
  // its plain one.
  if ((m_shift != 0) != (m_caps != 0)) return key.shifted != 0 ? key.shifted : key.character;
  return key.character;
}

void CKVFGadgetKeyboard::layout() {
  CKVFGadget::layout();
  placeRect(int32_t(m_cellWidth) * m_columns + 2 * m_inset, int32_t(m_cellHeight) * m_rows + 2 * m_inset);
}

void CKVFGadgetKeyboard::pressKey(int column, int row) {
  const KVFKeyboardKey* key = keyAt(column, row);
  if (!key) return;
  // Kept to notice whether the call into the form flipped the shift. Pressing shift while it is
  // off gives 0 before and 1 after, so it stays on; a letter pressed next gives 1 and 1, so it
  // goes off.
  const uint8_t before = m_shift;
  const uint8_t c = characterOf(*key);
  if (m_form) m_form->handleKey(c, 0, 0);
  // One-shot: any key but the shift key itself turns the shift off.
  if (m_shift == before && m_shift) {
    m_shift = 0;
    invalidate();
  }
}

void CKVFGadgetKeyboard::setCursor(uint8_t column, uint8_t row) {
  m_cursorColumn = column;
  m_cursorRow = row;
  invalidate();
}

uint32_t CKVFGadgetKeyboard::shiftKey(uint32_t code, uint8_t isVirtual) {
  // Virtual codes are key numbers, not characters, and must pass unchanged. Of the characters only
  // a to z change, such as 97 to 65; a capital stays as it is.
  if (isVirtual || !(m_shift || m_caps)) return code;
  const bool lower = code >= 'a' && code <= 'z';
  const bool letterOrDigit = lower || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
  if (!letterOrDigit) return code;
  if (lower) code -= 32;
  if (m_shift) invalidate();
  return code;
}

int32_t CKVFGadgetKeyboard::handleKey(uint32_t code, uint8_t isVirtual) {
  // Tested before isVirtual, so both kinds of key event can switch the state. The answer stays not
  // handled, so the other gadgets are offered the key too.
  if (code == kShiftCode) {
    m_shift = m_shift ? 0 : 1;
    invalidate();
    return kKVNotHandled;
  }
  if (code == kCapsCode) {
    m_caps = m_caps ? 0 : 1;
    invalidate();
    return kKVNotHandled;
  }
  if (!isVirtual) return kKVNotHandled;
  if (code == kKeyEnter) {
    if (keyAt(m_cursorColumn, m_cursorRow)) pressKey(m_cursorColumn, m_cursorRow);
    return kKVNotHandled;
  }
  int dx = 0, dy = 0;
  if (code == kKeyLeft) dx = -1;
  else if (code == kKeyRight) dx = 1;
  else if (code == kKeyUp) dy = -1;
  else if (code == kKeyDown) dy = 1;
  else return kKVNotHandled;
  // Steps over empty cells and the rest of the current key: from column 2 of a key covering
  // columns 2 to 4, right lands on 5 if a key is there. Running off the grid answers not handled,
  // which lets the gadget handler move the focus to a neighbour.
  const int16_t current = keyIndexAt(m_cursorColumn, m_cursorRow);
  int c = m_cursorColumn + dx, r = m_cursorRow + dy;
  for (; c >= 0 && r >= 0 && c < m_columns && r < m_rows; c += dx, r += dy) {
    const int16_t k = keyIndexAt(c, r);
    if (k >= 0 && k != current) {
      m_cursorColumn = uint8_t(c);
      m_cursorRow = uint8_t(r);
      invalidate();
      return kKVHandled;
    }
  }
  return kKVNotHandled;
}

int32_t CKVFGadgetKeyboard::handlePen(int32_t action, int16_t x, int16_t y) {
  if (!containsPoint(x, y)) {
    // Leaving the keyboard drops the press without typing, since pressKey is called only for a
    // release inside.
    if (m_penDown) {
      m_penDown = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  // Without this, the clamps below would get an upper bound of -1, under their lower bound.
  if (m_columns == 0 || m_rows == 0) return kKVNotHandled;
  const int32_t c = (x - m_inset - m_rect.x) / int32_t(m_cellWidth);
  const int32_t r = (y - m_inset - m_rect.y) / int32_t(m_cellHeight);
  // The inset border counts as the nearest edge cell. With the rectangle at 0, inset 4 and 10
  // columns of 24, x = 246 gives 242 / 24 = 10, which is clamped to 9.
  m_cursorColumn = uint8_t(std::clamp<int32_t>(c, 0, m_columns - 1));
  m_cursorRow = uint8_t(std::clamp<int32_t>(r, 0, m_rows - 1));
  if (action == kPenDown || action == kPenMove) {
    m_penDown = 1;
    invalidate();
  } else if (action == kPenUp) {
    m_penDown = 0;
    pressKey(m_cursorColumn, m_cursorRow);
    invalidate();
  }
  return kKVNotHandled;  // the gadgets below see the pen too
}

void CKVFGadgetKeyboard::draw(const KVRect& rect, uint8_t alpha) {
  if (!m_graphics || m_keys.empty() || !m_graphics->rectNeedsRedraw(rect)) return;
  // Compared by key and not by cell, so a key over several cells is marked whichever of them holds
  // the cursor.
  const int16_t cursor = keyIndexAt(m_cursorColumn, m_cursorRow);
  for (size_t k = 0; k < m_keys.size(); ++k) {
    const KVFKeyboardKey& key = m_keys[k];
    if (key.column >= m_columns || key.row >= m_rows) continue;
    int image = 0;
    if (int16_t(k) == cursor) {
      // A missing focused or pressed picture falls back to the one chosen before it.
      if ((m_focused || m_penDown) && key.images[1] != kKVNoId) image = 1;
      if (m_penDown && key.images[2] != kKVNoId) image = 2;
    }
    const int32_t x = rect.x + m_inset + int32_t(m_cellWidth) * key.column;
    const int32_t y = rect.y + m_inset + int32_t(m_cellHeight) * key.row;
    const uint16_t id = key.images[image];
    const int32_t w = id != kKVNoId ? m_graphics->blobWidth(id) : m_cellWidth;
    const int32_t h = id != kKVNoId ? m_graphics->blobHeight(id) : m_cellHeight;
    if (!m_graphics->needsRedraw(int16_t(x), int16_t(y), int16_t(w), int16_t(h))) continue;
    const uint8_t a = blendAlpha(alpha, key.alphas[image]);
    if (id != kKVNoId) m_graphics->drawBlob(id, int16_t(x), int16_t(y), 0, a);
    if (!m_fontManager) continue;
    // The label follows shift and caps, which is why switching them invalidates the gadget.
    const uint16_t glyph = m_fontManager->getGlyph(characterOf(key), m_font);
    if (glyph == CKVFFontManager::kNoGlyph) continue;
    const int32_t gx = x + (w - int32_t(m_graphics->blobWidth(glyph))) / 2;
    const int32_t gy = y + (h - int32_t(m_graphics->blobHeight(glyph))) / 2;
    m_graphics->drawBlob(glyph, int16_t(gx), int16_t(gy), 0, a);
  }
}

void CKVFGadgetKeyboard::drawFocus(const KVRect& rect, uint8_t) {
  const KVFKeyboardKey* key = keyAt(m_cursorColumn, m_cursorRow);
  // A key with a third picture gets no fill. Otherwise the fill covers the single cursor cell,
  // even if the key spans more.
  if (!key || key->images[2] != kKVNoId || !m_graphics) return;
  const KVRect cell{int16_t(rect.x + m_inset + int32_t(m_cellWidth) * m_cursorColumn),
                    int16_t(rect.y + m_inset + int32_t(m_cellHeight) * m_cursorRow), int16_t(m_cellWidth),
                    int16_t(m_cellHeight)};
  if (m_graphics->rectNeedsRedraw(cell)) m_graphics->fillRect(cell, 0, m_focusAlpha, m_focusColour);
}
