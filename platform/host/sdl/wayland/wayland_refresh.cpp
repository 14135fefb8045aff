// SPDX-License-Identifier: MIT
// SDL 2.26's Wayland driver reads an output's mode once, at its start: the
// host listens to the compositor's outputs itself, on an event queue of its
// own. The window's output is the one at its display's place (SDL places its
// displays where the compositor's outputs are), or the only one there is.
#include "display_refresh.h"
#include "wayland/private_registry.h"
#include "wayland/wayland_display.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::host::sdl {

namespace {

// An output's place and its current mode's refresh, as the compositor last
// completed them (an output's changes count from its done event).
struct Output {
  wl_output* output = nullptr;
  std::uint32_t name = 0;
  int x = 0;
  int y = 0;
  int millihertz = 0;
  int pending_x = 0;
  int pending_y = 0;
  int pending_millihertz = 0;
};

class WaylandRefresh final : public DisplayRefresh {
 public:
  WaylandRefresh(SDL_Window* window, wl_display* display) : window_(window), display_(display) {}
  ~WaylandRefresh() override {
    for (const std::unique_ptr<Output>& o : outputs_) wl_output_destroy(o->output);
  }
  WaylandRefresh(const WaylandRefresh&) = delete;
  WaylandRefresh& operator=(const WaylandRefresh&) = delete;

  bool start() {
    static constexpr wl_registry_listener kListener{on_global, on_global_remove};
    if (!registry_.open(display_, &kListener, this)) return false;
    // The globals, then each output's first description.
    return wl_display_roundtrip_queue(display_, registry_.queue()) >= 0 &&
           wl_display_roundtrip_queue(display_, registry_.queue()) >= 0;
  }

  int hz() override {
    // SDL reads the connection in its event pump; what came for us waits
    // in our queue.
    wl_display_dispatch_queue_pending(display_, registry_.queue());
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool placed = display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0;
    const Output* found = nullptr;
    for (const std::unique_ptr<Output>& o : outputs_) {
      if (o->millihertz <= 0) continue;
      if (placed && o->x == bounds.x && o->y == bounds.y) {
        found = o.get();
        break;
      }
    }
    if (found == nullptr && outputs_.size() == 1 && outputs_.front()->millihertz > 0)
      found = outputs_.front().get();
    if (found == nullptr) return sdl_display_refresh_hz(window_);
    return (found->millihertz + 500) / 1000;
  }

 private:
  static void on_global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
    auto* self = static_cast<WaylandRefresh*>(data);
    auto* output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    if (output == nullptr) return;
    // Its listener keeps its address: each output lives on the heap.
    auto o = std::make_unique<Output>();
    o->output = output;
    o->name = name;
    static constexpr wl_output_listener kOutput{on_geometry, on_mode, on_done,
                                                on_scale,    nullptr, nullptr};
    wl_output_add_listener(output, &kOutput, o.get());
    self->outputs_.push_back(std::move(o));
  }
  static void on_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<WaylandRefresh*>(data);
    for (auto it = self->outputs_.begin(); it != self->outputs_.end(); ++it) {
      if ((*it)->name != name) continue;
      wl_output_destroy((*it)->output);
      self->outputs_.erase(it);
      return;
    }
  }
  static void on_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                          std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    auto* o = static_cast<Output*>(data);
    o->pending_x = x;
    o->pending_y = y;
  }
  static void on_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t, std::int32_t,
                      std::int32_t refresh) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0)
      static_cast<Output*>(data)->pending_millihertz = refresh;
  }
  static void on_done(void* data, wl_output*) {
    auto* o = static_cast<Output*>(data);
    o->x = o->pending_x;
    o->y = o->pending_y;
    o->millihertz = o->pending_millihertz;
  }
  static void on_scale(void*, wl_output*, std::int32_t) {}

  SDL_Window* window_;
  wl_display* display_;
  PrivateRegistry registry_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace

std::unique_ptr<DisplayRefresh> make_wayland_refresh(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND &&
      info.info.wl.display != nullptr) {
    auto wayland = std::make_unique<WaylandRefresh>(window, info.info.wl.display);
    if (wayland->start()) return wayland;
  }
  return sdl_display_refresh(window);
}

}  // namespace platform::host::sdl
