/*
 * Runs a table gadget from its definition through to drawing, input and saving. init reads the
 * sizes, colours and columns, and addRow then gives a new row one cell per column, so the columns
 * must be in place before the rows. Keys and the pen move m_cursor, and fireSelected copies it to
 * m_chosen and reports it to the form. layout ties the state together: it works out the column
 * positions, makes room for the scroll bar and moves m_firstShown until the cursor is in view.
 * serialize stores the positions and cells but not the columns, so the reader must already have
 * the same columns.
 */
#include "framework/kvf_gadget_table.h"

#include <algorithm>
#include <new>

#include "framework/kvf_events.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_form.h"
#include "framework/kvf_gadget_text.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_stream.h"

CKVFGadgetTable::CKVFGadgetTable() {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetTable::CKVFGadgetTable(CKVFObject* parent) : CKVFGadget(parent) {
  setName(kTypeName);
  m_focusable = 1;
}

CKVFGadgetTable::~CKVFGadgetTable() = default;

// Answers null when the memory for the object cannot be had, because nothrow new is used.
CKVFObject* CreateGadgetTable() { return new (std::nothrow) CKVFGadgetTable(); }

KVStatus CKVFGadgetTable::init(const GadgetDefinition& d) {
  const KVStatus st = CKVFGadget::init(d);
  if (st < 0) return KVF_FAIL("kvf_gadget_table", st);
  m_rows.clear();
  m_columns.clear();
  takeCommon(d, true);
  if (m_inset == 0) m_inset = 2;
  m_width = d.u16(kTblWidth);
  m_height = d.u16(kTblHeight);
  m_frameAlpha = d.u8(kTblFrameAlpha);
  m_frameColour = d.u16(kTblFrameColour);
  m_backgroundAlpha = d.u8(kTblBackgroundAlpha);
  m_backgroundColour = d.u16(kTblBackgroundColour);
  m_chosenAlpha = d.u8(kTblBarAlpha);
  m_chosenColour = d.u16(kTblBarColour);
  m_bar.read(d, kTblArrow1);
  m_flags = d.u8(kTblFlags);
  // The row height divides m_height by this count, so both must be read first. The division drops
  // the remainder: a height of 100 with 6 rows gives 16 pixels a row and leaves 4 unused at the
  // bottom.
  m_visibleRows = d.u8(kTblVisibleRows);
  m_font = d.u16(kTblFont);
  for (const KVFTableColumn& c : d.columns) {
    Column col;
    col.flags = c.flags;
    col.share = c.widthShare;
    col.alignment = c.alignment;
    m_columns.push_back(col);
  }
  // No visible rows leaves the rows without height: nothing is drawn or hit.
  m_rowHeight = m_visibleRows > 0 ? uint16_t(m_height / m_visibleRows) : 0;
  // The positions and offsets are reset before layout, which reads them to measure the rows and to
  // scroll to the cursor.
  m_cursor = m_chosen = kNoRow;
  m_firstShown = 0;
  m_xOffset = m_yOffset = 2;
  layout();
  return kKVOk;
}

// Moves the view by the least that shows the cursor. With 5 visible rows and m_firstShown 0, a
// cursor at 7 gives 7 - 5 + 1 = 3, so rows 3 to 7 are shown; a cursor above the view becomes the
// first row shown.
void CKVFGadgetTable::keepCursorInView() {
  if (m_cursor == kNoRow) return;
  if (m_cursor < m_firstShown) m_firstShown = m_cursor;
  else if (m_visibleRows > 0 && m_cursor >= m_firstShown + m_visibleRows) m_firstShown = uint16_t(m_cursor - m_visibleRows + 1);
}

// The scroll bar appears once there are more rows than fit, and it takes its width from the
// columns. The row count therefore affects the column widths, which is why addRow ends with a
// layout.
void CKVFGadgetTable::layout() {
  CKVFGadget::layout();
  placeRect(m_width, m_height);
  int32_t rowWidth = int32_t(m_width) - 2 * m_xOffset;
  if (showsScrollBar() && m_graphics) {
    m_bar.place(*m_graphics, m_width, m_height);
    rowWidth -= m_bar.width;
  }
  // A table narrower than its offsets and scroll bar gets width 0 here; without the clamp the
  // negative value would wrap to a huge unsigned one.
  m_rowWidth = uint16_t(std::max<int32_t>(rowWidth, 0));
  int32_t x = m_xOffset;
  for (Column& c : m_columns) {
    // Shares are percentages of the row width, rounded down. A table 104 wide without a bar has
    // rows of 100, so shares of 30 and 70 give widths 30 and 70 at x 2 and 32.
    c.width = uint16_t(int32_t(m_rowWidth) * c.share / 100);
    c.x = uint16_t(x);
    x += c.width;
  }
  keepCursorInView();
  invalidate();
}

int32_t CKVFGadgetTable::addRow() {
  // The limit keeps each index below kNoRow, so a real row is not mistaken for none.
  if (m_rows.count() >= kMaxRows) return KVF_FAIL("kvf_gadget_table", kKVErrListFull);
  if (m_rows.pushBack(std::vector<Cell>(m_columns.size())) < 0)
    return KVF_FAIL("kvf_gadget_table", kKVErrNoMemory);
  const int32_t index = int32_t(m_rows.count()) - 1;
  // The first row added to a table without a cursor receives it, so the keys work without a pen
  // tap first.
  if (m_cursor == kNoRow) m_cursor = uint16_t(index);
  layout();
  return index;
}

// Null stands for a row or a column that does not exist. The pointer leads into the row's own
// storage and must not be kept once the rows are cleared.
CKVFGadgetTable::Cell* CKVFGadgetTable::cellAt(uint16_t column, uint16_t row) {
  auto* node = m_rows.at(row);
  if (!node || column >= node->value.size()) return nullptr;
  return &node->value[column];
}

const CKVFGadgetTable::Cell* CKVFGadgetTable::cellAt(uint16_t column, uint16_t row) const {
  const auto* node = m_rows.at(row);
  if (!node || column >= node->value.size()) return nullptr;
  return &node->value[column];
}

// The column kind decides what `id` means: a string resource for text, an image otherwise. When
// the string is missing or empty, the cell keeps both its old text and its old value.
void CKVFGadgetTable::setCell(uint16_t column, uint16_t row, uint16_t id, uint32_t value) {
  if (column >= m_columns.size()) return;
  if (isTextColumn(column)) {
    std::u16string text;
    if (KVFLoadGadgetString(id, text)) setCellText(column, row, text.c_str(), value);
    return;
  }
  if (Cell* c = cellAt(column, row)) {
    c->image = id;
    c->value = value;
    invalidate();
  }
}

void CKVFGadgetTable::setCellText(uint16_t column, uint16_t row, const char16_t* text, uint32_t value) {
  if (!isTextColumn(column)) return;
  Cell* c = cellAt(column, row);
  if (!c) return;
  // Null and empty text stay distinct: after null getCellText answers null, after an empty string
  // it answers an empty string.
  c->hasText = text != nullptr;
  c->text = text ? text : u"";
  c->value = value;
  invalidate();
}

// Replaces the first occurrence only, so a token that appears twice needs two calls. A null value
// removes the token.
void CKVFGadgetTable::replaceCellText(uint16_t column, uint16_t row, const char16_t* token, const char16_t* value) {
  if (!isTextColumn(column) || !token || !*token) return;
  Cell* c = cellAt(column, row);
  if (!c || !c->hasText) return;
  const size_t at = c->text.find(token);
  if (at == std::u16string::npos) return;
  c->text.replace(at, std::char_traits<char16_t>::length(token), value ? value : u"");
  invalidate();
}

// Answers 0 for a text column or a cell that does not exist, but kKVNoId for an image cell that
// was never set.
uint16_t CKVFGadgetTable::getCellImage(uint16_t column, uint16_t row) const {
  if (column >= m_columns.size() || isTextColumn(column)) return 0;
  const Cell* c = cellAt(column, row);
  return c ? c->image : 0;
}

// The pointer belongs to the cell and holds only until its text changes or its row goes.
const char16_t* CKVFGadgetTable::getCellText(uint16_t column, uint16_t row) const {
  if (!isTextColumn(column)) return nullptr;
  const Cell* c = cellAt(column, row);
  return c && c->hasText ? c->text.c_str() : nullptr;
}

uint32_t CKVFGadgetTable::getCellValue(uint16_t column, uint16_t row) const {
  const Cell* c = column < m_columns.size() ? cellAt(column, row) : nullptr;
  return c ? c->value : 0;
}

void CKVFGadgetTable::clearRows() {
  m_rows.clear();
  m_cursor = kNoRow;
  m_firstShown = 0;
}

// An index past the last row clears the choice. The cursor stays where it is and no event is sent,
// unlike in fireSelected.
void CKVFGadgetTable::selectRow(uint16_t n) {
  m_chosen = n < m_rows.count() ? n : kNoRow;
  layout();
  invalidate();
}

void CKVFGadgetTable::fireSelected() {
  // Set before the event goes out, so getChosen already names the new row while the form handles
  // it. The layout at the end takes in rows changed during the event.
  m_chosen = m_cursor;
  if (m_form) {
    GadgetEvent e;
    e.gadgetId = m_id;
    e.kind = kGadgetEventTable;
    e.tableRow = m_cursor;
    m_form->onGadgetEvent(e);
  }
  layout();
}

// Up on the first row and Down on the last are answered as not handled, so the cursor does not
// wrap round and the caller learns that the key was not used.
int32_t CKVFGadgetTable::handleKey(uint32_t code, uint8_t isVirtual) {
  if (!isVirtual || m_cursor == kNoRow) return kKVNotHandled;
  if (code == kKeyUp) {
    if (m_cursor == 0) return kKVNotHandled;
    --m_cursor;
  } else if (code == kKeyDown) {
    if (m_cursor + 1 >= int32_t(m_rows.count())) return kKVNotHandled;
    ++m_cursor;
  } else if (code == kKeyEnter) {
    fireSelected();
    return kKVHandled;
  } else {
    return kKVNotHandled;
  }
  layout();
  return kKVHandled;
}

int32_t CKVFGadgetTable::handlePen(int32_t action, int16_t x, int16_t y) {
  if (action == kPenNotForMenus) return kKVHandled;
  if (!containsPoint(x, y)) {
    // A pen that leaves the table releases the arrows, otherwise one would stay drawn as pressed.
    if (m_upPressed || m_downPressed) {
      m_upPressed = m_downPressed = 0;
      invalidate();
    }
    return kKVNotHandled;
  }
  const int32_t count = int32_t(m_rows.count());
  // While an arrow is pressed the bar keeps receiving the pen even when it slides over the rows,
  // so the cursor does not jump. The layout that follows scrolls back to the cursor if the bar
  // left it out of view.
  if (showsScrollBar() && (x >= m_rect.x + m_bar.x || m_upPressed || m_downPressed)) {
    if (m_bar.handlePen(action, x, y, m_rect.x, m_rect.y, count, m_visibleRows, m_firstShown, m_cursor, m_upPressed,
                        m_downPressed))
      layout();
    invalidate();
    return kKVHandled;
  }
  if (count > 0 && m_rowHeight > 0) {
    // With rows 20 high, the table at y 50 and an offset of 2, a pen at y 95 gives (95 - 2 - 50) /
    // 20 = 2; if row 3 is the first shown, the cursor goes to row 5. Below the last row it stops
    // at that row.
    const int32_t row = (y - m_yOffset - m_rect.y) / int32_t(m_rowHeight);
    int32_t cursor = m_firstShown + std::max<int32_t>(row, 0);
    if (cursor >= count) cursor = count - 1;
    m_cursor = uint16_t(cursor);
  }
  // The cursor follows the pen while it is down or moving, but only lifting it inside the table
  // activates the row.
  if (action == kPenUp && m_cursor != kNoRow && count > 0) fireSelected();
  invalidate();
  return kKVHandled;
}

// Callers check that the row is in view first. Row 5 with row 3 first shown and rows 20 high
// starts 2 + 2 * 20 = 42 below the top and is 16 high, the offset being left free above and below.
void CKVFGadgetTable::fillRowBar(const KVRect& rect, uint16_t row, uint8_t alpha, uint16_t colour) {
  const int32_t y = rect.y + m_yOffset + int32_t(row - m_firstShown) * m_rowHeight;
  m_graphics->fillRectXY(int16_t(rect.x + m_xOffset), int16_t(y), int16_t(m_rowWidth),
                         int16_t(int32_t(m_rowHeight) - 2 * m_yOffset), 0, alpha, colour);
}

// The order of drawing is the stacking order: background, frame, chosen bar, cursor bar, scroll
// bar, then the cells, so text stays readable over both bars. The alpha passed in is ignored in
// favour of the table's own values.
void CKVFGadgetTable::draw(const KVRect& rect, uint8_t) {
  if (!m_graphics || !m_graphics->rectNeedsRedraw(rect)) return;
  m_graphics->fillRectXY(rect.x, rect.y, rect.width, rect.height, 0, m_backgroundAlpha, m_backgroundColour);
  m_graphics->drawFrame(rect.x, rect.y, rect.width, rect.height, 1, m_frameAlpha, m_frameColour);
  if (m_chosen != kNoRow && m_chosen >= m_firstShown && m_chosen < m_firstShown + m_visibleRows)
    fillRowBar(rect, m_chosen, m_chosenAlpha, m_chosenColour);
  if (m_focused && m_cursor != kNoRow) {
    if (m_cursor >= m_firstShown && m_cursor < m_firstShown + m_visibleRows) {
      fillRowBar(rect, m_cursor, m_focusAlpha, m_focusColour);
    } else {
      // A cursor outside the view is not drawn in this pass; the view is scrolled and a redraw
      // requested instead.
      layout();
      invalidate();
    }
  }
  const int32_t count = int32_t(m_rows.count());
  if (showsScrollBar() && count > 0) {
    // The knob shows the visible part in proportion. For 20 rows, 5 visible, a track of 100 and
    // row 10 first, it starts at 50 and is 25 high.
    const int32_t knobY = int32_t(m_firstShown) * m_bar.trackHeight / count;
    const int32_t knobH = std::min<int32_t>(int32_t(m_visibleRows) * m_bar.trackHeight / count, m_bar.trackHeight);
    m_bar.draw(*m_graphics, rect, knobY, knobH, m_upPressed != 0, m_downPressed != 0);
  }
  if (m_rowHeight == 0) return;
  const int32_t lh = m_fontManager ? m_fontManager->getLineHeight(m_font) : 0;
  const int32_t inner = int32_t(m_rowHeight) - 2 * m_yOffset;
  // Walking from the first row: the rows before the first shown are skipped.
  auto* node = m_rows.begin();
  for (int32_t r = 0; node && r < m_firstShown && CKVFLinkedList<std::vector<Cell>>::notEqual(node, m_rows.end()); ++r)
    node = node->next;
  for (int32_t n = 0; node && n < m_visibleRows && CKVFLinkedList<std::vector<Cell>>::notEqual(node, m_rows.end());
       ++n, node = node->next) {
    const int32_t top = rect.y + m_yOffset + n * int32_t(m_rowHeight);
    const std::vector<Cell>& row = node->value;
    for (size_t c = 0; c < m_columns.size() && c < row.size(); ++c) {
      const Column& col = m_columns[c];
      const Cell& cell = row[c];
      if (!(col.flags & 1)) {
        if (cell.hasText && !cell.text.empty() && m_fontManager)
          m_fontManager->drawText(cell.text.c_str(), int16_t(rect.x + col.x), int16_t(top + (inner - lh) / 2),
                                  int16_t(col.width), int32_t(col.alignment), m_font, 255);
      } else if (cell.image != kKVNoId) {
        const int32_t iw = m_graphics->blobWidth(cell.image), ih = m_graphics->blobHeight(cell.image);
        int32_t x = col.x;
        // Alignment 1 centres and 2 sets to the right: a 20 wide image in a 50 wide column moves
        // by 15 or 30. Other values keep it at the left.
        if (col.alignment == 1) x += (int32_t(col.width) - iw) / 2;
        else if (col.alignment == 2) x += int32_t(col.width) - iw;
        m_graphics->drawBlob(cell.image, int16_t(rect.x + x), int16_t(top + (inner - ih) / 2), 0, 255);
      }
    }
  }
}

KVStatus CKVFGadgetTable::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  uint16_t head[4] = {m_firstShown, m_cursor, m_chosen, uint16_t(m_rows.count())};
  // Reading replaces the rows: the old ones go before anything is read, and
  // a state cut short leaves only what was read of it.
  if (reading) {
    clearRows();
    m_chosen = kNoRow;
  }
  KVStatus st = KVFSerializeU16(stream, head, 4);
  if (st < 0) {
    if (reading) layout();
    return KVF_FAIL("kvf_gadget_table", st);
  }
  if (!reading) {
    for (auto* node = m_rows.begin(); node && CKVFLinkedList<std::vector<Cell>>::notEqual(node, m_rows.end());
         node = node->next) {
      for (size_t c = 0; c < m_columns.size() && c < node->value.size(); ++c) {
        Cell& cell = node->value[c];
        std::u16string unused;
        // The reading loop below takes image, value and text in this same order, so a change here
        // must be made there too.
        st = KVFSerializeU16(stream, &cell.image, 1);
        if (st >= 0) st = KVFSerializeU32(stream, &cell.value, 1);
        if (st >= 0) st = KVFSerializeGadgetText(stream, cell.hasText ? &cell.text : nullptr, unused);
        if (st < 0) return KVF_FAIL("kvf_gadget_table", st);
      }
    }
    return kKVOk;
  }
  // Each cell takes at least 8 bytes: a row the rest of the stream cannot
  // hold stops the reading before it is built (the rows before it stay), so
  // an absurd count builds no more rows than the data holds.
  const size_t rowBytes = 8 * m_columns.size();  // a table without columns stores empty rows
  KVStatus result = kKVOk;
  for (uint16_t r = 0; r < head[3]; ++r) {
    // The position can lie beyond the size, and the unsigned difference would then wrap to a huge
    // remainder.
    const uint32_t rest = stream.position <= stream.size ? stream.size - stream.position : 0;
    if (r >= kMaxRows || rowBytes > rest) {
      result = kKVErrStreamOverrun;
      break;
    }
    std::vector<Cell> row(m_columns.size());
    for (Cell& cell : row) {
      std::u16string text;
      st = KVFSerializeU16(stream, &cell.image, 1);
      if (st >= 0) st = KVFSerializeU32(stream, &cell.value, 1);
      if (st >= 0) st = KVFSerializeGadgetText(stream, nullptr, text);
      if (st < 0) break;
      // Only an answer of 1 means a text was stored, which keeps a cell without text apart from
      // one with an empty text.
      cell.hasText = st == 1;
      cell.text = std::move(text);
    }
    if (st < 0) {
      result = st;
      break;  // the damaged row is dropped; the rows before it stay
    }
    if (m_rows.pushBack(std::move(row)) < 0) {
      result = kKVErrNoMemory;
      break;
    }
  }
  // Positions from saved state name rows that exist, or none.
  const uint16_t count = uint16_t(m_rows.count());
  m_cursor = head[1] < count ? head[1] : kNoRow;
  m_chosen = head[2] < count ? head[2] : kNoRow;
  // Keeps the last page full: with 20 rows and 5 visible, a saved first row of 18 becomes 15. The
  // layout below may still move it to show the cursor.
  const int32_t lastFirst = std::max<int32_t>(0, int32_t(count) - m_visibleRows);
  m_firstShown = uint16_t(std::min<int32_t>(head[0], lastFirst));
  layout();
  if (result < 0) return KVF_FAIL("kvf_gadget_table", result);
  return kKVOk;
}
