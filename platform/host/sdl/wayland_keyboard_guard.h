// SPDX-License-Identifier: MIT
// Stands between the Wayland compositor and SDL's keyboard listener. A seat
// whose last keyboard went away (a virtual keyboard that ended, say) gives a
// new client a keyboard with no keymap, then the focus and the modifiers:
// SDL 2.26 applies those modifiers to a keyboard state it never made, and
// crashes. The guard holds back the modifiers of a keyboard that has had no
// keymap yet; everything else reaches SDL unchanged.
//
// It works by being the program's wl_proxy_add_listener (libwayland's is
// called for everything else), so it is in place before SDL binds a
// keyboard. Linked in only through wayland_keyboard_guarded().
#pragma once

#include <cstdint>

namespace platform::host::sdl {

// Whether the guard is in the program: the call that keeps it linked in.
bool wayland_keyboard_guarded();

// A keyboard's keymap as the guard has seen it; what the interposed listener
// decides with.
class KeymapGate {
 public:
  // A keymap event of the given wl_keyboard format: only an xkb one gives
  // the library a keyboard state.
  void keymap(std::uint32_t format, std::uint32_t size);
  // Whether a modifiers event may go on to the library.
  bool modifiers_pass() const { return has_keymap_; }

 private:
  bool has_keymap_ = false;
};

// Around the library's handling of a keymap event: what it makes then
// replaces what it made at the one before, which an SDL older than 2.30.1
// leaves unfreed; end() frees that.
struct KeymapEvent {
  static void begin();
  static void end();
};

}  // namespace platform::host::sdl
