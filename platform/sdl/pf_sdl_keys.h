// Inside the SDL2 back end only: which handheld key a desktop key stands for.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>

namespace pf::sdlkeys {

// The handheld's virtual key for a desktop key and its modifiers (KMOD_*),
// or -1 for a key that stands for none. The handheld's End key closes the
// program at once, so it lies on Ctrl+Q, which nobody presses by chance;
// the desktop's End key, beside the arrows, stands for nothing.
int handheldKey(SDL_Keycode key, uint16_t modifiers);

}  // namespace pf::sdlkeys
