// SPDX-License-Identifier: MIT
#include "x11/x11_display.h"

#include <chrono>
#include <optional>
#include <vector>

#include "x11/display_link.h"
#include "x11/x11_monitors.h"

namespace platform::host::sdl {
namespace {

// How often a window is mapped again while the window manager has not done
// it, and for how long at most (the display's start-up deadline).
constexpr std::chrono::milliseconds kMapAgain{250};
constexpr std::chrono::milliseconds kMapPatience{5000};

class X11Display final : public DisplayServer {
 public:
  void started() override { x11_end_on_lost_server(); }
  int connection_fd(SDL_Window* window) override {
    const X11Window* x = of(window);
    return x != nullptr ? ConnectionNumber(x->display) : -1;
  }
  // SDL's show waits for the map with no end, and a window manager that is
  // only starting may drop the request: this asks again.
  bool map(SDL_Window* window) override {
    const X11Window* x = of(window);
    return x != nullptr && x11_map_window(*x, kMapAgain, kMapPatience);
  }
  // The events that tell it can come in any order when a window manager
  // dies: looked at by state.
  bool looks_for_lost_focus() const override { return true; }
  void forget(SDL_Window* window) override {
    const Uint32 id = SDL_GetWindowID(window);
    std::erase_if(known_, [id](const Known& k) { return k.sdl_id == id; });
  }
  bool unhide_shown_window(SDL_Window* window) override {
    const X11Window* x = of(window);
    return x != nullptr && x11_unhide_shown_window(*x);
  }
  bool focus_left_to_nobody(SDL_Window* window) override {
    const X11Window* x = of(window);
    return x != nullptr && sdl::focus_left_to_nobody(*x);
  }
  void watch_screen_size(SDL_Window* window) override {
    if (const X11Window* x = of(window)) x11_watch_screen_size(*x);
  }
  std::optional<SDL_Rect> refit_after_resize(const SDL_SysWMmsg& message,
                                             SDL_Window* window) override {
    const X11Window* x = of(window);
    if (x == nullptr) return std::nullopt;
    return x11_refit_after_resize(message, *x, window);
  }
  // The request goes to the window manager directly: SDL's own waits for
  // the change.
  bool ask_fullscreen(SDL_Window* window, bool fullscreen) override {
    const X11Window* x = of(window);
    return x != nullptr && x11_ask_fullscreen(*x, fullscreen);
  }
  bool ask_frame(SDL_Window* window, bool framed) override {
    const X11Window* x = of(window);
    return x != nullptr && x11_ask_frame(*x, framed);
  }
  // Without a window manager no frame comes, nothing covers the screen and
  // nothing puts a window back.
  bool frames_windows(SDL_Window* window) override { return window_manager_running(window); }
  bool restores_place(SDL_Window* window) override { return window_manager_running(window); }
  // RandR's monitors: one output may be split into several, and where the
  // window is tells which.
  std::vector<Screen> screens(SDL_Window* window) override { return x11_screens(window); }
  std::optional<std::size_t> screen_placed_on(SDL_Window*, const std::vector<Screen>&) override {
    return std::nullopt;
  }

 private:
  struct Known {
    Uint32 sdl_id = 0;
    X11Window x;
  };

  bool window_manager_running(SDL_Window* window) {
    const X11Window* x = of(window);
    return x != nullptr && x11_window_manager_running(*x);
  }

  // SDL is asked once a window; its ids are never reused.
  const X11Window* of(SDL_Window* window) {
    const Uint32 id = window != nullptr ? SDL_GetWindowID(window) : 0;
    if (id == 0) return nullptr;
    for (const Known& k : known_) {
      if (k.sdl_id == id) return &k.x;
    }
    const std::optional<X11Window> x = x11_window_of(window);
    if (!x) return nullptr;
    known_.push_back(Known{id, *x});
    return &known_.back().x;
  }

  std::vector<Known> known_;
};

}  // namespace

std::unique_ptr<DisplayServer> make_x11_display() { return std::make_unique<X11Display>(); }

}  // namespace platform::host::sdl
