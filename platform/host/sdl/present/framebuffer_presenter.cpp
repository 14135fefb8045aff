// SPDX-License-Identifier: MIT
// Frames into the window's own pixels (SDL's framebuffer, or Wayland shared
// memory), scaled by the host. The screen is told only what changed since the
// frame it shows; a piece of memory that sat out some frames gets what changed
// since it was last drawn. Does not wait for the refresh (the host's timeline
// paces). After the window changes size it shows black until the next frame.
#include <array>

#include "present/frame_damage.h"
#include "present/frame_drawer.h"
#include "present/presenter.h"
#include "present/window_pixels.h"
#include "scale_box.h"

namespace platform::host::sdl {
namespace {

class FramebufferPresenter final : public Presenter {
 public:
  explicit FramebufferPresenter(std::unique_ptr<WindowPixels> pixels)
      : pixels_(std::move(pixels)) {}

  Path path() const override { return Path::CpuScaled; }
  bool vsync_trusted() const override { return false; }

  void set_scale(settings::Scale scale) override {
    if (scale == scale_) return;
    scale_ = scale;
    forget_all();
  }
  settings::Scale scale() const override { return scale_; }

  bool set_mode(int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    for (Slot& slot : slots_) slot.owed.reset(height);
    forget_all();
    return true;
  }

  bool present(const CheckedFrame& frame, Clock::time_point& returned) override {
    if ((frame.width != width_ || frame.height != height_) && !set_mode(frame.width, frame.height))
      return false;
    const WindowPixels::Memory memory = pixels_->acquire();
    if (memory.surface == nullptr) return false;
    SDL_Surface& surface = *memory.surface;
    const ScaleBox box = scale_box(scale_, surface.w, surface.h, width_, height_);
    const Rect& shown = box.shown;
    if (shown.width <= 0 || shown.height <= 0) return false;

    const std::span<const Band> changed = on_screen_.update(frame);
    for (Slot& each : slots_) each.owed.add(changed);
    Slot& slot = slots_[static_cast<std::size_t>(memory.slot)];
    std::array<SDL_Rect, FrameDamage::kMaxBands> told{};
    int count = 0;
    if (memory.fresh || slot.stale) {
      if (!drawer_.draw(surface, frame, box, true)) return failed();
      told[0] = SDL_Rect{0, 0, surface.w, surface.h};
      count = 1;
    } else {
      for (const Band& band : slot.owed.bands()) {
        Rect written;
        if (!drawer_.draw(surface, frame, box, false, band, written)) return failed();
        if (written == shown) break;  // the whole picture went (or the screen takes only that)
      }
      for (const Band& band : changed) {
        const Rect r = drawer_.covered(surface, frame, box, band);
        if (r.width > 0 && r.height > 0)
          told[static_cast<std::size_t>(count++)] = SDL_Rect{r.x, r.y, r.width, r.height};
        if (r == shown) break;
      }
    }
    slot.owed.clear();
    slot.stale = false;
    pixels_->show(told.data(), count);
    returned = Clock::now();
    return true;
  }

  void redraw() override {
    if (!pixels_->show_again()) show_black();
  }

  void show_black() override {
    forget_all();
    SDL_Surface* surface = pixels_->acquire().surface;
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    pixels_->show(&whole, 1);
  }

  void window_changed() override { forget_all(); }

 private:
  struct Slot {
    DamageUnion owed;   // what changed since this piece was last drawn
    bool stale = true;  // holds nothing of use: bars and picture go whole
  };

  // The screen and every piece of memory hold nothing known.
  void forget_all() {
    on_screen_.forget();
    for (Slot& slot : slots_) slot.stale = true;
  }

  bool failed() {
    forget_all();
    return false;
  }

  std::unique_ptr<WindowPixels> pixels_;
  settings::Scale scale_ = settings::Scale::Fit;
  int width_ = 0;
  int height_ = 0;
  FrameDamage on_screen_;  // against the frame last shown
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
