// The records through which the application tells the graphics service which
// screens it can use, and the layout table of the chosen one.
#pragma once
#include <cstdint>

// One entry of the application's display-mode table is the core's record,
// which the core's mode selection reads.
#include "core/kv_graphics_mode.h"

// Positions and sizes of one display mode; the same index means the same
// thing in every mode. Lookups check the index against the count.
struct LayoutTable {
  const int16_t* values;
  uint16_t count;
};

// The table every layout lookup reads; set by the application's initialise.
const LayoutTable* KVFGetLayoutTable();
void KVFSetLayoutTable(const LayoutTable* table);
