// SPDX-License-Identifier: MIT
// What the host asks of the X server under SDL that SDL does not say: whether
// a window manager runs, where the focus went, the window manager's requests
// made directly. A broken connection needs no asking: see
// x11_end_on_lost_server. Answers no for other drivers.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <optional>
#include <string>

namespace platform::host::sdl {

// The X server's connection and the window of it that SDL shows a window
// through.
struct X11Window {
  Display* display = nullptr;
  ::Window window = 0;
};

// Asks SDL once; empty for a window of another driver.
std::optional<X11Window> x11_window_of(SDL_Window* window);

// From now on, a connection to the X server that breaks ends the process
// with exit code 1 and the program's own line ("<program>: lost the display:
// ..."), instead of Xlib's. Holds for every connection of the process (Xlib
// has one handler for all); SDL 2.26 installs none of its own.
void x11_end_on_lost_server();

// The reason in that line, naming the X server `display` names (null or
// empty: the default one).
std::string lost_x_server_reason(const char* display);

// True on X11 when no window manager runs and the focus went to nobody (no
// window, or whichever is under the pointer, or the root), as after the
// window manager died: then only the program can take the focus back.
bool focus_left_to_nobody(const X11Window& window);

// On X11 with no window manager: when `window` is viewable while SDL counts it
// hidden or minimised, its _NET_WM_STATE is written again without the hidden
// state, so that SDL reads the window's state afresh and reports it shown and
// restored. A window manager that dies leaves its minimised windows mapped
// by the server, and when the program reads the minimise only after that,
// SDL takes the server's map for the end of a reparenting and drops it.
// True when it wrote the state.
bool x11_unhide_shown_window(const X11Window& window);

// On X11, asks the X server to tell SDL's connection when the screen
// changes size; SDL hands that on as a window-manager event (once those are
// enabled). SDL's own display list does not follow every change.
void x11_watch_screen_size(const X11Window& window);

// For a window-manager event: when it says the screen changed size and no
// window manager runs (so nothing else will refit the window), the area the
// window should now cover: its display as SDL knows it, within the new
// screen; the whole screen where SDL knows only one display.
std::optional<SDL_Rect> x11_refit_after_resize(const SDL_SysWMmsg& message, const X11Window& x,
                                               SDL_Window* window);

// On X11, maps `window` and waits until it is (at most `patience`): a window
// manager that is only starting may drop the request, so it is made again
// every `again`. True once the window is mapped; false when it still is not
// (where SDL's own show would wait for ever), or on other drivers.
bool x11_map_window(const X11Window& window, std::chrono::milliseconds again,
                    std::chrono::milliseconds patience);

// On X11, asks the window manager to show `window` fullscreen, or no longer,
// the way SDL would; false (nothing done) on other drivers. SDL's own
// fullscreen state is not used there: at every minimise and every restore it
// asks the window manager again and waits for it inside the event pump, so a
// burst of them stalls the program for minutes.
bool x11_ask_fullscreen(const X11Window& window, bool fullscreen);

// True on X11 while a window manager runs (EWMH's check window names
// itself); false without one, and on other drivers.
bool x11_window_manager_running(const X11Window& window);

// On X11, asks the window manager for a frame (title bar, borders) around
// `window`, or none, through the Motif hints as SDL does; false (nothing
// done) on other drivers. SDL's own change waits, with no end, for the
// window to be viewable, which a minimised one is not.
bool x11_ask_frame(const X11Window& window, bool framed);

// The same for a window SDL shows, asking SDL for its X window each time;
// false for a window of another driver.
bool focus_left_to_nobody(SDL_Window* window);
bool x11_unhide_shown_window(SDL_Window* window);
bool x11_map_window(SDL_Window* window, std::chrono::milliseconds again,
                    std::chrono::milliseconds patience);
bool x11_ask_fullscreen(SDL_Window* window, bool fullscreen);

}  // namespace platform::host::sdl
