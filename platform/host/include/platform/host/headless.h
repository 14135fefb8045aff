// SPDX-License-Identifier: MIT
// The headless host: no window, every presented frame kept for inspection,
// one virtual clock for GetTickCount and the refresh, scripted input.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "frame_pace.h"
#include "platform/host/host.h"
#include "scale_box.h"
#include "scaler.h"
#include "window_table.h"

namespace platform::host {

struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;  // RGB565, top row first, width * height
  std::uint32_t presented_at_ms = 0;
  std::uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The screen as shown: the mode scaled onto it, black around the picture.
struct ShownOutput {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, top row first, width * height
  ScaleBox box;                       // where the last frame went
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class HeadlessHost : public Host {
 public:
  // The virtual clock. It moves only when a test moves it, or to the refresh
  // a waiting flip's frame is shown on (when a refresh is set).
  void set_time_ms(std::uint32_t now);
  void advance_ms(std::uint32_t delta);
  // A display refreshing every `period` milliseconds, or `hz` times a second
  // (exactly: the refreshes of 144 Hz fall between milliseconds). 0 (the
  // default): a waiting flip's refresh passes at once without moving the
  // clock. Otherwise frames are paced as on a real screen: at the mode's own
  // 60 Hz, each on the refresh nearest its due time.
  void set_refresh_period_ms(std::uint32_t period);
  // Once refreshing, a new rate is the display's mode changing under the
  // program: the frames keep their pace, on the new refresh.
  void set_refresh_hz(int hz);
  // The next n refresh waits report that the frame is not yet shown (whether
  // or not a frame is pending).
  void hold_refreshes(int n);
  // A frame was presented and its refresh has not passed yet.
  bool frame_pending() const;

  // Frames: every presented frame is kept (up to the limit; older ones go).
  // At the limit a new frame reuses the oldest one's memory: no allocation.
  const std::deque<CapturedFrame>& frames() const;
  void clear_frames();
  void set_frame_limit(std::size_t limit);
  bool fullscreen() const;
  int fullscreen_width() const;
  int fullscreen_height() const;
  bool cursor_visible() const;
  // A screen of width x height that each presented frame is also scaled
  // onto, as the settings' scale asks, the way a real screen shows it.
  // 0 x 0 (the default): none. Sized here, so presenting allocates only
  // when the mode or the scale changes.
  void set_output_size(int width, int height);
  // That screen after the last frame; empty without an output size.
  const ShownOutput& output() const;

  // Scripted input: queued now, delivered on the next pump. Minimising a
  // window queues Minimized, showing a minimised one queues Restored.
  void push_event(const Event& event);
  std::size_t pending_events() const;

  struct WindowState {
    WindowId id = 0;
    WindowSpec request;
    bool visible = false;
    bool minimized = false;
    bool has_icon = false;
  };
  const std::vector<WindowState>& windows() const;  // live windows only

  // Host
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
  void show_on_output(const CheckedFrame& frame);

  // Virtual time in nanoseconds; GetTickCount is its milliseconds, wrapped.
  Clock::time_point now_{};
  bool refreshing_ = false;
  RefreshTimeline timeline_{refresh_period(0), Clock::time_point{}};
  int held_refreshes_ = 0;
  bool frame_pending_ = false;
  std::deque<CapturedFrame> frames_;
  std::size_t frame_limit_ = 64;
  bool fullscreen_ = false;
  WindowId fullscreen_window_ = 0;
  int fullscreen_width_ = 0;
  int fullscreen_height_ = 0;
  bool cursor_visible_ = true;
  ShownOutput output_;
  BoxScaler output_scaler_;
  std::deque<Event> events_;
  WindowTable<WindowState> windows_;
};

// Installs a fresh headless host as the process's host and returns it.
HeadlessHost& install_headless();

}  // namespace platform::host
