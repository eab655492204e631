/*
 * Keeps the sailing map as one byte per cell and converts between cells and map positions. load
 * copies the whole grid from its data set in one go, while serialize passes it through a stream
 * cell by cell. The conversions hold no state: they take the cell size and the left edge from the
 * layout table on each call, so they follow whatever it currently gives.
 */
#include "game/model/data/app_data_mapgrid.h"

#include <cstring>
#include <memory>
#include <new>

#include "framework/kvf_stream.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_layout_tables.h"
#include "game/model/app_rutools_data.h"
#include "game/model/app_services.h"

namespace {
constexpr const char* kSource = "app_data_mapgrid";
// LayoutTable entries of a cell's width (388) and height (387) and the map's left edge (390).
constexpr uint16_t kCellWidthEntry = kLayoutMapgridCellWidth;
constexpr uint16_t kCellHeightEntry = kLayoutMapgridCellHeight;
constexpr uint16_t kLeftEntry = kLayoutMapgridLeft;
// Ties the named layout entries to their numbers, so that a renumbering of the table stops the
// build here.
static_assert(kCellWidthEntry == 388 && kCellHeightEntry == 387 && kLeftEntry == 390);
}  // namespace

CDataMapGrid::CDataMapGrid(CKVFObject* parent) : CKVFObject(parent) { setTypeId(kTypeId, this); }

CDataMapGrid::~CDataMapGrid() = default;

KVStatus CDataMapGrid::reset() {
  std::memset(cells, 0, sizeof cells);
  return kKVOk;
}

KVStatus CDataMapGrid::release() { return reset(); }

KVStatus CDataMapGrid::load() {
  if (!findAncestor(kKVFTypeApplication)) return KVF_FAIL(kSource, kKVErrMissingOwner);
  std::unique_ptr<CRUToolsData> reader(new (std::nothrow) CRUToolsData(this));
  if (!reader) return kKVErrNoMemory;
  KVStatus st = reader->loadResource(kSet);
  // The grid needs 100 x 60 = 6000 bytes. A shorter set is refused before the copy could read past
  // its end; a longer one is accepted and its tail ignored.
  if (st == kKVOk && reader->size() < uint32_t(kCellCount)) st = kKVErrFormatRefused;
  if (st == kKVOk) std::memcpy(cells, reader->cursor(), sizeof cells);
  reader->releaseResource();
  return st;
}

uint8_t CDataMapGrid::getCell(int32_t column, int32_t row) const {
  // The bounds are checked before the index is formed, since column 100 of row 0 would otherwise
  // name column 0 of row 1.
  if (column < 0 || row < 0 || column >= kColumns || row >= kRows) return 1;
  return cells[row * kColumns + column];
}

int32_t CDataMapGrid::cellWidth() const { return AppLayoutValue(kCellWidthEntry); }
int32_t CDataMapGrid::cellHeight() const { return AppLayoutValue(kCellHeightEntry); }

int32_t CDataMapGrid::left() const {
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  const int32_t entry = AppLayoutValue(kLeftEntry);
  // Only the left edge is scaled; the cell's width and height are used as the table gives them. An
  // entry of 2 becomes 172 in the small modes, and stays 2 when no application provides a scale.
  return scale ? scale->scaleUp(entry) : entry;
}

int8_t CDataMapGrid::screenXToColumn(int32_t x) const {
  const int32_t w = cellWidth();
  // A zero width gives column 0 instead of a division by zero. With a left edge of 172 and a width
  // of 100, x 450 gives 278 / 100 = column 2.
  return w ? int8_t((x - left()) / w) : int8_t(0);
}

int8_t CDataMapGrid::screenYToRow(int32_t y) const {
  const int32_t h = cellHeight();
  return h ? int8_t(y / h) : int8_t(0);
}

// Gives the left edge of the cell, not its middle: with the same figures column 2 starts at 372.
int32_t CDataMapGrid::columnToScreenX(int32_t column) const { return left() + cellWidth() * column; }

int32_t CDataMapGrid::rowToScreenY(int32_t row) const { return cellHeight() * row; }

KVStatus CDataMapGrid::serialize(KVFStream& stream) {
  for (uint8_t& cell : cells) {
    const KVStatus st = KVFSerializeU8(stream, &cell, 1);
    if (st != kKVOk) return KVF_FAIL(kSource, st);
  }
  return kKVOk;
}
