// kvcc's dump and check over arbitrary bytes: the bytes as a whole database
// file, and as one resource of every type the tool knows, through its
// validator and its dumper. A resource the validator passes must dump.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kvcc/kvcc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::string text;
  kvcc::dumpDatabase(file, text);
  kvcc::checkDatabase(file, text);
  for (const kvcc::TypeInfo& t : kvcc::types()) {
    kvcc::Resource r;
    r.type = t.type;
    r.id = 1;
    r.data = file;
    r.origin = "fuzz";
    std::string error;
    if (t.validate) t.validate(r, error);
    if (t.dump) text = t.dump(r.data.data(), r.data.size());
  }
  return 0;
}
