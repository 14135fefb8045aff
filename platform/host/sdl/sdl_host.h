// The SDL2 implementation of the host seam. Internal to the host library and
// its tests; everything else sees only platform::host::Host. Does not start
// SDL when made: the first window or display mode does.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "presenter.h"
#include "refresh_timeline.h"

namespace platform::host::sdl {

class SdlHost final : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  std::uint32_t now_ms() override;
  WindowId create_window(const WindowSpec& request) override;
  void destroy_window(WindowId window) override;
  void show_window(WindowId window, bool visible) override;
  void minimize_window(WindowId window) override;
  void set_window_icon(WindowId window, const Picture& icon) override;
  void set_cursor_visible(bool visible) override;
  void pump_events() override;
  void wait_events(std::chrono::milliseconds timeout) override;
  bool enter_fullscreen(WindowId window, int width, int height) override;
  void leave_fullscreen() override;
  void present(const FrameView& frame) override;
  bool wait_for_refresh(std::chrono::microseconds max_wait) override;

  // For tests and diagnostics.
  SDL_Window* sdl_window(WindowId window) const;
  WindowId fullscreen_window() const { return fullscreen_ ? fullscreen_->window : 0; }
  const Presenter* presenter() const { return fullscreen_ ? fullscreen_->presenter.get() : nullptr; }

 private:
  struct Window {
    WindowId id = 0;
    SdlPtr<SDL_Window> sdl;
    WindowSpec request;
  };
  struct Fullscreen {
    WindowId window = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<Presenter> presenter;
  };

  bool start_video();
  Window* find(WindowId window);
  const Window* find(WindowId window) const;
  WindowId find_by_sdl_id(std::uint32_t sdl_id) const;
  WindowId main_window() const;
  void handle(const SDL_Event& event);

  bool video_started_ = false;
  // Once refused (no screen to show on), video is not tried again.
  bool video_refused_ = false;
  // Windows are made for GL (and frames go through a renderer) only where GL
  // draws on a GPU; otherwise the host never loads it (SDL's Wayland driver
  // does, for every window).
  bool gl_windows_ = false;
  bool cursor_visible_ = true;
  Clock::time_point epoch_;
  RefreshTimeline timeline_;
  std::optional<SDL_Event> held_event_;
  std::vector<Window> windows_;
  WindowId next_id_ = 1;
  // Declared after the windows so that the renderer goes before its window.
  std::optional<Fullscreen> fullscreen_;
};

}  // namespace platform::host::sdl
