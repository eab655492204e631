// The desktop keys of the window back end and the handheld keys they stand
// for: the handheld's End key closes the program from any screen, so no key
// a player presses in play may stand for it.
#include <gtest/gtest.h>

#include "platform/pf_keys.h"
#include "platform/sdl/pf_sdl_keys.h"

namespace {

TEST(SdlKeys, OnlyCtrlQStandsForTheEndKey) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    uint16_t modifiers;
    int handheld;
  };
  const Case cases[] = {
      {"Ctrl+Q", SDLK_q, KMOD_LCTRL, pf::kVkEnd},
      {"right Ctrl+Q", SDLK_q, KMOD_RCTRL, pf::kVkEnd},
      {"Ctrl+Shift+Q", SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, pf::kVkEnd},
      {"End", SDLK_END, 0, -1},
      {"Shift+End", SDLK_END, KMOD_LSHIFT, -1},
      {"Home", SDLK_HOME, 0, -1},
      {"Page Down", SDLK_PAGEDOWN, 0, -1},
      {"q", SDLK_q, 0, 'Q'},
      {"Shift+Q", SDLK_q, KMOD_LSHIFT, 'Q'},
      {"Ctrl+W", SDLK_w, KMOD_LCTRL, 'W'},
      {"Escape", SDLK_ESCAPE, 0, pf::kVkEscape},
      {"arrow left", SDLK_LEFT, 0, pf::kVkLeft},
      {"arrow down", SDLK_DOWN, 0, pf::kVkDown},
      {"keypad Enter", SDLK_KP_ENTER, 0, pf::kVkReturn},
      {"F1", SDLK_F1, 0, pf::kVkSoftLeft},
      {"F2", SDLK_F2, 0, pf::kVkSoftRight},
      {"F3", SDLK_F3, 0, pf::kVkApps},
      {"7", SDLK_7, 0, '7'},
      {"F11", SDLK_F11, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::sdlkeys::handheldKey(c.key, c.modifiers), c.handheld) << c.what;
}

}  // namespace
