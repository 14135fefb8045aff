// SPDX-License-Identifier: MIT
// A host that hands every call to another one and notes when each frame was
// presented, how much CPU the process had used by then, and now and then its
// resident memory and threads. The notes are
// reserved up front: recording a frame allocates nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "process_status.h"

namespace frame_pacing {

using Clock = std::chrono::steady_clock;

struct PresentNote {
  Clock::time_point at;
  std::chrono::microseconds cpu{0};  // user + system time of the process
};

// Where the time to the first frame went: the host's calls that start the
// screen, timed from the outside.
struct StartupNotes {
  Clock::time_point first_window_asked{};  // the first create_window call
  Clock::duration making_windows{};        // inside create_window (starts video)
  Clock::duration showing_windows{};       // inside show_window
  Clock::duration entering_fullscreen{};   // inside enter_fullscreen
};

class RecordingHost final : public platform::host::Host, private platform::host::Listener {
 public:
  // Keeps notes for the first `frames` presents; after the last of them
  // `on_last` runs once (from inside present()).
  RecordingHost(std::unique_ptr<platform::host::Host> inner, std::size_t frames,
                std::function<void()> on_last);
  ~RecordingHost() override;
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  const std::vector<PresentNote>& notes() const { return notes_; }
  const StartupNotes& startup() const { return startup_; }
  // The most resident memory and threads seen while frames came (sampled
  // once a second's worth of frames).
  const ProcessStatus& busiest() const { return busiest_; }

  std::uint32_t now_ms() override;
  platform::host::WindowId create_window(const platform::host::WindowSpec& request) override;
  void destroy_window(platform::host::WindowId window) override;
  void show_window(platform::host::WindowId window, bool visible) override;
  void minimize_window(platform::host::WindowId window) override;
  void set_window_icon(platform::host::WindowId window,
                       const platform::host::Picture& icon) override;
  void set_cursor_visible(bool visible) override;
  void pump_events() override;
  void wait_events(std::chrono::milliseconds timeout) override;
  bool enter_fullscreen(platform::host::WindowId window, int width, int height) override;
  void leave_fullscreen() override;
  void present(const platform::host::FrameView& frame) override;
  bool wait_for_refresh(std::chrono::microseconds max_wait) override;

 private:
  // The inner host delivers to us; we pass it on to whoever listens here.
  void on_host_event(const platform::host::Event& event) override;

  std::unique_ptr<platform::host::Host> inner_;
  std::size_t frames_;
  std::function<void()> on_last_;
  std::vector<PresentNote> notes_;
  ProcessStatus busiest_;
  StartupNotes startup_;
};

// User plus system CPU time of this process so far.
std::chrono::microseconds process_cpu_time();

}  // namespace frame_pacing
