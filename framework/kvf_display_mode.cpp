/*
 * Keeps just the table's address, so the table must outlive its readers.
 */
#include "framework/kvf_display_mode.h"

namespace {
const LayoutTable* gLayoutTable = nullptr;
}

const LayoutTable* KVFGetLayoutTable() { return gLayoutTable; }
void KVFSetLayoutTable(const LayoutTable* table) { gLayoutTable = table; }
