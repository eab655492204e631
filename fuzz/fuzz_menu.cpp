// The menu reader on arbitrary bytes: it must refuse or read, never overrun,
// and whatever it reads must write back to the bytes it read and read again
// the same; the dump must cope with anything.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/kv_menu_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)KVFDumpMenu(data, size);
  KVFMenuRecord menu;
  if (KVFReadMenu(data, size, menu) != kKVOk) return 0;
  std::vector<uint8_t> bytes;
  if (KVFWriteMenu(menu, bytes) != kKVOk) std::abort();
  if (bytes.size() > size) std::abort();
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != data[i]) std::abort();
  KVFMenuRecord again;
  if (KVFReadMenu(bytes.data(), bytes.size(), again) != kKVOk) std::abort();
  if (again.items.size() != menu.items.size()) std::abort();
  return 0;
}
