/*
 * Maps a key in three stages: the Ctrl+Q chord, then a table of single keys, then the letter and
 * digit ranges, with -1 when nothing matches.
 */
#include "platform/sdl/pf_sdl_keys.h"

#include "platform/pf_keys.h"

namespace pf::sdlkeys {

int handheldKey(SDL_Keycode k, uint16_t modifiers) {
  // Tested before the letter range, which would otherwise turn Ctrl+Q into a plain Q. Either Ctrl
  // key will do.
  if (k == SDLK_q && (modifiers & KMOD_CTRL)) return kVkEnd;
  switch (k) {
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_RETURN: case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_F1: return kVkSoftLeft;
    case SDLK_F2: return kVkSoftRight;
    case SDLK_F3: case SDLK_APPLICATION: case SDLK_MENU: return kVkApps;
    case SDLK_F5: return kVkApp1;
    case SDLK_F6: return kVkApp2;
    case SDLK_F7: return kVkApp3;
    case SDLK_F8: return kVkApp4;
    case SDLK_VOLUMEUP: case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_EQUALS: return kVkVolumeUp;
    case SDLK_VOLUMEDOWN: case SDLK_MINUS: case SDLK_KP_MINUS: return kVkVolumeDown;
    default: break;
  }
  // SDL's letter codes are lowercase ASCII, so the offset from SDLK_a yields the capital: SDLK_c
  // gives 'A' + 2 = 'C', with or without Shift.
  if (k >= SDLK_a && k <= SDLK_z) return int('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return int('0' + (k - SDLK_0));
  return -1;
}

}  // namespace pf::sdlkeys
