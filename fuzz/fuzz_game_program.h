// The whole game started on the headless back end for the fuzz targets that
// read a screen's saved state over a running game: its own save folder, the
// content databases of the fuzz build, the program's linked resources and a
// fixed random seed, so that every run starts the same world.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "core/kv_window.h"
#include "game/app/app_application.h"
#include "platform/pf_headless.h"
#include "tests/support/headless_game.h"

namespace fuzzgame {

// Starts the program on a display of that size; none when it did not get as
// far as a running application with graphics.
inline CAppApplication* startProgram(int displayWidth, int displayHeight) {
  char tmpl[] = "/tmp/kvfuzzgame-XXXXXX";
  const char* dir = ::mkdtemp(tmpl);
  if (!dir) return nullptr;
  return kvsupport::startHeadlessGame(dir, KV_FUZZ_DATA_DIR, displayWidth, displayHeight, 1);
}

// Runs the program's loop for ms of virtual time.
inline void run(uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += 10) {
    pf::headless::advanceClock(10);
    (void)KVPumpMessages();
  }
}

}  // namespace fuzzgame
