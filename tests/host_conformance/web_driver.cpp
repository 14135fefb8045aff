// SPDX-License-Identifier: MIT
// The web host's C++ side, natively, in a page of the test's own: the page
// functions of page_bridge.h over a virtual clock and a display refreshing
// at a given rate. What the host shows is what it puts on this page's
// canvas; the platform speaks through the page's events.
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "drivers.h"
#include "page_bridge.h"
#include "web_host.h"

namespace platform::host::conformance {
namespace {

// The page: one at a time, made by the driver.
struct FakePage {
  double now_ms = 1000;
  double refresh_ms = 1000.0 / 60;
  bool active = true;
  std::deque<int> events;
  std::vector<std::uint32_t> canvas;  // what the last show put there
  int width = 0;
  int height = 0;
  int shows = 0;

  // The next refresh strictly after now, on the display's grid from 0.
  double next_refresh() const {
    double k = std::floor(now_ms / refresh_ms);
    while (k * refresh_ms <= now_ms) ++k;
    return k * refresh_ms;
  }
  // A wait of timeout_ms that an animation frame may end: its time, or -1.
  double wait(int timeout_ms, bool want_frame) {
    const double next = next_refresh();
    if (want_frame && next - now_ms <= timeout_ms) {
      now_ms = next;
      return next;
    }
    now_ms += timeout_ms;
    return -1;
  }
};

FakePage* page = nullptr;

}  // namespace
}  // namespace platform::host::conformance

using platform::host::conformance::page;

extern "C" {

int qv_web_next_event(int* xy) {
  xy[0] = xy[1] = 0;
  if (page->events.empty()) return 0;
  const int code = page->events.front();
  page->events.pop_front();
  return code;
}
int qv_web_page_active() { return page->active ? 1 : 0; }
void qv_web_set_mode(int width, int height) {
  page->width = width;
  page->height = height;
  page->canvas.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      0xFF000000u);
}
void qv_web_set_cursor_visible(int /*visible*/) {}
double qv_web_now() { return page->now_ms; }
void qv_web_show(const std::uint32_t* rgba, int width, int height, double /*refresh_ms*/) {
  if (width != page->width || height != page->height) return;
  page->canvas.assign(rgba,
                      rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  ++page->shows;
}
void qv_web_flipped() {}
double qv_web_wait_frame(int timeout_ms) { return page->wait(timeout_ms, true); }
double qv_web_wait_event(int timeout_ms, int want_frame) {
  if (!page->events.empty()) return -1;
  return page->wait(timeout_ms, want_frame != 0);
}

}  // extern "C"

namespace platform::host::conformance {

struct WebDriver::State {
  FakePage page;
  std::unique_ptr<web::WebHost> host;
};

WebDriver::WebDriver() : state_(std::make_unique<State>()) { page = &state_->page; }
WebDriver::~WebDriver() {
  state_->host.reset();
  page = nullptr;
}

void WebDriver::start(int display_hz) {
  if (display_hz > 0) state_->page.refresh_ms = 1000.0 / display_hz;
  state_->host = std::make_unique<web::WebHost>();
}

Host& WebDriver::host() { return *state_->host; }

void WebDriver::platform_focus(WindowId /*window*/, bool gained) {
  state_->page.active = gained;
  state_->page.events.push_back(gained ? web::kPageActive : web::kPageInactive);
}

std::uint32_t WebDriver::shown(int x, int y) {
  const FakePage& p = state_->page;
  if (x >= p.width || y >= p.height) return 0xDEAD;
  // The canvas's bytes R, G, B, A, as a little-endian word.
  const std::uint32_t rgba =
      p.canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x];
  return ((rgba & 0xFFu) << 16) | (rgba & 0xFF00u) | ((rgba >> 16) & 0xFFu);
}

bool WebDriver::in_mode() { return state_->host->fullscreen_window() != 0; }

}  // namespace platform::host::conformance
