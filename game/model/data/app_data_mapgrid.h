// The sailing map's grid (kSET 4152): 60 rows of 100 cells, 0 sea, 1 land,
// row after row from the top, and the conversions between cells and the
// map's positions in the application's scaled units.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataMapGrid : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4111;
  static constexpr uint16_t kSet = 4152;
  static constexpr int32_t kColumns = 100, kRows = 60;
  static constexpr int32_t kCellCount = kColumns * kRows;

  explicit CDataMapGrid(CKVFObject* parent);
  ~CDataMapGrid() override;

  // Clears every cell.
  virtual KVStatus reset();
  virtual KVStatus release();
  // 0; -50 (reported, nothing read) without an application ancestor, -1
  // when the data set is missing, -18 when it is shorter than the grid.
  virtual KVStatus load();

  // A cell outside the grid counts as land, like the grid's border.
  uint8_t getCell(int32_t column, int32_t row) const;
  int8_t screenXToColumn(int32_t x) const;
  int8_t screenYToRow(int32_t y) const;
  int32_t columnToScreenX(int32_t column) const;
  int32_t rowToScreenY(int32_t row) const;

  // The cells, one byte each; the first refused byte is reported
  // (app_data_mapgrid) and its status returned.
  KVStatus serialize(KVFStream& stream) override;

  uint8_t cells[kCellCount] = {};

 private:
  int32_t cellWidth() const;
  int32_t cellHeight() const;
  int32_t left() const;
};
