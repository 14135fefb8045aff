// SPDX-License-Identifier: MIT
// The headless host's windows, cursor and scripted events. Windows exist only
// as records. Like a window system, the host reports back what it was told to
// do to a window (minimised, restored); everything else comes from the test.
#include <cstddef>
#include <utility>

#include "platform/host/headless.h"

namespace platform::host {

const std::vector<HeadlessHost::WindowState>& HeadlessHost::windows() const {
  return windows_.entries();
}

WindowId HeadlessHost::create_window(const WindowSpec& request) {
  WindowState state;
  state.request = request;
  return windows_.add(std::move(state));
}

void HeadlessHost::destroy_window(WindowId window) {
  // As on a real screen, the fullscreen window takes the mode with it.
  if (fullscreen_ && window != 0 && window == fullscreen_window_) leave_fullscreen();
  windows_.remove(window);
}

void HeadlessHost::show_window(WindowId window, bool visible) {
  WindowState* state = windows_.find(window);
  if (state == nullptr) return;
  state->visible = visible;
  if (visible && state->minimized) {
    state->minimized = false;
    events_.push_back(Event{.kind = Event::Kind::Restored, .window = window});
  }
}

void HeadlessHost::minimize_window(WindowId window) {
  WindowState* state = windows_.find(window);
  if (state == nullptr || state->minimized) return;
  state->minimized = true;
  events_.push_back(Event{.kind = Event::Kind::Minimized, .window = window});
}

void HeadlessHost::set_window_icon(WindowId window, const Picture& icon) {
  WindowState* state = windows_.find(window);
  if (state == nullptr) return;
  state->has_icon = icon.width > 0 && icon.height > 0 &&
                    icon.argb.size() == static_cast<std::size_t>(icon.width) *
                                            static_cast<std::size_t>(icon.height);
}

void HeadlessHost::set_cursor_visible(bool visible) { cursor_visible_ = visible; }
bool HeadlessHost::cursor_visible() const { return cursor_visible_; }

void HeadlessHost::push_event(const Event& event) { events_.push_back(event); }

std::size_t HeadlessHost::pending_events() const { return events_.size(); }

void HeadlessHost::pump_events() {
  // Only what was queued before this pump: an event a listener queues while
  // handling one waits for the next pump, so a pump always ends.
  for (std::size_t n = events_.size(); n > 0 && !events_.empty(); --n) {
    const Event event = events_.front();
    events_.pop_front();
    deliver(event);
  }
}

void HeadlessHost::wait_events(std::chrono::milliseconds /*timeout*/) {
  // Virtual time: nothing can arrive while waiting, so there is nothing to
  // wait for. Returning at once keeps a test from ever blocking here.
}

}  // namespace platform::host
