// SPDX-License-Identifier: MIT
// The web host's windows, clock and events. Windows exist only as records:
// the page is the one screen, and it shows whichever window is fullscreen.
#include "web_host.h"

#include <algorithm>

#include "page_bridge.h"

namespace platform::host::web {
namespace {

// pump_events() must return even if the page keeps making events.
constexpr int kEventsPerPump = 64;
// A loop that neither flips nor receives anything for this long is polling
// an idle queue (the scene is paused); from then on each pump gives the
// browser its turn, or the tab would freeze.
constexpr double kIdleAfterMs = 100;
constexpr int kIdleWaitMs = 100;

}  // namespace

WebHost::WebHost() : last_activity_ms_(qv_web_now()) {}

std::uint32_t WebHost::now_ms() {
  // performance.now(): milliseconds since the page started, wrapping at 2^32.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(qv_web_now()));
}

WindowId WebHost::create_window(const WindowSpec& /*request*/) { return windows_.add(Window{}); }

void WebHost::destroy_window(WindowId window) {
  if (window == fullscreen_window_) leave_fullscreen();
  windows_.remove(window);
}

void WebHost::show_window(WindowId window, bool visible) {
  // Shown in a page that is in the background: it starts inactive, as a
  // window shown behind another program's would. Told by the next pump, so
  // that it comes after the activation that showing a window makes and
  // after whatever the program does before its loop starts.
  if (visible && windows_.contains(window) && !qv_web_page_active()) shown_inactive_ = window;
}

void WebHost::minimize_window(WindowId /*window*/) {}

void WebHost::set_window_icon(WindowId /*window*/, const Picture& /*icon*/) {}

void WebHost::set_cursor_visible(bool visible) { qv_web_set_cursor_visible(visible ? 1 : 0); }

void WebHost::pump_events() {
  yield_if_idle();
  if (shown_inactive_ != 0) {
    const WindowId window = shown_inactive_;
    shown_inactive_ = 0;
    if (windows_.contains(window)) deliver(Event{.kind = Event::Kind::FocusLost, .window = window});
  }
  for (int n = 0; n < kEventsPerPump; ++n) {
    int xy[2] = {0, 0};
    const int code = qv_web_next_event(xy);
    if (code == kNoPageEvent) break;
    // A paused scene stays paused however the mouse moves.
    if (code != kMouseMoved) last_activity_ms_ = qv_web_now();
    // The canvas shows the fullscreen window, or the program's before that.
    const WindowId window = fullscreen_window_ != 0 ? fullscreen_window_ : windows_.main();
    if (window == 0) continue;
    Event event{.kind = Event::Kind::MouseMove, .window = window, .x = xy[0], .y = xy[1]};
    if (code == kPageActive) event.kind = Event::Kind::FocusGained;
    if (code == kPageInactive) event.kind = Event::Kind::FocusLost;
    deliver(event);
  }
}

void WebHost::yield_if_idle() {
  if (qv_web_now() - last_activity_ms_ >= kIdleAfterMs) sleep_for_event(kIdleWaitMs);
}

}  // namespace platform::host::web
