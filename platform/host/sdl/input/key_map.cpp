// SPDX-License-Identifier: MIT
// Key symbol mapping. Does not look at scan codes or the keyboard layout:
// Win32 letter keys follow the layout too, so the layout's symbol is right.
#include "input/key_map.h"

#include <array>

namespace platform::host::sdl {
namespace {

// Win32 virtual-key codes; the host must not depend on <windows.h>.
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVk0 = 0x30;
constexpr int kVkA = 0x41;
constexpr int kVkF1 = 0x70;

struct NamedKey {
  SDL_Keycode symbol;
  int virtual_key;
};

constexpr std::array kNamedKeys{
    NamedKey{SDLK_BACKSPACE, kVkBack}, NamedKey{SDLK_TAB, kVkTab},
    NamedKey{SDLK_RETURN, kVkReturn},  NamedKey{SDLK_KP_ENTER, kVkReturn},
    NamedKey{SDLK_LSHIFT, kVkShift},   NamedKey{SDLK_RSHIFT, kVkShift},
    NamedKey{SDLK_LCTRL, kVkControl},  NamedKey{SDLK_RCTRL, kVkControl},
    NamedKey{SDLK_LALT, kVkMenu},      NamedKey{SDLK_RALT, kVkMenu},
    NamedKey{SDLK_ESCAPE, kVkEscape},  NamedKey{SDLK_SPACE, kVkSpace},
    NamedKey{SDLK_LEFT, kVkLeft},      NamedKey{SDLK_UP, kVkUp},
    NamedKey{SDLK_RIGHT, kVkRight},    NamedKey{SDLK_DOWN, kVkDown},
};

}  // namespace

int virtual_key_for(SDL_Keycode symbol) {
  if (symbol >= SDLK_a && symbol <= SDLK_z) return kVkA + (symbol - SDLK_a);
  if (symbol >= SDLK_0 && symbol <= SDLK_9) return kVk0 + (symbol - SDLK_0);
  // F1..F12 are consecutive symbols (they are scan-code based).
  if (symbol >= SDLK_F1 && symbol <= SDLK_F12) return kVkF1 + (symbol - SDLK_F1);
  for (const NamedKey& key : kNamedKeys) {
    if (key.symbol == symbol) return key.virtual_key;
  }
  return 0;
}

}  // namespace platform::host::sdl
