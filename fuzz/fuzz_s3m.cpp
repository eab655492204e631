// Scream Tracker 3 modules: the parser and a few seconds of playback.
#include "fuzz/fuzz_module_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzModule<AuScreamTrackerSong>(data, size);
}
