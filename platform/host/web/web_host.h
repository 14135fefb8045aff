// SPDX-License-Identifier: MIT
// The web host: the program in a browser page. Internal to the host library;
// everything else sees only platform::host::Host. The page side (canvas,
// animation frames, focus, the waits that give the browser its turn) is in
// web_host.js.
#pragma once

#include <cstdint>
#include <vector>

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

 private:
  struct Window {
    WindowId id = 0;
  };
  void yield_if_idle();

  WindowTable<Window> windows_;
  WindowId fullscreen_window_ = 0;
  // Shown while the page was in the background; see show_window.
  WindowId shown_inactive_ = 0;
  int mode_width_ = 0;
  int mode_height_ = 0;
  // The mode's pixels as the canvas takes them: R, G, B, A bytes.
  std::vector<std::uint32_t> rgba_;
  // When the program last flipped or was handed an event; see yield_if_idle.
  double last_activity_ms_ = 0;
};

}  // namespace platform::host::web
