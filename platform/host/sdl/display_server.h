// SPDX-License-Identifier: MIT
// What the host does differently on each display server under SDL. SDL
// alone (its dummy and offscreen drivers, say) is this class as it is; the
// X server and a Wayland compositor each have their own; start_sdl_video
// picks one. The host asks this, never which driver runs.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display_refresh.h"
#include "gl_probe.h"
#include "screens.h"

struct SDL_SysWMmsg;

namespace platform::host::sdl {

class DisplayServer {
 public:
  virtual ~DisplayServer() = default;

  // Once SDL's video runs on this server.
  virtual void started() {}
  // Whether windows are made for GL (and frames go through a renderer): only
  // where GL draws on a GPU.
  virtual bool gl_windows() { return gl_draws_on_gpu(); }

  // Empty while the connection `window` is shown through works; else why it
  // broke.
  virtual std::string connection_broken(SDL_Window* /*window*/) { return {}; }
  // The descriptor of that connection, for a thread that only waits for it
  // to become readable; -1 where there is none.
  virtual int connection_fd(SDL_Window* /*window*/) { return -1; }

  // `window` is about to be destroyed: whatever was kept for it goes.
  virtual void forget(SDL_Window* /*window*/) {}

  // Maps the window and waits until it is; false when it never was.
  virtual bool map(SDL_Window* /*window*/) { return true; }

  // Whether an unfocused fullscreen window keeps looking whether the focus
  // was left to nobody.
  virtual bool looks_for_lost_focus() const { return false; }
  // Where a window manager died under a fullscreen window: whether SDL
  // was told it is shown again, and whether the focus went to nobody.
  virtual bool unhide_shown_window(SDL_Window* /*window*/) { return false; }
  virtual bool focus_left_to_nobody(SDL_Window* /*window*/) { return false; }

  // Whether the server places a fullscreen window itself (on the output its
  // place is on); otherwise the host covers the display with it first, and
  // follows a screen resize.
  virtual bool places_fullscreen() const { return false; }
  // Asks to be told when the screen changes size.
  virtual void watch_screen_size(SDL_Window* /*window*/) {}
  // For a window-manager event: the area the window should now cover, when
  // it says the screen changed size and nothing else refits the window.
  virtual std::optional<SDL_Rect> refit_after_resize(const SDL_SysWMmsg& /*message*/,
                                                     SDL_Window* /*window*/) {
    return std::nullopt;
  }
  // Whether the window is made resizable while fullscreen (and fixed again
  // when it leaves).
  virtual bool resizable_in_fullscreen() const { return false; }

  // Asks the server to show the window fullscreen, or no longer, or framed,
  // or not; false (nothing done) where SDL's own call is the way.
  virtual bool ask_fullscreen(SDL_Window* /*window*/, bool /*fullscreen*/) { return false; }
  virtual bool ask_frame(SDL_Window* /*window*/, bool /*framed*/) { return false; }
  // Whether something besides the program frames windows and covers the
  // screen with a fullscreen one.
  virtual bool frames_windows(SDL_Window* /*window*/) { return true; }
  // Whether a window leaving fullscreen is put back where it was for us.
  virtual bool restores_place(SDL_Window* /*window*/) { return false; }

  // The refresh of the display the window is on, followed while playing;
  // never null.
  virtual std::unique_ptr<DisplayRefresh> refresh(SDL_Window* window) {
    return sdl_display_refresh(window);
  }

  // The screens the program may be shown on, through `window`'s connection
  // (null: before there is a window): SDL's displays unless the server
  // lists them itself. Empty when none can be read.
  virtual std::vector<Screen> screens(SDL_Window* /*window*/) { return sdl_displays(); }
  // Which of `screens` the server put `window` on, where only the server
  // knows (a compositor tells SDL, never the program); none: the host goes
  // by where the window is.
  virtual std::optional<std::size_t> screen_placed_on(SDL_Window* window,
                                                      const std::vector<Screen>& screens) {
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || static_cast<std::size_t>(display) >= screens.size()) return std::nullopt;
    return static_cast<std::size_t>(display);
  }
};

}  // namespace platform::host::sdl
