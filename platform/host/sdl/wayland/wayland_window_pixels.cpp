// SPDX-License-Identifier: MIT
// Shared-memory buffers on the Wayland surface SDL made for the window, up to
// three, each keeping what was drawn into it for when the compositor gives it
// back. Does not wait for the compositor's frame callbacks: the host's
// timeline paces.
// Its own event queue, so that SDL's dispatching never runs our listeners.
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "mode_limits.h"
#include "present/buffer_turns.h"
#include "present/presenter.h"
#include "present/window_pixels.h"
#include "wayland/private_registry.h"

namespace platform::host::sdl {
namespace {

// One slot's storage: the same shared memory seen as the compositor's `buffer` and as the SDL
// `surface` drawn into. The surface does not own the pixels, so `memory` must outlive it.
struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  std::size_t size = 0;
  SdlPtr<SDL_Surface> surface;

  // The surface goes first because it points into the mapping. Each part is checked, so a
  // half-made buffer can be released too, and the final reset makes a second call do nothing.
  void release() {
    surface.reset();
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (memory != nullptr) munmap(memory, size);
    *this = Buffer{};
  }
};

// A frame takes a slot in acquire(), is drawn into that slot's surface and is committed by show().
// The slot comes back through on_release, which runs while acquire() dispatches the private queue.
class WaylandWindowPixels final : public WindowPixels {
 public:
  WaylandWindowPixels(SDL_Window* window, wl_display* display, wl_surface* surface)
      : window_(window), display_(display), surface_(surface) {}

  // The buffers and `shm_` live on the queue of `registry_`, so they are destroyed here, before
  // the member's own destructor takes the queue away. The window, display and surface are only
  // borrowed.
  ~WaylandWindowPixels() override {
    for (Buffer& b : buffers_) b.release();
    if (shm_ != nullptr) wl_shm_destroy(shm_);
  }
  WaylandWindowPixels(const WaylandWindowPixels&) = delete;
  WaylandWindowPixels& operator=(const WaylandWindowPixels&) = delete;

  // One round trip is enough, since on_global binds `shm_` while the globals are being listed. A
  // compositor without wl_shm makes this fail.
  bool start() {
    static constexpr wl_registry_listener kListener{on_global, on_global_remove};
    if (!registry_.open(display_, &kListener, this)) return false;
    return wl_display_roundtrip_queue(display_, registry_.queue()) >= 0 && shm_ != nullptr;
  }

  // Releases already queued are handled first. Only when no slot is free does it spend one round
  // trip on getting a buffer back, and if that brings none the result is empty.
  Memory acquire() override {
    wl_display_dispatch_queue_pending(display_, registry_.queue());
    int slot = turns_.take();
    if (slot < 0 && wl_display_roundtrip_queue(display_, registry_.queue()) >= 0)
      slot = turns_.take();
    if (slot < 0) return {};
    Buffer& free = buffers_[static_cast<std::size_t>(slot)];
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    // Buffers follow a resize one at a time, as their turn comes. `fresh` tells the caller that
    // the memory is newly mapped and holds nothing of earlier frames.
    const bool fresh = !fits(free, width, height);
    if (fresh) {
      free.release();
      if (!make(free, width, height)) return {};
    }
    return {free.surface.get(), slot, fresh};
  }

  void show(const SDL_Rect* rects, int count) override { commit(turns_.hand_over(), rects, count); }

  // Commits the last shown buffer again without drawing. It refuses before the first frame and
  // after a resize, when that buffer no longer matches the window.
  bool show_again() override {
    const int shown = turns_.shown();
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (shown < 0 || !fits(buffers_[static_cast<std::size_t>(shown)], width, height)) return false;
    const SDL_Rect whole{0, 0, width, height};
    commit(turns_.hand_over_again(), &whole, 1);
    return true;
  }

 private:
  static void on_global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t) {
    auto* self = static_cast<WaylandWindowPixels*>(data);
    if (self->shm_ == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
  static void on_global_remove(void*, wl_registry*, std::uint32_t) {}

  void commit(int slot, const SDL_Rect* rects, int count) {
    // A slot whose make() failed has no buffer, and attaching null would unmap the surface.
    if (slot < 0 || buffers_[static_cast<std::size_t>(slot)].buffer == nullptr) return;
    wl_surface_attach(surface_, buffers_[static_cast<std::size_t>(slot)].buffer, 0, 0);
    for (int i = 0; i < count; ++i)
      wl_surface_damage_buffer(surface_, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    // Attach and damage are only pending state until this commit applies them together. The flush
    // then sends the requests without waiting for SDL's next pump.
    wl_surface_commit(surface_);
    wl_display_flush(display_);
  }

  static bool fits(const Buffer& b, int width, int height) {
    return b.surface && b.surface->w == width && b.surface->h == height;
  }

  // The compositor is done reading a buffer.
  static void on_release(void* data, wl_buffer* buffer) {
    auto* self = static_cast<WaylandWindowPixels*>(data);
    // The event names only the buffer, so its slot is found by comparing handles.
    for (std::size_t i = 0; i < self->buffers_.size(); ++i) {
      if (self->buffers_[i].buffer == buffer) self->turns_.given_back(static_cast<int>(i));
    }
  }

  // Expects `b` to be empty, as acquire() leaves it, because its fields are overwritten. At
  // 1920x1080 the stride is 7680 bytes and the size 8294400.
  bool make(Buffer& b, int width, int height) {
    if (!mode_side_ok(width) || !mode_side_ok(height)) return false;
    const int stride = width * 4;
    b.size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("quorvel-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    bool made = ftruncate(fd, static_cast<off_t>(b.size)) == 0;
    if (made) {
      void* memory = mmap(nullptr, b.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      made = memory != MAP_FAILED;
      // MAP_FAILED is not null, so it must not be stored: release() would try to unmap it.
      if (made) b.memory = memory;
    }
    if (made) {
      wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(b.size));
      b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
      // The pool can go at once, as the buffer keeps its storage alive in the compositor.
      wl_shm_pool_destroy(pool);
      made = b.buffer != nullptr;
    }
    // The mapping outlives the descriptor, and libwayland duplicated it for sending when the pool
    // was requested.
    close(fd);
    if (made) {
      static constexpr wl_buffer_listener kBufferListener{on_release};
      // The buffer inherits the private queue through the pool, `shm_` and the registry, so SDL's
      // dispatching cannot call on_release.
      wl_buffer_add_listener(b.buffer, &kBufferListener, this);
      // SDL's RGB888 is also 32 bits a pixel with an unused top byte, matching the buffer's
      // XRGB8888, so frames need no conversion.
      b.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(b.memory, width, height, 32, stride,
                                                         SDL_PIXELFORMAT_RGB888));
      made = b.surface != nullptr;
    }
    if (!made) b.release();
    return made;
  }

  SDL_Window* window_;
  wl_display* display_;
  wl_surface* surface_;
  PrivateRegistry registry_;
  wl_shm* shm_ = nullptr;
  // Indexed by the slot numbers that `turns_` hands out.
  std::array<Buffer, kSlots> buffers_;
  BufferTurns turns_;
};

}  // namespace

std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr)
    return nullptr;
  return make_wayland_window_pixels(window, info.info.wl.display, info.info.wl.surface);
}

std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window, wl_display* display,
                                                         wl_surface* surface) {
  auto pixels = std::make_unique<WaylandWindowPixels>(window, display, surface);
  if (!pixels->start()) return nullptr;
  return pixels;
}

}  // namespace platform::host::sdl
