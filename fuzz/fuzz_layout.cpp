// The layout reader on arbitrary bytes: it must refuse or read, never overrun,
// and whatever it reads must write back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/kvf_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KVFLayout layout;
  if (KVFReadLayout(data, size, layout) != kKVOk) return 0;
  std::vector<uint8_t> bytes;
  if (KVFWriteLayout(layout, bytes) != kKVOk) std::abort();
  KVFLayout again;
  if (KVFReadLayout(bytes.data(), bytes.size(), again) != kKVOk) std::abort();
  if (again.records.size() != layout.records.size()) std::abort();
  KVFLayoutResolver resolver;
  const int16_t table[4] = {0, 1, 2, 3};
  resolver.table = table;
  resolver.tableSize = 4;
  for (const auto& r : layout.records) {
    GadgetDefinition d;
    KVFResolveRecord(resolver, r, 100, 0, 0, 0, 0, d);
  }
  return 0;
}
