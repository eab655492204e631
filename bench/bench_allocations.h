// Counts the program's heap allocations through the global operator new, so
// that a benchmark can report what its measured step allocates.
#pragma once
#include <cstdint>

namespace benchalloc {
// Allocations made since the program started.
uint64_t count();
}  // namespace benchalloc
