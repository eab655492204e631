// Rows of cells in fixed columns: each column is a share of the row width,
// holds text or an image and has its own alignment. The table shows a fixed
// number of rows with an optional scroll bar, keeps a cursor (drawn with the
// focus) and a chosen row, sends a table event when a row is activated, and
// saves its rows with the form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "framework/kvf_gadget.h"
#include "framework/kvf_scroll_bar.h"
#include "framework/kvf_linked_list.h"

class CKVFGadgetTable : public CKVFGadget {
 public:
  static constexpr const char* kTypeName = "gdtTable";
  static constexpr uint16_t kNoRow = kKVNoId;
  // Row indexes are u16 with kNoRow meaning none.
  static constexpr size_t kMaxRows = 0xFFFE;

  struct Column {
    uint8_t flags = 0;  // bit 0: image column
    uint16_t share = 0;
    uint16_t width = 0;
    uint16_t x = 0;
    uint32_t alignment = 0;
  };
  struct Cell {
    uint16_t image = kKVNoId;
    bool hasText = false;
    std::u16string text;
    uint32_t value = 0;
  };

  CKVFGadgetTable();
  explicit CKVFGadgetTable(CKVFObject* parent);
  ~CKVFGadgetTable() override;

  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  void draw(const KVRect& rect, uint8_t alpha) override;
  void drawFocus(const KVRect&, uint8_t) override {}  // the cursor bar shows the focus
  [[nodiscard]] KVStatus init(const GadgetDefinition& definition) override;
  int32_t handleKey(uint32_t code, uint8_t isVirtual) override;
  int32_t handlePen(int32_t action, int16_t x, int16_t y) override;
  void layout() override;
  void setValue(uint32_t) override {}
  uint32_t getValue() override { return 0; }
  void setText(const char16_t*) override {}
  const char16_t* getText() override { return nullptr; }
  void replaceText(const char16_t*, const char16_t*) override {}

  // The new row's index, or a negative status when no row could be added
  // (-2 when the table is full, -9 out of memory); a failure is reported.
  int32_t addRow();
  void setCell(uint16_t column, uint16_t row, uint16_t id, uint32_t value);
  void setCellText(uint16_t column, uint16_t row, const char16_t* text, uint32_t value);
  void replaceCellText(uint16_t column, uint16_t row, const char16_t* token, const char16_t* value);
  uint16_t getCellImage(uint16_t column, uint16_t row) const;
  const char16_t* getCellText(uint16_t column, uint16_t row) const;
  uint32_t getCellValue(uint16_t column, uint16_t row) const;
  void clearRows();
  void selectRow(uint16_t n);
  void fireSelected();

  uint16_t rowCount() const { return uint16_t(m_rows.count()); }
  uint16_t getCursor() const { return m_cursor; }
  uint16_t getChosen() const { return m_chosen; }
  uint16_t getFirstShown() const { return m_firstShown; }
  uint16_t getRowHeight() const { return m_rowHeight; }
  uint16_t getRowWidth() const { return m_rowWidth; }
  const std::vector<Column>& columns() const { return m_columns; }
  // A table made only to read past saved rows needs the columns of the one
  // they were saved from: a row holds one cell per column, which the bytes do not say.
  void takeColumnsOf(const CKVFGadgetTable& other) { m_columns = other.m_columns; }
  bool showsScrollBar() const { return (m_flags & 2) && m_rows.count() > m_visibleRows; }

 private:
  Cell* cellAt(uint16_t column, uint16_t row);
  const Cell* cellAt(uint16_t column, uint16_t row) const;
  bool isTextColumn(uint16_t column) const { return column < m_columns.size() && !(m_columns[column].flags & 1); }
  void keepCursorInView();
  void fillRowBar(const KVRect& rect, uint16_t row, uint8_t alpha, uint16_t colour);

  uint16_t m_xOffset = 2, m_yOffset = 2;
  uint16_t m_rowWidth = 0;
  uint8_t m_flags = 0;
  uint16_t m_visibleRows = 1;
  uint16_t m_rowHeight = 0;
  uint16_t m_width = 0, m_height = 0;
  KVFScrollBar m_bar;
  uint16_t m_firstShown = 0;
  uint16_t m_cursor = kNoRow, m_chosen = kNoRow;
  uint16_t m_frameColour = 0, m_backgroundColour = 0, m_chosenColour = 0;
  uint8_t m_frameAlpha = 255, m_backgroundAlpha = 255, m_chosenAlpha = 255;
  uint8_t m_upPressed = 0, m_downPressed = 0;
  uint16_t m_font = kKVNoId;
  std::vector<Column> m_columns;
  CKVFLinkedList<std::vector<Cell>> m_rows;  // each node holds one row's cells
};

CKVFObject* CreateGadgetTable();
