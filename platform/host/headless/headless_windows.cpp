// The headless host's windows, cursor and scripted events. Windows exist only
// as records. Like a window system, the host reports back what it was told to
// do to a window (minimised, restored); everything else comes from the test.
#include <algorithm>
#include <cstddef>

#include "platform/host/headless.h"

namespace platform::host {

namespace {
HeadlessHost::WindowState* find(std::vector<HeadlessHost::WindowState>& windows, WindowId id) {
  auto it = std::find_if(windows.begin(), windows.end(),
                         [id](const HeadlessHost::WindowState& w) { return w.id == id; });
  return it == windows.end() ? nullptr : &*it;
}
}  // namespace

const std::vector<HeadlessHost::WindowState>& HeadlessHost::windows() const { return windows_; }

WindowId HeadlessHost::create_window(const WindowSpec& request) {
  if (next_window_ == 0) next_window_ = 1;  // 0 names no window, even after wrapping
  WindowState state;
  state.id = next_window_++;
  state.request = request;
  windows_.push_back(state);
  return state.id;
}

void HeadlessHost::destroy_window(WindowId window) {
  std::erase_if(windows_, [window](const WindowState& w) { return w.id == window; });
}

void HeadlessHost::show_window(WindowId window, bool visible) {
  WindowState* state = find(windows_, window);
  if (state == nullptr) return;
  state->visible = visible;
  if (visible && state->minimized) {
    state->minimized = false;
    events_.push_back(Event{.kind = Event::Kind::Restored, .window = window});
  }
}

void HeadlessHost::minimize_window(WindowId window) {
  WindowState* state = find(windows_, window);
  if (state == nullptr || state->minimized) return;
  state->minimized = true;
  events_.push_back(Event{.kind = Event::Kind::Minimized, .window = window});
}

void HeadlessHost::set_window_icon(WindowId window, const Picture& icon) {
  WindowState* state = find(windows_, window);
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
