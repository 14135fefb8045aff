// Shared-memory buffers on the Wayland surface SDL made for the window, up to
// three, each keeping what was drawn into it for when it comes back from the
// compositor. Does not wait for the compositor's frame callbacks: the host's
// timeline paces.
// Its own event queue, so that SDL's dispatching never runs our listeners.
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "presenter.h"
#include "window_pixels.h"

namespace platform::host::sdl {
namespace {

// One slot of frame memory, seen three ways: the compositor's handle, the mapping, and an SDL
// surface over the same bytes. It has no destructor, so whoever holds it must call release().
struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  std::size_t size = 0;
  bool busy = false;
  SdlPtr<SDL_Surface> surface;

  // The surface borrows the mapping, so it goes before munmap. The final assignment clears every
  // field, which makes a second call do nothing and a half-made slot fit to release.
  void release() {
    surface.reset();
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (memory != nullptr) munmap(memory, size);
    *this = Buffer{};
  }
};

// The compositor has finished reading the buffer, so find_free() may offer it again.
void on_release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
constexpr wl_buffer_listener kBufferListener{on_release};

class WaylandWindowPixels final : public WindowPixels {
 public:
  WaylandWindowPixels(SDL_Window* window, wl_display* display, wl_surface* surface)
      : window_(window), display_(display), surface_(surface) {}

  // Proxies go before the queue they are attached to. The display and the surface belong to SDL
  // and are left alone.
  ~WaylandWindowPixels() override {
    for (Buffer& b : buffers_) b.release();
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  }
  WaylandWindowPixels(const WaylandWindowPixels&) = delete;
  WaylandWindowPixels& operator=(const WaylandWindowPixels&) = delete;

  bool start() {
    queue_ = wl_display_create_queue(display_);
    if (queue_ == nullptr) return false;
    // The wrapper puts the registry on the private queue from its creation. The objects made from
    // it, down to the buffers, inherit that queue, so their events arrive there too.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (wrapped == nullptr) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    registry_ = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    if (registry_ == nullptr) return false;
    static constexpr wl_registry_listener kListener{on_global, on_global_remove};
    wl_registry_add_listener(registry_, &kListener, this);
    // The roundtrip runs on_global for the globals announced, so shm_ is set by its end if the
    // compositor offers one.
    return wl_display_roundtrip_queue(display_, queue_) >= 0 && shm_ != nullptr;
  }

  Memory acquire() override {
    // Takes in release events already read from the connection, without blocking.
    wl_display_dispatch_queue_pending(display_, queue_);
    Buffer* free = find_free();
    // With every buffer busy, one roundtrip gives the compositor a chance to release one; after
    // that the frame is given up rather than waited for.
    if (free == nullptr && wl_display_roundtrip_queue(display_, queue_) >= 0) free = find_free();
    if (free == nullptr) return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    // A slot is made on first use and made again after a resize; `fresh` tells the caller that
    // nothing drawn earlier is in it.
    const bool fresh = !free->surface || free->surface->w != width || free->surface->h != height;
    if (fresh) {
      free->release();
      if (!make(*free, width, height)) return {};
    }
    drawn_ = free;
    return {free->surface.get(), static_cast<int>(free - buffers_.data()), fresh};
  }

  void show(const SDL_Rect* rects, int count) override {
    if (drawn_ == nullptr) return;
    wl_surface_attach(surface_, drawn_->buffer, 0, 0);
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        wl_surface_damage_buffer(surface_, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    } else {
      // Covers the whole buffer whatever its size.
      wl_surface_damage_buffer(surface_, 0, 0, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::max());
    }
    wl_surface_commit(surface_);
    // From the commit until on_release, the compositor may read this memory, so acquire() must not
    // hand it out.
    drawn_->busy = true;
    shown_ = drawn_;
    wl_display_flush(display_);
  }

  // Commits the same buffer even if it is still busy, since nothing is drawn into it. A buffer
  // acquired but not yet shown is dropped as the drawing target.
  void show_again() override {
    if (shown_ == nullptr) return;
    drawn_ = shown_;
    show(nullptr, 0);
  }

 private:
  static void on_global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t) {
    auto* self = static_cast<WaylandWindowPixels*>(data);
    if (self->shm_ == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
  // Does nothing, but must exist: libwayland aborts on an event whose listener entry is null.
  static void on_global_remove(void*, wl_registry*, std::uint32_t) {}

  // Takes the lowest free slot, so later ones get no memory while earlier ones come back in time.
  Buffer* find_free() {
    for (Buffer& b : buffers_) {
      if (!b.busy) return &b;
    }
    return nullptr;
  }

  bool make(Buffer& b, int width, int height) {
    // At the limit the stride is 65536 bytes and the size 65536 * 16384 = 1073741824, which still
    // fits the pool's signed 32-bit size.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const int stride = width * 4;
    b.size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("quorvel-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    bool made = ftruncate(fd, static_cast<off_t>(b.size)) == 0;
    if (made) {
      void* memory = mmap(nullptr, b.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      made = memory != MAP_FAILED;
      // Stored only on success, because release() unmaps any non-null pointer and MAP_FAILED is
      // not null.
      if (made) b.memory = memory;
    }
    if (made) {
      wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(b.size));
      b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
      // The buffer keeps the pool's memory alive on the compositor's side.
      wl_shm_pool_destroy(pool);
      made = b.buffer != nullptr;
    }
    // The mapping outlives the descriptor, and libwayland duplicated it when the pool request was
    // queued.
    close(fd);
    if (made) {
      // The slot's address is the listener's data, so slots must stay where they are while their
      // buffers live.
      wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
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
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::array<Buffer, kSlots> buffers_;
  Buffer* drawn_ = nullptr;
  Buffer* shown_ = nullptr;
};

}  // namespace

// Returns null for another driver or a failed start. The result borrows the window's Wayland
// objects, so it must be destroyed before the window.
std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr)
    return nullptr;
  auto pixels = std::make_unique<WaylandWindowPixels>(window, info.info.wl.display, info.info.wl.surface);
  if (!pixels->start()) return nullptr;
  return pixels;
}

}  // namespace platform::host::sdl
