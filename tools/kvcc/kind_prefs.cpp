// The core's preferences blocks in a settings database (types KVUN and KVSA,
// in the machine's own byte order, little-endian here): dumped field by field.
#include <cstring>

#include "tools/kvcc/kinds.h"

namespace kvcc {

std::string dumpLibraryState(const uint8_t* d, size_t size) {
  if (size != 12) return "(" + std::to_string(size) + " bytes; the block has 12)\n";
  return "timer option " + std::to_string(KVReadLE16(d + 0)) + "  tick interval " + std::to_string(int16_t(KVReadLE16(d + 2))) +
         "  state " + std::to_string(KVReadLE32(d + 4)) + "  requested " + std::to_string(KVReadLE32(d + 8)) + "\n";
}

std::string dumpLibrarySettings(const uint8_t* d, size_t size) {
  if (size != 200) return "(" + std::to_string(size) + " bytes; the block has 200)\n";
  return "sound mode " + std::to_string(KVReadLE32(d + 152)) + "  first run done " + std::to_string(d[172]) +
         "  sound initialised " + std::to_string(d[176]) + "\nmusic volume " + std::to_string(KVReadLE16(d + 178)) +
         (d[182] ? " (muted)" : "") + "  effects volume " + std::to_string(KVReadLE16(d + 180)) +
         (d[183] ? " (muted)" : "") + "\nlanguage " + std::to_string(KVReadLE16(d + 194)) + "  orientation " +
         std::to_string(KVReadLE32(d + 196)) + "\n";
}

}  // namespace kvcc
