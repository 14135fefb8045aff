// SPDX-License-Identifier: MIT
// The SDL2 implementation of the host seam. Internal to the host library and
// its tests; everything else sees only platform::host::Host. Does not start
// SDL when made: the first window does.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display_refresh.h"
#include "display_server.h"
#include "input/host_keys.h"
#include "platform/host/host.h"
#include "platform/host/sdl_host.h"
#include "present/presenter.h"
#include "present/vsync_check.h"
#include "session/focus_minimise.h"
#include "session/idle_priority.h"
#include "session/switch_focus.h"
#include "window_table.h"

namespace platform::host::sdl {

class SdlHost final : public Host {
 public:
  explicit SdlHost(const SdlHostOptions& options = {});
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
  const Presenter* presenter() const {
    return fullscreen_ ? fullscreen_->presenter.get() : nullptr;
  }
  // True while the exclusive mode is shown in a window rather than on the
  // whole screen.
  bool in_window() const { return fullscreen_ && fullscreen_->windowed; }
  // What Alt+Enter and F11 do: the mode moves between a window and the whole
  // screen. Neither the mode nor the focus changes for the program.
  void switch_view();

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
    // Followed while playing, unless the options fix the rate.
    std::unique_ptr<DisplayRefresh> refresh;
    int refresh_hz = 0;
    // Shown in a framed window rather than over the whole screen.
    bool windowed = false;
    // The window has asked for its frame once.
    bool framed = false;
    // The window's last client area, to go back to from the whole screen.
    std::optional<SDL_Rect> window_place;
  };

  bool start_video();
  WindowId find_by_sdl_id(std::uint32_t sdl_id) const;
  // Each event is looked at here once: what the host does about it, then
  // what the program gets.
  void handle(const SDL_Event& event);
  void handle_quit();
  // False when the event is kept from the program.
  bool handle_window_event(const SDL_WindowEvent& event, bool on_fullscreen);
  // A close signal becomes the main window's close request, once.
  void deliver_close_signal();
  // A program in exclusive mode is minimised when it loses the focus, so the
  // desktop (or the other program) can be seen; it comes back when activated.
  // Where no window manager runs, a focus left to nobody is taken back.
  void settle_focus_loss();
  // The mode's window as a framed, resizable window: at `place`, or else of
  // the scale the settings ask for, fitted to and centred on the screen the
  // settings pick (at the start) or the one it is on.
  void show_framed(SDL_Window* window, const std::optional<SDL_Rect>& place, int mode_width,
                   int mode_height, bool at_start);
  // The window over the whole screen it is on; false when nothing would
  // carry that out.
  bool cover_screen(SDL_Window* window);
  // The host's pointer: shown when the program shows it, and always over a
  // window.
  void apply_cursor();
  // The one screen among several that the settings pick, or that the window
  // is on; checked at video start.
  void check_display_setting();
  // The display's refresh changed: the timeline follows it.
  void follow_refresh();

  SdlHostOptions options_;
  // The program's thread, at the idle class while no window of ours is active.
  IdlePriority background_;
  bool video_started_ = false;
  // What differs between display servers; set once video runs.
  std::unique_ptr<DisplayServer> display_;
  // Once refused (no screen to show on), video is not tried again.
  bool video_refused_ = false;
  // Windows are made for GL (and frames go through a renderer) only where GL
  // draws on a GPU; otherwise the host never loads it (SDL's Wayland driver
  // does, for every window).
  bool gl_windows_ = false;
  bool cursor_visible_ = true;
  // A window was on the screen: the program is past its start.
  bool shown_once_ = false;
  Clock::time_point epoch_;
  RefreshTimeline timeline_;
  std::optional<SDL_Event> held_event_;
  // A window of the process lost the focus during this pump.
  bool focus_lost_in_pump_ = false;
  bool close_delivered_ = false;
  FocusMinimise minimise_;
  HostKeys host_keys_;
  SwitchFocus switch_focus_;
  // When an unfocused fullscreen window next looks whether the focus was left
  // to nobody: by state, since the events that tell it can come in
  // any order when a window manager dies.
  Clock::time_point next_focus_look_{};
  WindowTable<Window> windows_;
  // Declared after the windows so that the renderer goes before its window.
  std::optional<Fullscreen> fullscreen_;
};

}  // namespace platform::host::sdl
