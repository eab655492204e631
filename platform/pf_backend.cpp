/*
 * Owns the single running back end and the choice between the headless and the windowed kind. The
 * windowed one is reached through a table of functions that must be registered before it can be
 * started. Kind and options change only after a successful start and keep their values after a
 * stop.
 */
#include "platform/pf_backend.h"

#include <memory>

#include "platform/pf_backend_impl.h"
#include "platform/pf_keys.h"

namespace pf {
namespace {
std::unique_ptr<detail::Backend> gBackend;
BackendKind gKind = BackendKind::Headless;
BackendOptions gOptions;
const detail::WindowedBackend* gWindowed = nullptr;
}  // namespace

namespace detail {
Backend* backend() { return gBackend.get(); }
void registerWindowedBackend(const WindowedBackend* windowed) { gWindowed = windowed; }
const WindowedBackend* windowedBackend() { return gWindowed; }
}  // namespace detail

bool startBackend(BackendKind kind, const BackendOptions& options, std::string* error) {
  // A refused start also leaves no back end running.
  stopBackend();
  BackendOptions o = options;
  if (o.displayWidth < 16 || o.displayHeight < 16 || o.displayWidth > 4096 || o.displayHeight > 4096) {
    if (error) *error = "display size out of range (16..4096)";
    return false;
  }
  if (kind == BackendKind::Sdl && !gWindowed) {
    if (error) *error = "this program has no windowed back end";
    return false;
  }
  // The display exists before the back end is made, and is freed again if making it fails.
  detail::allocateDisplay(o.displayWidth, o.displayHeight);
  detail::Backend* b = kind == BackendKind::Sdl ? gWindowed->make(o, error) : detail::makeHeadlessBackend(o);
  if (!b) {
    detail::freeDisplay();
    return false;
  }
  gBackend.reset(b);
  gKind = kind;
  gOptions = o;
  return true;
}

void stopBackend() {
  gBackend.reset();
  detail::resetWindowState();
  detail::freeDisplay();
  clearKeyStates();
}

BackendKind backendKind() { return gKind; }
const BackendOptions& backendOptions() { return gOptions; }

}  // namespace pf
