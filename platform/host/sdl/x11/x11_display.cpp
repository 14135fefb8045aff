// SPDX-License-Identifier: MIT
#include "x11/x11_display.h"

#include <chrono>

#include "x11/display_link.h"

namespace platform::host::sdl {
namespace {

// How often a window is mapped again while the window manager has not done
// it, and for how long at most (the display's start-up deadline).
constexpr std::chrono::milliseconds kMapAgain{250};
constexpr std::chrono::milliseconds kMapPatience{5000};

class X11Display final : public DisplayServer {
 public:
  void started() override { x11_end_on_lost_server(); }
  // SDL's show waits for the map with no end, and a window manager that is
  // only starting may drop the request: this asks again.
  bool map(SDL_Window* window) override { return x11_map_window(window, kMapAgain, kMapPatience); }
  // The events that tell it can come in any order when a window manager
  // dies: looked at by state.
  bool looks_for_lost_focus() const override { return true; }
  bool unhide_shown_window(SDL_Window* window) override { return x11_unhide_shown_window(window); }
  bool focus_left_to_nobody(SDL_Window* window) override { return sdl::focus_left_to_nobody(window); }
  void watch_screen_size(SDL_Window* window) override { x11_watch_screen_size(window); }
  std::optional<SDL_Rect> refit_after_resize(const SDL_SysWMmsg& message, SDL_Window* window) override {
    return x11_refit_after_resize(message, window);
  }
  // The request goes to the window manager directly: SDL's own waits for
  // the change.
  bool ask_fullscreen(SDL_Window* window, bool fullscreen) override { return x11_ask_fullscreen(window, fullscreen); }
  bool ask_frame(SDL_Window* window, bool framed) override { return x11_ask_frame(window, framed); }
  // Without a window manager no frame comes, nothing covers the screen and
  // nothing puts a window back.
  bool frames_windows(SDL_Window* window) override { return x11_window_manager_running(window); }
  bool restores_place(SDL_Window* window) override { return x11_window_manager_running(window); }
  // RandR's monitors: one output may be split into several.
  bool screens_are_sdl_displays() const override { return false; }
};

}  // namespace

std::unique_ptr<DisplayServer> make_x11_display() { return std::make_unique<X11Display>(); }

}  // namespace platform::host::sdl
