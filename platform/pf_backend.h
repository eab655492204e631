// Which back end serves the platform services: a real SDL2 window, or the
// headless one that tests and the script runner drive. Code above platform/
// never asks this; it only uses the services.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

enum class BackendKind { Headless, Sdl };

struct BackendOptions {
  int displayWidth = 480;    // the device display; its size picks the graphics mode
  int displayHeight = 640;
  int windowScale = 0;       // SDL: 0 = fit the desktop with integer scaling
  bool fullScreen = false;
};

// Starts the chosen back end; false (with a reason) when it cannot start.
bool startBackend(BackendKind kind, const BackendOptions& options, std::string* error);
void stopBackend();
BackendKind backendKind();
const BackendOptions& backendOptions();

}  // namespace pf
