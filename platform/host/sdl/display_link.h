// SPDX-License-Identifier: MIT
// What the host asks of the display connection under SDL: whether it broke,
// and, on X11, whether the keyboard focus was left to nobody with no window
// manager to give it out. Answers no for drivers it does not know.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <optional>
#include <string>

namespace platform::host::sdl {

// Empty while the connection that `window` is shown through works; else why
// it broke. X11 needs no asking: Xlib ends the process itself then.
std::string display_connection_broken(SDL_Window* window);

// True on X11 when no window manager runs and the focus went to nobody (no
// window, or whichever is under the pointer, or the root), as after the
// window manager died: then only the program can take the focus back.
bool focus_left_to_nobody(SDL_Window* window);

// On X11, asks the X server to tell SDL's connection when the screen
// changes size; SDL hands that on as a window-manager event (once those are
// enabled). SDL's own display list does not follow every change.
void x11_watch_screen_size(SDL_Window* window);

// For a window-manager event: when it says the screen changed size and no
// window manager runs (so nothing else will refit the window), the area the
// window should now cover: its display as SDL knows it, within the new
// screen; the whole screen where SDL knows only one display.
std::optional<SDL_Rect> x11_refit_after_resize(const SDL_SysWMmsg& message, SDL_Window* window);

// On X11, maps `window` and waits until it is (at most `patience`): a window
// manager that is only starting may drop the request, so it is made again
// every `again`. True once the window is mapped; false when it still is not
// (where SDL's own show would wait for ever), or on other drivers.
bool x11_map_window(SDL_Window* window, std::chrono::milliseconds again,
                    std::chrono::milliseconds patience);

// On X11, asks the window manager to show `window` fullscreen, or no longer,
// the way SDL would; false (nothing done) on other drivers. SDL's own
// fullscreen state is not used there: at every minimise and every restore it
// asks the window manager again and waits for it inside the event pump, so a
// burst of them stalls the program for minutes.
bool x11_ask_fullscreen(SDL_Window* window, bool fullscreen);

}  // namespace platform::host::sdl
