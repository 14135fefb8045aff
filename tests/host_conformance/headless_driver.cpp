// SPDX-License-Identifier: MIT
// The headless host: its capture is what it shows, its virtual clock and
// refresh are the display.
#include "platform/host/headless.h"

#include "drivers.h"
#include "rgb565.h"

namespace platform::host::conformance {

// Drives the shared conformance suite against a HeadlessHost, which is created with the driver and
// not in start. Focus and close reach the host as queued events, and shown reads the newest
// captured frame, so it needs a present first.
struct HeadlessDriver::State {
  HeadlessHost host;
};

HeadlessDriver::HeadlessDriver() : state_(std::make_unique<State>()) {}
HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::start(int display_hz) {
  state_->host.set_time_ms(1000);
  // A rate of zero or less leaves the host's own refresh setting as it was.
  if (display_hz > 0) state_->host.set_refresh_hz(display_hz);
}

Host& HeadlessDriver::host() { return state_->host; }

void HeadlessDriver::platform_focus(WindowId window, bool gained) {
  state_->host.push_event(
      Event{.kind = gained ? Event::Kind::FocusGained : Event::Kind::FocusLost, .window = window});
}

bool HeadlessDriver::platform_close() {
  // With no windows the request names window 0, since front() needs a non-empty list.
  const WindowId main = state_->host.windows().empty() ? 0 : state_->host.windows().front().id;
  state_->host.push_event(Event{.kind = Event::Kind::CloseRequested, .window = main});
  return true;
}

std::uint32_t HeadlessDriver::shown(int x, int y) {
  const auto& frames = state_->host.frames();
  // 0xDEAD means no pixel to read: nothing captured yet, or a position past the newest frame's
  // right or bottom edge.
  if (frames.empty() || x >= frames.back().width || y >= frames.back().height) return 0xDEAD;
  return argb_from_rgb565(frames.back().at(x, y)) & 0xFFFFFFu;
}

bool HeadlessDriver::in_mode() { return state_->host.fullscreen(); }

}  // namespace platform::host::conformance
