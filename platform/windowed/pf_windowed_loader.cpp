// The SDL2 back end is a module beside the program, loaded only when a window
// is asked for: a headless run maps none of the libraries SDL2 pulls in. The
// module uses the program's own platform services (queue, display, keys), so
// the program exports its symbols.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/pf_backend_impl.h"

namespace pf::detail {
namespace {

constexpr const char* kModuleName = "libkv_platform_sdl.so";
constexpr const char* kEntryName = "kvPlatformSdlBackend";

const WindowedBackend* gLoaded = nullptr;

std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string s(path, size_t(n));
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? "." : s.substr(0, slash);
}

const WindowedBackend* load(std::string* error) {
  if (gLoaded) return gLoaded;
  // Beside the program in the build tree; when installed, in the install
  // layout's module folder as seen from the program's (../lib/maralto2 by default).
  const std::string folder = programFolder();
  std::string path, reasons;
  void* module = nullptr;
  for (const char* place : {"", KV_MODULE_FROM_PROGRAM}) {
    path = folder + "/" + place + (*place ? "/" : "") + kModuleName;
    if (::access(path.c_str(), F_OK) != 0) {
      reasons += (reasons.empty() ? "" : "; ") + path + " is not there";
      continue;
    }
    // Never unloaded: SDL2 leaves threads and exit handlers behind.
    module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    reasons += (reasons.empty() ? "" : "; ") + std::string(::dlerror());
  }
  if (!module) {
    if (error) *error = "cannot load the window back end: " + reasons;
    return nullptr;
  }
  using Entry = const WindowedBackend* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, kEntryName));
  gLoaded = entry ? entry() : nullptr;
  if (!gLoaded && error) *error = path + " is not the window back end";
  return gLoaded;
}

Backend* make(const BackendOptions& options, std::string* error) {
  const WindowedBackend* windowed = load(error);
  return windowed ? windowed->make(options, error) : nullptr;
}

// Sound output is opened only once the window back end runs.
uint32_t audioDeviceCount() { return gLoaded ? gLoaded->audioDeviceCount() : 0; }

WaveOut* openAudio(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance) {
  return gLoaded ? gLoaded->openAudio(index, format, callback, instance) : nullptr;
}

const WindowedBackend kLoader = {make, audioDeviceCount, openAudio};
// The program links this file as an object, so the registration runs.
const bool gRegistered = (registerWindowedBackend(&kLoader), true);

}  // namespace
}  // namespace pf::detail
