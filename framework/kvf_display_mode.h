// The records through which the application tells the graphics service which
// screens it can use, and the layout table of the chosen one.
#pragma once
#include <cstdint>

// One entry of the application's display-mode table; entries are 28 bytes apart.
struct DisplayMode {
  int16_t code;           // a letter naming the mode ('J' 480 x 640 ...)
  uint16_t bitsPerPixel;  // 16
  uint16_t width;         // logical screen
  uint16_t height;
  int32_t deviceCode;     // 0 any device
  uint8_t unused[16];
};
static_assert(sizeof(DisplayMode) == 28);

// Positions and sizes of one display mode; the same index means the same
// thing in every mode. Lookups check the index against the count.
struct LayoutTable {
  const int16_t* values;
  uint16_t count;
};

// The table every layout lookup reads; set by the application's initialise.
const LayoutTable* KVFGetLayoutTable();
void KVFSetLayoutTable(const LayoutTable* table);
