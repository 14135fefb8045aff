// SPDX-License-Identifier: MIT
// The web host: the program in a browser page. Internal to the host library;
// everything else sees only platform::host::Host. The page side (canvas,
// animation frames, focus, the waits that give the browser its turn) is in
// web_host.js; it reports animation frames, and the host paces by them with
// the shared RefreshTimeline (web_pace.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "frame_pace.h"
#include "platform/host/host.h"
#include "window_table.h"

namespace platform::host::web {

class WebHost final : public Host {
 public:
  WebHost();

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

  // For tests: the window the page shows as the mode, 0 when none.
  WindowId fullscreen_window() const { return fullscreen_window_; }

 private:
  struct Window {
    WindowId id = 0;
  };
  void yield_if_idle();
  // The page's waits, with the animation frames they report handled: a
  // pending frame goes out on the one it is due on.
  double wait_frame(int timeout_ms);
  double wait_event(int timeout_ms);
  // Sleeps until an event comes or timeout_ms has passed.
  void sleep_for_event(int timeout_ms);
  // Before a wait that may ask for an animation frame, and after it.
  void asking_for_frame(bool asked);
  void waited(double frame_at_ms);
  // The animation frame at `at_ms`: measured, and the pending frame shown on
  // it when due.
  void refresh_came(double at_ms);

  WindowTable<Window> windows_;
  WindowId fullscreen_window_ = 0;
  // Shown while the page was in the background; see show_window.
  WindowId shown_inactive_ = 0;
  int mode_width_ = 0;
  int mode_height_ = 0;
  // The mode's pixels as the canvas takes them: R, G, B, A bytes.
  std::vector<std::uint32_t> rgba_;
  // Presented and not yet put on the canvas.
  bool frame_pending_ = false;
  // The pace, in the animation frames' time.
  RefreshTimeline timeline_{refresh_period(0), Clock::time_point{}};
  RefreshMeter meter_;
  // The program is running inside an animation frame (woken by one, not
  // slept since): a frame it asks for now comes back to back with that one.
  bool in_frame_ = false;
  bool frame_asked_ = false;  // asked for, not yet come
  bool asked_in_frame_ = false;
  bool had_frame_ = false;
  Clock::time_point last_frame_{};
  // When the program last flipped or was handed an event; see yield_if_idle.
  double last_activity_ms_ = 0;
};

}  // namespace platform::host::web
