// SPDX-License-Identifier: MIT
#include "recording_host.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

namespace frame_pacing {

namespace {

// Wraps a host so that a run can be measured without changing what the inner host does. Each call
// is forwarded; the calls that create a window, show it or enter fullscreen also add their elapsed
// time to the startup totals. Each counted present adds a note of wall time and CPU time, and some
// of them also sample the process status. Events travel the other way, from the inner host through
// on_host_event to the listeners registered here.
std::chrono::microseconds to_micros(const timeval& tv) {
  return std::chrono::seconds(tv.tv_sec) + std::chrono::microseconds(tv.tv_usec);
}

}  // namespace

std::chrono::microseconds process_cpu_time() {
  rusage usage{};
  // A failed query counts as zero CPU time rather than as an error.
  if (getrusage(RUSAGE_SELF, &usage) != 0) return std::chrono::microseconds(0);
  return to_micros(usage.ru_utime) + to_micros(usage.ru_stime);
}

RecordingHost::RecordingHost(std::unique_ptr<platform::host::Host> inner, std::size_t frames,
                             std::function<void()> on_last)
    : inner_(std::move(inner)), frames_(frames), on_last_(std::move(on_last)) {
  notes_.reserve(frames_);
  inner_->add_listener(this);
}

// The body runs before inner_ is destroyed, so the inner host is still alive to drop this
// listener.
RecordingHost::~RecordingHost() { inner_->remove_listener(this); }

void RecordingHost::on_host_event(const platform::host::Event& event) { deliver(event); }

std::uint32_t RecordingHost::now_ms() { return inner_->now_ms(); }

platform::host::WindowId RecordingHost::create_window(const platform::host::WindowSpec& request) {
  const Clock::time_point asked = Clock::now();
  // A default time_point marks "not asked yet", so later windows leave the first time alone while
  // their durations still add up below.
  if (startup_.first_window_asked == Clock::time_point{}) startup_.first_window_asked = asked;
  const platform::host::WindowId window = inner_->create_window(request);
  startup_.making_windows += Clock::now() - asked;
  return window;
}

void RecordingHost::destroy_window(platform::host::WindowId window) {
  inner_->destroy_window(window);
}

void RecordingHost::show_window(platform::host::WindowId window, bool visible) {
  const Clock::time_point asked = Clock::now();
  inner_->show_window(window, visible);
  startup_.showing_windows += Clock::now() - asked;
}

void RecordingHost::minimize_window(platform::host::WindowId window) {
  inner_->minimize_window(window);
}

void RecordingHost::set_window_icon(platform::host::WindowId window,
                                    const platform::host::Picture& icon) {
  inner_->set_window_icon(window, icon);
}

void RecordingHost::set_cursor_visible(bool visible) { inner_->set_cursor_visible(visible); }

void RecordingHost::pump_events() { inner_->pump_events(); }

void RecordingHost::wait_events(std::chrono::milliseconds timeout) { inner_->wait_events(timeout); }

bool RecordingHost::enter_fullscreen(platform::host::WindowId window, int width, int height) {
  const Clock::time_point asked = Clock::now();
  const bool entered = inner_->enter_fullscreen(window, width, height);
  startup_.entering_fullscreen += Clock::now() - asked;
  return entered;
}

void RecordingHost::leave_fullscreen() { inner_->leave_fullscreen(); }

void RecordingHost::present(const platform::host::FrameView& frame) {
  inner_->present(frame);
  // Once the notes are full, frames are still presented but no longer recorded. This also keeps
  // the vector within its reserved size and on_last_ from running twice; with frames_ at 0 it
  // never runs.
  if (notes_.size() >= frames_) return;
  // Stamped once the inner host has taken the frame: that is when the
  // program's flip returns to it.
  notes_.push_back({Clock::now(), process_cpu_time()});
  constexpr std::size_t kSampleEvery = 60;
  // The new note is already counted, so samples fall on frames 1, 61, 121 and so on, and even a
  // short run gets one.
  if (notes_.size() % kSampleEvery == 1) {
    const ProcessStatus now = read_process_status();
    // A failed reading is -1, so taking the maximum never lowers an earlier value.
    busiest_.resident_kb = std::max(busiest_.resident_kb, now.resident_kb);
    busiest_.peak_resident_kb = std::max(busiest_.peak_resident_kb, now.peak_resident_kb);
    busiest_.threads = std::max(busiest_.threads, now.threads);
  }
  if (notes_.size() == frames_ && on_last_) on_last_();
}

bool RecordingHost::wait_for_refresh(std::chrono::microseconds max_wait) {
  return inner_->wait_for_refresh(max_wait);
}

}  // namespace frame_pacing
