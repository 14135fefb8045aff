// SPDX-License-Identifier: MIT
// One registry round trip on a private connection. Does not bind anything.
#include "wayland/wayland_probe.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform::host::sdl {
namespace {

// `data` points at the probe's own flag. It is set and never cleared, so the order of the globals
// and a second seat make no difference.
void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener{on_global, on_global_remove};

void drop(const char*, va_list) {}

void to_stderr(const char* format, va_list args) { std::vfprintf(stderr, format, args); }

}  // namespace

WaylandSeat probe_wayland_seat() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return WaylandSeat::NoCompositor;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  bool answered = false;
  if (registry != nullptr) {
    wl_registry_add_listener(registry, &kListener, &seat);
    // The compositor lists its globals before it answers the sync behind this round trip, so
    // `seat` is final once it returns. A negative result means the connection failed.
    answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  // A failed round trip counts as no compositor, even if a seat was announced before it failed.
  if (!answered) return WaylandSeat::NoCompositor;
  return seat ? WaylandSeat::Present : WaylandSeat::Missing;
}

}  // namespace platform::host::sdl

namespace platform::host::sdl {

// libwayland keeps one client handler per process, so of two overlapping objects the first
// destroyed turns the messages back on.
QuietWaylandLog::QuietWaylandLog() { wl_log_set_handler_client(drop); }

QuietWaylandLog::~QuietWaylandLog() { wl_log_set_handler_client(to_stderr); }

}  // namespace platform::host::sdl
