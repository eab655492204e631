// The core's preferences blocks in a settings database (types KVUN and KVSA,
// in the machine's own byte order, little-endian here): dumped field by field.
#include <cstring>

#include "tools/kvcc/kinds.h"

namespace kvcc {

namespace {
uint32_t le(const uint8_t* d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + size_t(i)];
  return v;
}
}  // namespace

std::string dumpLibraryState(const uint8_t* d, size_t size) {
  if (size != 12) return "(" + std::to_string(size) + " bytes; the block has 12)\n";
  return "timer option " + std::to_string(le(d, 0, 2)) + "  tick interval " + std::to_string(int16_t(le(d, 2, 2))) +
         "  state " + std::to_string(le(d, 4, 4)) + "  requested " + std::to_string(le(d, 8, 4)) + "\n";
}

std::string dumpLibrarySettings(const uint8_t* d, size_t size) {
  if (size != 200) return "(" + std::to_string(size) + " bytes; the block has 200)\n";
  return "sound mode " + std::to_string(le(d, 152, 4)) + "  first run done " + std::to_string(d[172]) +
         "  sound initialised " + std::to_string(d[176]) + "\nmusic volume " + std::to_string(le(d, 178, 2)) +
         (d[182] ? " (muted)" : "") + "  effects volume " + std::to_string(le(d, 180, 2)) +
         (d[183] ? " (muted)" : "") + "\nlanguage " + std::to_string(le(d, 194, 2)) + "  orientation " +
         std::to_string(le(d, 196, 4)) + "\n";
}

}  // namespace kvcc
