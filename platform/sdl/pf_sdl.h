// Inside the SDL2 back end only: its window and its sound output.
#pragma once
#include <cstdint>
#include <string>

#include "platform/pf_backend_impl.h"

namespace pf::sdlaudio {
uint32_t deviceCount();
WaveOut* open(uint32_t index, const WaveFormat& format, WaveCallback callback, void* instance);
}  // namespace pf::sdlaudio

namespace pf::detail {
Backend* makeSdlBackend(const BackendOptions& options, std::string* error);
}  // namespace pf::detail

struct SDL_Window;
namespace pf::sdlicon {
// Gives the window the program's icon (the desktop's launcher shows the same
// picture), read from the data folder; without the file the window keeps
// the desktop's default.
void set(SDL_Window* window);
}  // namespace pf::sdlicon
