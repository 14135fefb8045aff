// SPDX-License-Identifier: MIT
#include "host_keys.h"

#include <algorithm>

namespace platform::host::sdl {
namespace {

bool switch_chord(SDL_Keycode symbol, Uint16 modifiers) {
  // Ctrl or the system key held makes it another chord, the desktop's or the
  // program's; Shift does not.
  if ((modifiers & (KMOD_CTRL | KMOD_GUI)) != 0) return false;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) return alt;
  return symbol == SDLK_F11 && !alt;
}

}  // namespace

bool HostKeys::held(SDL_Keycode symbol) const {
  return std::find(held_.begin(), held_.end(), symbol) != held_.end();
}

HostKeys::Action HostKeys::on_key(bool down, SDL_Keycode symbol, Uint16 modifiers, bool repeat) {
  if (symbol == SDLK_UNKNOWN) return Action::Pass;
  if (!down) {
    const auto at = std::find(held_.begin(), held_.end(), symbol);
    if (at == held_.end()) return Action::Pass;
    *at = SDLK_UNKNOWN;
    return Action::Keep;
  }
  if (held(symbol)) return Action::Keep;
  // A repeat of a key pressed before the chord was made (Enter, then Alt)
  // stays the program's, as its press was.
  if (repeat || !switch_chord(symbol, modifiers)) return Action::Pass;
  const auto free = std::find(held_.begin(), held_.end(), SDLK_UNKNOWN);
  if (free != held_.end()) *free = symbol;
  return Action::Switch;
}

}  // namespace platform::host::sdl
