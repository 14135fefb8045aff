// Frames into the window's own pixels (SDL's framebuffer, or Wayland shared
// memory), scaled by the host; only what changed since the last frame is
// scaled and sent to the screen where the pixels stay between frames. Does not
// wait for the refresh (the host's timeline paces). After the window changes
// size it shows black until the next frame.
#include <array>

#include "frame_damage.h"
#include "frame_drawer.h"
#include "window_pixels.h"
#include "letterbox.h"
#include "presenter.h"

namespace platform::host::sdl {
namespace {

class FramebufferPresenter final : public Presenter {
 public:
  explicit FramebufferPresenter(std::unique_ptr<WindowPixels> pixels) : pixels_(std::move(pixels)) {}

  Path path() const override { return Path::CpuScaled; }
  bool vsync_trusted() const override { return false; }

  bool set_mode(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    has_frame_ = false;
    forget_all();
    return true;
  }

  bool present(const FrameView& frame, Clock::time_point& returned) override {
    if (!readable(frame)) return false;
    if ((frame.width != width_ || frame.height != height_) && !set_mode(frame.width, frame.height))
      return false;
    const WindowPixels::Memory memory = pixels_->acquire();
    SDL_Surface* surface = memory.surface;
    if (surface == nullptr) return false;
    const Rect shown = letterbox(surface->w, surface->h, width_, height_);
    if (shown.width <= 0 || shown.height <= 0) return false;
    // Each piece of memory keeps its pixels: the bars need black only when
    // it is new (the window changed size) or was cleared, and the picture
    // only where it differs from what that piece holds.
    Slot& slot = slots_[static_cast<std::size_t>(memory.slot)];
    const bool fresh = memory.fresh || !slot.drawn;
    if (fresh) slot.damage.forget();
    std::array<SDL_Rect, FrameDamage::kMaxBands> sent{};
    int count = 0;
    bool bars = fresh;
    for (const Band& band : slot.damage.update(frame)) {
      Rect written;
      if (!drawer_.draw(*surface, frame, shown, bars, band, written)) {
        slot.drawn = false;
        return false;
      }
      bars = false;
      if (written.width > 0 && written.height > 0)
        sent[static_cast<std::size_t>(count++)] = SDL_Rect{written.x, written.y, written.width, written.height};
      if (written == shown) break;  // the whole picture went (or the screen takes only that)
    }
    if (fresh) {
      pixels_->show(nullptr, 0);
    } else if (count > 0) {
      pixels_->show(sent.data(), count);
    }
    slot.drawn = true;
    returned = Clock::now();
    has_frame_ = true;
    drawn_width_ = surface->w;
    drawn_height_ = surface->h;
    return true;
  }

  void redraw() override {
    if (!has_frame_) return;
    SDL_Surface* surface = pixels_->acquire().surface;
    if (surface == nullptr) return;
    if (surface->w != drawn_width_ || surface->h != drawn_height_) {
      show_black();
      return;
    }
    pixels_->show_again();
  }

  void show_black() override {
    has_frame_ = false;
    forget_all();
    SDL_Surface* surface = pixels_->acquire().surface;
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    pixels_->show(nullptr, 0);
  }

  void window_changed() override { forget_all(); }

 private:
  struct Slot {
    FrameDamage damage;  // against what this piece of memory holds
    bool drawn = false;  // bars and picture drawn into it
  };

  void forget_all() {
    for (Slot& slot : slots_) slot.drawn = false;
  }

  std::unique_ptr<WindowPixels> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool has_frame_ = false;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
  FrameDrawer drawer_;
  std::array<Slot, WindowPixels::kSlots> slots_;
};

}  // namespace

std::unique_ptr<Presenter> make_framebuffer_presenter(SDL_Window* window) {
  std::unique_ptr<WindowPixels> pixels = make_sdl_window_pixels(window);
  if (!pixels) pixels = make_wayland_window_pixels(window);
  return make_framebuffer_presenter(std::move(pixels));
}

std::unique_ptr<Presenter> make_framebuffer_presenter(std::unique_ptr<WindowPixels> pixels) {
  if (!pixels) return nullptr;
  return std::make_unique<FramebufferPresenter>(std::move(pixels));
}

}  // namespace platform::host::sdl
